#pragma once
// The calls to the web services of the maker. Requests and replies are UTF-8 on the wire; a
// failed transfer (no answer, time-out, an HTTP error status) reaches the caller as HttpError.

#include "BLL_2.h"

#include <QString>

namespace ApiService {

/// A transfer that did not deliver a reply (no answer, time-out, an HTTP error status).
using HttpError = BLL_2::HttpError;

/// GET of the maker service host of `subHost` (DMForm::BuildMakerServiceUrl) + "/api/" + `path`
/// + "?" + `query`; the query must already be URL-encoded. Returns the reply body.
QString ApiGet(const QString &subHost, const QString &path, const QString &query);

/// Resolves a dynamic server name ("name.org" or "name.top", optionally followed by "," and a
/// port) into the address the maker's service knows for it. `server` is trimmed and lower-cased
/// in every case, and replaced by the address (with the port part kept) when it was resolved.
/// Returns true when the service does not know the name; the account set cannot be opened then.
bool ResolveDynamicServer(QString &server);

} // namespace ApiService
