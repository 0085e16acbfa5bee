#include "ApiService.h"

#include "DataModule.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace ApiService {

namespace {

// One blocking GET: the caller waits for the answer, as every call of this unit does.
QString getText(const QString &urlText)
{
    const QUrl url(urlText, QUrl::TolerantMode);
    if (!url.isValid())
        throw HttpError(url.errorString());
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(kRequestTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    delete reply;
    if (error != QNetworkReply::NoError)
        throw HttpError(errorText);
    return QString::fromUtf8(body);
}

} // namespace

QString ApiGet(const QString &subHost, const QString &path, const QString &query)
{
    return getText(DMForm::BuildMakerServiceUrl(subHost) + QStringLiteral("/api/") + path + QLatin1Char('?') + query);
}

bool ResolveDynamicServer(QString &server)
{
    server = server.trimmed().toLower();
    if (!server.contains(QLatin1String(".org")) && !server.contains(QLatin1String(".top")))
        return false;
    QString name = server;
    QString portPart;
    const int comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        portPart = name.mid(comma);
        name.truncate(comma);
    }
    const QString reply = ApiGet(QStringLiteral("ip"), QStringLiteral("/ErpUser/GetServerDynIp"),
                                 QStringLiteral("compCode=") + QString::fromLatin1(QUrl::toPercentEncoding(name)))
                              .trimmed();
    if (reply == QLatin1String("null"))
        return true;
    server = reply + portPart;
    return false;
}

} // namespace ApiService
