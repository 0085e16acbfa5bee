#pragma once
// The operator and password check that the login, the account-set switch and the user switch
// share: the same query, the same refusals and the same password digests.

#include <QString>

#include <optional>

/// The operator a login name stands for, as read for a login.
struct LoginOperator {
    bool isAdmin = false;
    QString code, id, name, department;
    QString qxCd, qxDj, qxBm, qxQt;
    QString loginName; ///< the typed text; "admin" for the administrator
    /// `MM` of `BM_YG`, or `AdminPassword` of `GG_XTBL` for the administrator, as stored.
    QString storedPassword;
};

namespace OperatorLogin {

/// MD5 digest of the password text as 32 upper-case hexadecimal digits.
QString PasswordDigest(const QString &password);

/// True when the login name is the administrator's (compared without regard to case).
bool IsAdminName(const QString &loginName);

/// Reads the operator of a login name. An unknown or stopped operator is refused with the
/// system's message (caption "提示：") and gives nullopt. Database errors reach the caller.
std::optional<LoginOperator> FindOperator(const QString &loginName);

/// True when the typed password is the operator's. A stored digest is compared with the digest of
/// the typed text; an empty administrator password stands for the installation's default one.
/// A password that an older database holds in plain text is compared as text and, when it
/// matches, replaced by its digest.
bool CheckPassword(const LoginOperator &op, const QString &typed);

/// Puts the operator into the session. For the administrator the code becomes "0000", ID and
/// department empty, the name "管理员" and the login name "admin"; the rights lists are left as
/// they are (the administrator passes every check).
void ApplyToSession(const LoginOperator &op);

} // namespace OperatorLogin
