#pragma once
// HTTP requests with UTF-8 bodies and one time-out for the whole request.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace BLL_2 {

/// A request that did not complete: no connection, a time-out, or an HTTP error status. The
/// message is what callers show.
class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The time-out of one whole request in milliseconds (30 000 unless set).
int HttpTimeout();
void SetHttpTimeout(int milliseconds);

/// GET; redirects are followed; the reply is decoded from UTF-8. Throws HttpError.
QString HttpGetText(const QString &url);
/// POST of the UTF-8 bytes of `body`, with a Content-Type header only when `contentType` is not
/// empty; the reply is decoded from UTF-8. Throws HttpError.
QString HttpPostText(const QString &url, const QString &body, const QString &contentType = {});
/// GET with a Content-Type header only when `contentType` is not empty; the reply body as the
/// bytes that came (a gateway's GBK text). Throws HttpError.
QByteArray HttpGetBytes(const QString &url, const QString &contentType = {});
/// POST as HttpPostText; the reply body as the bytes that came (an image). Throws HttpError.
QByteArray HttpPostBytes(const QString &url, const QByteArray &body, const QString &contentType = {});
/// HttpPostText to baseUrl + "/Upload" without a content type.
QString PostUpload(const QString &baseUrl, const QString &body);
/// HttpPostText to baseUrl + "/Download" without a content type.
QString PostDownload(const QString &baseUrl, const QString &body);

} // namespace BLL_2
