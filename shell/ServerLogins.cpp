/*
 * Creates PostgreSQL roles and changes their passwords, reporting each result through the
 * prompter. Both operations check the boxes first, then turn the typed password into the form sent
 * for that user, have libpq derive a verifier from it on the open connection, and place that
 * verifier in the role statement. A Db::Error raised along the way ends in a warning and a false
 * return.
 */
#include "ServerLogins.h"

#include "MD5.h"

#include <QSqlDriver>

#include <libpq-fe.h>

namespace ServerLogins {

namespace {

const QString kCaption = QStringLiteral("提示：");

/// Stops at the first empty box of `boxes` (caption, value) with "[caption]还没有填写呢！".
bool missing(Prompter &prompter, std::initializer_list<std::pair<const char *, QString>> boxes)
{
    // The order of the list decides which box is named when several are empty.
    for (const auto &[caption, value] : boxes)
        if (value.isEmpty()) {
            prompter.warn(QStringLiteral("[") + QString::fromUtf8(caption) + QStringLiteral("]还没有填写呢！"), kCaption);
            return true;
        }
    return false;
}

QString quotedRole(const QString &user) { return QLatin1Char('"') + Db::checkedIdentifier(user) + QLatin1Char('"'); }

/// A verifier holds letters, digits and "$:+/="; it is a literal of the statement, checked so.
QString verifierLiteral(const QString &verifier)
{
    // The ASCII test matters because isLetterOrNumber also accepts letters of other scripts. The
    // hyphen is needed for the "SCRAM-SHA-256" prefix, and a quote can never pass to end the
    // literal early.
    for (const QChar c : verifier)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral("$:+/=-").contains(c))
            throw Db::Error(QStringLiteral("密码校验值无效"));
    return QLatin1Char('\'') + verifier + QLatin1Char('\'');
}

} // namespace

QString PasswordSent(const QString &user, const QString &typed)
{
    // Creating, proving and changing a password must all go through this rule, or the log-in would
    // not match. A user "md5shop" gets the digest, while "MD5shop" gets the typed text.
    return user.contains(QLatin1String("md5")) ? MD5::Md5Hex(typed) : typed;
}

QString PasswordVerifier(Db::Connection &db, const QString &user, const QString &password)
{
    if (db.kind() != Db::Kind::PostgreSQL)
        throw Db::Error(QStringLiteral("不是服务器账套"));
    const QVariant handle = db.database().driver()->handle();
    // The driver names the handle's type by libpq's struct (pg_conn*) or its typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw Db::Error(QStringLiteral("数据库没有连接"));
    // The variant stores the pointer itself, hence the one dereference. The connection still
    // belongs to the Qt driver and must not be finished here.
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    // Naming the algorithm keeps libpq from asking the server for its password_encryption setting.
    char *verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(), user.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        throw Db::Error(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString out = QString::fromUtf8(verifier);
    // libpq allocated the text, so it is released with libpq's own function, after the copy is
    // taken.
    PQfreemem(verifier);
    return out;
}

bool CreateLogin(Db::Connection &db, Prompter &prompter, const QString &user, const QString &password,
                 const QString &confirm)
{
    if (missing(prompter, {{"用户名", user}, {"密码", password}, {"验证密码", confirm}}))
        return false;
    if (password != confirm) {
        prompter.warn(QStringLiteral("[密码]与[验证密码]不一致，请重新填写！"), kCaption);
        return false;
    }
    // Deriving the role name and verifier inside the try lets their errors reach the user as the
    // same warning as a refused statement.
    try {
        const QString role = quotedRole(user);
        const QString verifier = verifierLiteral(PasswordVerifier(db, user, PasswordSent(user, password)));
        const QString database = QLatin1Char('"') + Db::checkedIdentifier(db.params().database) + QLatin1Char('"');
        Db::Transaction t(db);
        // PostgreSQL takes no bound parameters in role statements, so both values are checked and
        // quoted beforehand.
        db.exec(QStringLiteral("create role %1 login password %2").arg(role, verifier));
        // What a database owner's role may do in this database: its tables, sequences and
        // functions, now and those made later by the administrator (the upgrade's).
        for (const QString &grant :
             {QStringLiteral("grant connect, temporary on database %2 to %1"),
              QStringLiteral("grant usage, create on schema public to %1"),
              QStringLiteral("grant all privileges on all tables in schema public to %1"),
              QStringLiteral("grant all privileges on all sequences in schema public to %1"),
              QStringLiteral("grant execute on all functions in schema public to %1"),
              QStringLiteral("alter default privileges in schema public grant all privileges on tables to %1"),
              QStringLiteral("alter default privileges in schema public grant all privileges on sequences to %1"),
              QStringLiteral("alter default privileges in schema public grant execute on functions to %1")})
            db.exec(grant.arg(role, database));
        // Reached only when the role and every grant succeeded; PostgreSQL treats role creation as
        // transactional too.
        t.commit();
    } catch (const Db::Error &e) {
        prompter.warn(QStringLiteral("新建用户失败！原因：") + e.message(), kCaption);
        return false;
    }
    prompter.inform(QStringLiteral("新建用户成功！"), kCaption);
    return true;
}

bool ChangePassword(Db::Connection &db, Prompter &prompter, const QString &user, const QString &oldPassword,
                    const QString &newPassword, const QString &confirm)
{
    if (missing(prompter, {{"用户名", user}, {"原密码", oldPassword}, {"新密码", newPassword}, {"验证密码", confirm}}))
        return false;
    if (newPassword != confirm) {
        prompter.warn(QStringLiteral("[新密码]与[验证密码]不一致，请重新填写！"), kCaption);
        return false;
    }
    try {
        const QString role = quotedRole(user);
        // The server keeps no old password to compare with: a log-in with it proves it.
        {
            // A copy of the current parameters keeps the same server and database and changes only
            // who logs in.
            Db::ConnectionParams as = db.params();
            as.user = user;
            as.password = PasswordSent(user, oldPassword);
            Db::Connection check;
            check.open(as);
        }
        const QString verifier = verifierLiteral(PasswordVerifier(db, user, PasswordSent(user, newPassword)));
        // Runs on the caller's connection, not the trial one, and only if the trial log-in did not
        // throw.
        db.exec(QStringLiteral("alter role %1 password %2").arg(role, verifier));
    } catch (const Db::Error &e) {
        prompter.warn(QStringLiteral("修改密码失败！原因：") + e.message(), kCaption);
        return false;
    }
    prompter.inform(QStringLiteral("修改密码成功！"), kCaption);
    return true;
}

} // namespace ServerLogins
