#pragma once
// The calls to the web services of the maker. Requests and replies are UTF-8 on the wire; a
// failed transfer (no answer, time-out, an HTTP error status) reaches the caller as HttpError.

#include <QString>

#include <stdexcept>

namespace ApiService {

/// A transfer that did not deliver a reply; `message()` is the text shown after "原因：".
class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// Time a request may take before it fails, in milliseconds.
inline constexpr int kRequestTimeoutMs = 15000;

/// GET of the maker service host of `subHost` (DMForm::BuildMakerServiceUrl) + "/api/" + `path`
/// + "?" + `query`; the query must already be URL-encoded. Returns the reply body.
QString ApiGet(const QString &subHost, const QString &path, const QString &query);

/// Resolves a dynamic server name ("name.org" or "name.top", optionally followed by "," and a
/// port) into the address the maker's service knows for it. `server` is trimmed and lower-cased
/// in every case, and replaced by the address (with the port part kept) when it was resolved.
/// Returns true when the service does not know the name; the account set cannot be opened then.
bool ResolveDynamicServer(QString &server);

} // namespace ApiService
