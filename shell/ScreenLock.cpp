/*
 * Compares the typed text exactly, case included, and warns on a mismatch.
 */
#include "ScreenLock.h"

bool ScreenLock::unlock(const QString &password)
{
    if (password == m_dm.SessionOperator.LoginPassword)
        return true;
    m_dm.prompter().warn(QStringLiteral("密码错,请重新填写！"), QStringLiteral("提示："));
    return false;
}
