#pragma once
// Protection of stored secrets that must be read back (database and remembered login passwords,
// service keys): sealed with a key that belongs to the user, kept in a file only the user can
// read. A protected value carries a prefix; a value without it is an older plain value and is
// read unchanged.

#include <QString>

namespace DataProtection {

inline const QString kPrefix = QStringLiteral("VMP1:");

bool isProtected(const QString &value);
/// The protected form of a text; an empty text stays empty.
QString protect(const QString &plain);
/// The plain text of a protected value, or the value itself when it is not protected. `ok` is
/// false when a protected value cannot be opened (another user's key, damaged text); the result
/// is then empty.
QString unprotect(const QString &value, bool *ok = nullptr);
/// The key file of the current user (created with mode 0600 on first use).
QString keyFilePath();

} // namespace DataProtection
