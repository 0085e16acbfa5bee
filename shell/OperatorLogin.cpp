/*
 * Finds an operator by login name, checks the typed password and copies the operator into the
 * session shared through FormDM. Callers go through FindOperator, CheckPassword and ApplyToSession
 * in that order, handing on the same LoginOperator; ApplyToSession checks nothing itself.
 */
#include "OperatorLogin.h"

#include "PasswordSignOff.h"

#include "DataModule.h"
#include "MD5.h"

namespace OperatorLogin {

QString PasswordDigest(const QString &password) { return MD5::Md5Hex(password); }

bool IsAdminName(const QString &loginName)
{
    return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

std::optional<LoginOperator> FindOperator(const QString &loginName)
{
    Db::Connection &db = FormDM->MainConnection;
    LoginOperator op;
    // Decided before the employee table is read, so an employee whose login name is "admin" in any
    // case is never found here.
    if (IsAdminName(loginName)) {
        op.isAdmin = true;
        op.loginName = QStringLiteral("admin");
        op.storedPassword = db.scalar(QStringLiteral("select AdminPassword as MM from GG_XTBL")).toString();
        return op;
    }
    // The typed text may be the login name or the employee code, hence the same value bound twice.
    const Db::Row row = db.first(QStringLiteral("select * from BM_YG where DLMC=? or BM=?"), {loginName, loginName});
    if (row.count() == 0) {
        FormDM->prompter().warn(QStringLiteral("[登录名称]不存在,请重新填写!"), QStringLiteral("提示："));
        return std::nullopt;
    }
    if (!row.flag(QStringLiteral("QY_FLAG"))) {
        FormDM->prompter().warn(QStringLiteral("员工[") + row.text(QStringLiteral("MC")) + QStringLiteral("]已停止使用!"),
                                QStringLiteral("提示："));
        return std::nullopt;
    }
    op.code = row.text(QStringLiteral("BM"));
    op.id = row.text(QStringLiteral("ID"));
    op.name = row.text(QStringLiteral("MC"));
    op.department = row.text(QStringLiteral("BMBM"));
    op.qxCd = row.text(QStringLiteral("QX_CD"));
    op.qxDj = row.text(QStringLiteral("QX_DJ"));
    op.qxBm = row.text(QStringLiteral("QX_BM"));
    op.qxQt = row.text(QStringLiteral("QX_QT"));
    // Keeps what was typed, so someone who logs in by code has the code as login name in the
    // session.
    op.loginName = loginName;
    op.storedPassword = row.text(QStringLiteral("MM"));
    return op;
}

bool CheckPassword(const LoginOperator &op, const QString &typed)
{
    if (!op.isAdmin)
        return DMForm::EmployeePasswordMatches(op.code, op.storedPassword, typed);
    QString stored = op.storedPassword;
    // The default is turned into a digest so that it passes through the same comparison as a
    // stored one.
    if (stored.isEmpty())
        stored = PasswordDigest(FormDM->InstallSettings.AdminDefaultPassword);
    bool upgrade = false;
    if (!DMForm::StoredPasswordMatches(stored, typed, upgrade))
        return false;
    // Runs only after a match, so a wrong entry never overwrites the stored password.
    if (upgrade)
        FormDM->MainConnection.exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {PasswordDigest(typed)});
    return true;
}

void ApplyToSession(const LoginOperator &op)
{
    TSessionOperator &s = FormDM->SessionOperator;
    if (op.isAdmin) {
        s.Code = QStringLiteral("0000");
        s.Id.clear();
        s.Department.clear();
        s.Name = QStringLiteral("管理员");
        s.LoginName = QStringLiteral("admin");
        // Returns before the rights lists are assigned, so they keep the values of the previous
        // operator.
        return;
    }
    s.Code = op.code;
    s.Id = op.id;
    s.Name = op.name;
    s.Department = op.department;
    s.LoginName = op.loginName;
    s.QX_CD = op.qxCd;
    s.QX_DJ = op.qxDj;
    s.QX_BM = op.qxBm;
    s.QX_QT = op.qxQt;
}

} // namespace OperatorLogin
