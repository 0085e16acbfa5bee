/*
 * Reads the catalogue rows into the choice list, then connects to the picked account set and
 * checks the operator against it. `create` must succeed before `login` is of use, because `login`
 * takes an index into that list. `login` records `Failed` first and replaces it with `Switched`
 * only at its end, so each early return leaves a truthful result.
 */
#include "AccountSetSwitch.h"

#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "OperatorLogin.h"

AccountSetSwitch::AccountSetSwitch(TFormDM &dm, QObject *parent) : AccountSetChoice(dm, parent) {}

AccountSetSwitch::~AccountSetSwitch() { close(); }

bool AccountSetSwitch::create()
{
    return openCatalogue() && reloadList();
}

bool AccountSetSwitch::reloadList()
{
    // The list is emptied before reading, so after an error it holds no names from an earlier
    // read.
    m_connected = false;
    m_list = {};
    try {
        m_dm.ZTConnection.forEach(QStringLiteral("select * from GG_ZT order by XH"), {}, [this](const Db::Row &r) {
            m_list.names << r.text(QStringLiteral("MC"));
            // With several rows flagged, the last one in XH order wins.
            if (r.integer(QStringLiteral("Default")) == 1)
                m_list.preselected = int(m_list.names.size()) - 1;
        });
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
        return false;
    }
    return true;
}

AccountSetSwitch::Outcome AccountSetSwitch::login(int index, const QString &loginName, const QString &password)
{
    m_result = Failed;
    if (!connectTo(index))
        return Outcome::Stay;
    if (BLL_2::CheckFilled(loginName, QStringLiteral("登录名称")))
        return Outcome::FocusLoginName;
    try {
        const std::optional<LoginOperator> op = OperatorLogin::FindOperator(loginName);
        if (!op)
            return Outcome::Stay;
        if (!OperatorLogin::CheckPassword(*op, password)) {
            // Only a wrong password counts here, not a missing name or an unknown operator: three
            // are warned about, the fourth ends the program.
            if (++m_failures > 3)
                return Outcome::EndProgram;
            m_dm.prompter().warn(QStringLiteral("[登录密码]不正确,请重新填写!"), QStringLiteral("提示"));
            return Outcome::Stay;
        }
        OperatorLogin::ApplyToSession(*op);
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
        return Outcome::Stay;
    }
    TSessionOperator &s = m_dm.SessionOperator;
    s.LoginPassword = password;
    s.BillNumberInfix = DMForm::SwitchBillNumberInfix(s.DbType, index);
    m_result = Switched;
    return Outcome::Accepted;
}
