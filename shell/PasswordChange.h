#pragma once
// The rules of the password change TFormChangePass: the logged-in operator (or the administrator)
// replaces the stored password digest after giving the old password.

#include "DataModule.h"

#include <QString>

class PasswordChange {
public:
    explicit PasswordChange(TFormDM &dm) : m_dm(dm) {}

    /// The caption: "登录密码修改 - " and the operator name.
    QString caption() const;
    /// The confirm button. True when the new digest was stored ("密码更改成功！"); the session's
    /// login password stays that of the last login.
    bool confirm(const QString &oldPassword, const QString &newPassword, const QString &verification);

private:
    TFormDM &m_dm;
};
