/*
 * Changes the password of the session's operator: the stored value is read afresh, the old
 * password is checked against it, and only then are the new entry and its repetition tested. The
 * first failing test decides the one message shown and ends the attempt before anything is
 * written. A database error also ends in a message and false.
 */
#include "PasswordChange.h"

#include "OperatorLogin.h"

QString PasswordChange::caption() const
{
    return QStringLiteral("登录密码修改 - ") + m_dm.SessionOperator.Name;
}

bool PasswordChange::confirm(const QString &oldPassword, const QString &newPassword, const QString &verification)
{
    Db::Connection &db = m_dm.MainConnection;
    const TSessionOperator &s = m_dm.SessionOperator;
    try {
        LoginOperator op;
        // This flag picks both the table read here and the one updated below: GG_XTBL for the
        // administrator, otherwise the BM_YG row of the session's code.
        op.isAdmin = s.LoginName == QLatin1String("admin");
        op.code = s.Code;
        op.storedPassword = op.isAdmin
            ? db.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString()
            : db.scalar(QStringLiteral("select MM from BM_YG where BM=?"), {s.Code}).toString();
        if (!OperatorLogin::CheckPassword(op, oldPassword)) {
            m_dm.prompter().warn(QStringLiteral("[原密码]错，请重新填写！"), QStringLiteral("提示："));
            return false;
        }
        if (newPassword.isEmpty()) {
            m_dm.prompter().warn(QStringLiteral("[新密码]还没有填写呢！"));
            return false;
        }
        if (newPassword != verification) {
            m_dm.prompter().warn(QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"));
            return false;
        }
        const QString digest = OperatorLogin::PasswordDigest(newPassword);
        if (op.isAdmin)
            db.exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {digest});
        else
            db.exec(QStringLiteral("update BM_YG set MM=? where BM=?"), {digest, s.Code});
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
        return false;
    }
    m_dm.prompter().inform(QStringLiteral("密码更改成功！"), QStringLiteral("提示："));
    return true;
}
