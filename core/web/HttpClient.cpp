// HTTP requests with UTF-8 bodies, blocking the caller until the reply, an error or the
// time-out; the event loop keeps running meanwhile.
#include "HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace BLL_2 {

namespace {

// Atomic, so one thread can change the limit while another's request is reading it.
std::atomic<int> timeoutMs{30000};

enum class Method { Get, Post };

QByteArray request(Method method, const QString &url, const QByteArray &body, const QString &contentType)
{
    const QUrl target(url);
    if (!target.isValid() || target.scheme().isEmpty())
        throw HttpError(QStringLiteral("无效的地址：") + url);

    // The reply is a child of this manager and is freed with it on return or throw; everything
    // needed is copied out first.
    QNetworkAccessManager manager;
    QNetworkRequest req(target);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!contentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    // A custom POST, because QNetworkAccessManager::post supplies a form content type itself
    // when the request names none.
    QNetworkReply *reply = method == Method::Get ? manager.get(req)
                                                 : manager.sendCustomRequest(req, QByteArrayLiteral("POST"), body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Set before abort(), which itself makes the reply finish and so ends the loop; otherwise
        // the time-out would look like an ordinary cancelled transfer.
        timedOut = true;
        reply->abort();
    });
    timer.start(HttpTimeout());
    // A quit() sent before exec() is lost, so a reply that has already finished must not enter the
    // loop. User input stays queued meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const QByteArray data = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    // Tested before the general error, because abort() sets an error as well. The address is
    // inserted last, so a "%20" in it is not taken for a place marker.
    if (timedOut)
        throw HttpError(QStringLiteral("请求超时（%1秒）：%2").arg(HttpTimeout() / 1000.0).arg(url));
    if (error != QNetworkReply::NoError)
        throw HttpError(errorText);
    return data;
}

} // namespace

int HttpTimeout() { return timeoutMs.load(); }

// Zero and negative values restore the default: -5 gives 30000.
void SetHttpTimeout(int milliseconds) { timeoutMs.store(milliseconds > 0 ? milliseconds : 30000); }

QString HttpGetText(const QString &url) { return QString::fromUtf8(request(Method::Get, url, {}, {})); }

QString HttpPostText(const QString &url, const QString &body, const QString &contentType)
{
    return QString::fromUtf8(request(Method::Post, url, body.toUtf8(), contentType));
}

QByteArray HttpGetBytes(const QString &url, const QString &contentType)
{
    return request(Method::Get, url, {}, contentType);
}

QByteArray HttpPostBytes(const QString &url, const QByteArray &body, const QString &contentType)
{
    return request(Method::Post, url, body, contentType);
}

QString PostUpload(const QString &baseUrl, const QString &body)
{
    return HttpPostText(baseUrl + QStringLiteral("/Upload"), body);
}

QString PostDownload(const QString &baseUrl, const QString &body)
{
    return HttpPostText(baseUrl + QStringLiteral("/Download"), body);
}

} // namespace BLL_2
