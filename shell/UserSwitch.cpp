/*
 * Checks the typed operator in steps that each end the attempt with their own outcome, and changes
 * the session only after the password has matched. m_failures counts over the life of the object,
 * so the third wrong password ends the dialog without a further warning.
 */
#include "UserSwitch.h"

#include "BusinessHelpers.h"
#include "OperationLog.h"
#include "OperatorLogin.h"
#include "Rights.h"

UserSwitch::Outcome UserSwitch::confirm(const QString &loginName, const QString &password)
{
    if (BLL_2::CheckFilled(loginName, QStringLiteral("登录名称")))
        return Outcome::FocusLoginName;
    try {
        const std::optional<LoginOperator> op = OperatorLogin::FindOperator(loginName);
        if (!op)
            return Outcome::Stay;
        if (!OperatorLogin::CheckPassword(*op, password)) {
            if (++m_failures >= 3)
                return Outcome::Cancelled;
            m_dm.prompter().warn(QStringLiteral("[登录密码]不正确,请重新填写!"), QStringLiteral("提示"));
            return Outcome::Stay;
        }
        // This entry has to come before ApplyToSession, which replaces the operator it is logged
        // under. The rights flags below are read after it for the same reason.
        DMForm::WriteOperationLog(QStringLiteral("退出[后台]"));
        m_dm.SessionOperator.LoginPassword = password;
        OperatorLogin::ApplyToSession(*op);
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
        return Outcome::Stay;
    }
    // The other settings (the default customer among them) wait for the next settings load.
    TGlobalSettings &g = m_dm.GlobalSettings;
    g.CostsHidden = DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB"));
    g.AllMembersHidden = DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_HY"));
    g.BillDateLocked = DMForm::LacksOtherRight(false, QStringLiteral("ChangeBillRQ"));
    DMForm::WriteOperationLog(QStringLiteral("进入[后台]"));
    return Outcome::Accepted;
}
