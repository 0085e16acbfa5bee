/*
 * Carries the login dialog from opening the catalogue to a filled session. create() prepares the
 * account-set list and the remembered logins, and login() then connects to the chosen set, checks
 * the operator, fills the session and loads the global settings. The remembered logins live in the
 * catalogue and are mirrored in m_remembered, while the last login name and the "remember user"
 * choice are kept in Default.ini. Database errors caught here are shown, and the dialog stays
 * usable.
 */
#include "Login.h"

#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "DateTexts.h"
#include "OperatorLogin.h"
#include "Startup.h"

Login::Login(TFormDM &dm, QObject *parent) : AccountSetChoice(dm, parent) {}

Login::~Login() { close(); }

bool Login::create()
{
    DMForm::ReadLocalHost();
    m_rememberUser = m_dm.DefaultIni->ReadBool(QStringLiteral("Public"), QStringLiteral("RememberUser"), true);
    if (!openCatalogue())
        return false;
    // Without a list the dialog still opens, but m_rememberedOpen stays false, which blocks
    // clearing the remembered logins.
    if (!loadList())
        return true;
    try {
        loadRemembered();
        // An empty list is given an administrator entry, then read again so that m_remembered
        // holds what the table returns.
        if (m_rememberUser && m_remembered.empty()) {
            RememberedLogin admin;
            admin.BM = QStringLiteral("0000");
            admin.MC = QStringLiteral("管理员");
            admin.DLMC = QStringLiteral("admin");
            admin.Password = m_dm.InstallSettings.AdminDefaultPassword;
            admin.JZMM = true;
            RememberedLogins::store(m_dm.ZTConnection, admin);
            loadRemembered();
        }
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
    }
    if (m_rememberUser)
        m_initialLoginName =
            m_dm.DefaultIni->ReadString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("admin"));
    return true;
}

bool Login::loadList()
{
    m_connected = false;
    emit progressChanged(QString());
    m_list = {};
    m_listLoaded = m_opener.loadList(m_list);
    return m_listLoaded;
}

bool Login::reloadList() { return loadList(); }

void Login::loadRemembered()
{
    m_remembered = RememberedLogins::list(m_dm.ZTConnection);
    // Set only after the read, so a read that throws does not mark the list as open.
    m_rememberedOpen = true;
}

void Login::setRememberUser(bool checked)
{
    m_rememberUser = checked;
    if (!checked)
        m_rememberPassword = false;
}

void Login::setRememberPassword(bool checked)
{
    m_rememberPassword = checked;
    if (checked)
        m_rememberUser = true;
}

QString Login::rememberedLoginChosen(const QString &bm)
{
    for (const RememberedLogin &r : m_remembered) {
        if (r.BM != bm)
            continue;
        // Keeps the rule of the two setters: a password is never remembered without its user.
        m_rememberPassword = m_rememberUser && r.JZMM;
        return m_rememberPassword ? r.Password : QString();
    }
    m_rememberPassword = false;
    return {};
}

bool Login::clearRememberedLogins()
{
    if (!m_rememberedOpen)
        return false;
    if (!m_dm.prompter().askYesNo(QStringLiteral("您确信要清空[登录名称]列表吗?"), QStringLiteral("提示：")))
        return false;
    try {
        RememberedLogins::clear(m_dm.ZTConnection);
        // Emptied only after the table was cleared, so a failed clear leaves the list on screen as
        // it was.
        m_remembered.clear();
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
        return false;
    }
    return true;
}

Login::Outcome Login::login(int index, const QString &loginName, const QString &password)
{
    if (!connectTo(index))
        return Outcome::Stay;
    try {
        DMForm::ServerNow();
        // A true result here means that the name is missing.
        if (BLL_2::CheckFilled(loginName, QStringLiteral("登录名称")))
            return Outcome::FocusLoginName;
        const std::optional<LoginOperator> op = OperatorLogin::FindOperator(loginName);
        if (!op)
            return Outcome::Stay;
        if (!OperatorLogin::CheckPassword(*op, password)) {
            // Wrong passwords are counted, not unknown names. The first and second bring the
            // warning; the third returns Refused at once.
            if (++m_failures >= 3)
                return Outcome::Refused;
            m_dm.prompter().warn(QStringLiteral("[登录密码]不正确,请重新填写!"), QStringLiteral("提示"));
            return Outcome::Stay;
        }
        // Must come before rememberLogin, which takes the code and names from the session.
        OperatorLogin::ApplyToSession(*op);
        if (m_rememberUser)
            rememberLogin(loginName, password);
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
        return Outcome::Stay;
    }

    TSessionOperator &s = m_dm.SessionOperator;
    s.LoginPassword = password;
    s.BillNumberInfix = DMForm::LoginBillNumberInfix(s.DbType, index);
    m_dm.DefaultIni->WriteBool(QStringLiteral("Public"), QStringLiteral("RememberUser"), m_rememberUser);
    m_dm.DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("LoginName"), loginName);

    DMForm::LoadGlobalSettings();
    // The mark is tested only after the global settings are loaded; a refusal here closes the data
    // module as well.
    if (m_dm.RefusedMark == 1) {
        DMForm::CloseDataModule();
        return Outcome::Refused;
    }
    return Outcome::Accepted;
}

void Login::rememberLogin(const QString &loginName, const QString &password)
{
    const TSessionOperator &s = m_dm.SessionOperator;
    RememberedLogin r;
    r.BM = s.Code;
    r.MC = s.Name;
    // The administrator is stored as admin even if something else was typed, such as the employee
    // code; others are stored as typed.
    r.DLMC = s.LoginName == QLatin1String("admin") ? s.LoginName : loginName;
    r.JZMM = m_rememberPassword;
    if (r.JZMM)
        r.Password = password;
    RememberedLogins::store(m_dm.ZTConnection, r);
}

void Login::exit() { DMForm::CloseDataModule(); }

void Login::close()
{
    AccountSetChoice::close();
    m_rememberedOpen = false;
}

QStringList Login::helpLines() const
{
    return {QStringLiteral("初次使用：[登录名称]用[admin]，[登录密码]是[") + m_dm.InstallSettings.AdminDefaultPassword
                + QStringLiteral("]。"),
            QStringLiteral("登录名称：在软件[基础资料->员工资料]中设置。也可直接使用员工编码(或称工号)。")};
}
