#pragma once
// The log-ins of a server account set ("SQLServer数据库登录用户维护"): PostgreSQL roles that may
// work in the connected account-set database, so that the clients need not connect as the
// server's administrator. Names are plain identifiers, always quoted (the case is kept); the
// password leaves this program only as the server's verifier, never as text in a statement.

#include "Database.h"
#include "Prompter.h"

#include <QString>

namespace ServerLogins {

/// Every text box of the dialog takes at most this many characters.
inline constexpr int kMaxLength = 12;

/// The password the server gets for `user`: the MD5 digest of the typed text (32 upper-case hex
/// digits) when the name contains "md5" (case-sensitive), else the typed text.
QString PasswordSent(const QString &user, const QString &typed);

/// The server's verifier of `password` for the role `user` (SCRAM-SHA-256, made here as psql's
/// \password does). Throws Db::Error.
QString PasswordVerifier(Db::Connection &db, const QString &user, const QString &password);

/// "新建[&N]": checks the boxes, creates the log-in with its password and makes it able to work
/// with every table of the connected database, in one transaction. Every outcome is shown.
bool CreateLogin(Db::Connection &db, Prompter &prompter, const QString &user, const QString &password,
                 const QString &confirm);

/// "修改[&M]": checks the boxes, proves the old password by logging in with it and sets the new
/// one. Every outcome is shown.
bool ChangePassword(Db::Connection &db, Prompter &prompter, const QString &user, const QString &oldPassword,
                    const QString &newPassword, const QString &confirm);

} // namespace ServerLogins
