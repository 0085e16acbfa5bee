#pragma once
// The rules of the user switch TFormReLogin: another operator takes over the running session
// after the same operator and password check as the login.

#include "DataModule.h"

#include <QString>

class UserSwitch {
public:
    enum class Outcome {
        Stay,           ///< the dialog stays open (a message has been shown)
        FocusLoginName, ///< the login name is missing: focus its box
        Accepted,       ///< the session belongs to the new operator: close with OK
        Cancelled,      ///< third wrong password: close with Cancel, the previous operator stays
    };

    explicit UserSwitch(TFormDM &dm) : m_dm(dm) {}

    /// The confirm button. On success "退出[后台]" is logged under the previous operator, the
    /// session takes the new operator (and the typed password), the three rights flags of the
    /// settings are evaluated again and "进入[后台]" is logged under the new operator.
    Outcome confirm(const QString &loginName, const QString &password);
    int failures() const { return m_failures; }

private:
    TFormDM &m_dm;
    int m_failures = 0;
};
