#pragma once
// The rule of the lock screen TFormLockScreen: only the password of the last login or switch
// unlocks it; there is no limit on attempts.

#include "DataModule.h"

#include <QString>

class ScreenLock {
public:
    explicit ScreenLock(TFormDM &dm) : m_dm(dm) {}
    /// True when the typed text is the session's login password; otherwise shows
    /// "密码错,请重新填写！".
    bool unlock(const QString &password);

private:
    TFormDM &m_dm;
};
