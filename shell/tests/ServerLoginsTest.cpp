// The log-ins of a server account set: the checks of the boxes, the MD5 rule, the password kept
// only as the server's verifier, quoting, and what a new log-in may do in its database.
#include "ServerLogins.h"

#include "MD5.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>

namespace {

/// True when `verifier` (SCRAM-SHA-256$iterations:salt$StoredKey:ServerKey) was made of `password`.
bool verifierOf(const QString &verifier, const QString &password)
{
    // Base64 uses neither $ nor a colon, so splitting at these cannot cut through the salt or a
    // key.
    const QStringList parts = verifier.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != "SCRAM-SHA-256")
        return false;
    const QStringList iterSalt = parts[1].split(QLatin1Char(':'));
    const QStringList keys = parts[2].split(QLatin1Char(':'));
    if (iterSalt.size() != 2 || keys.size() != 2)
        return false;
    // Salt and iteration count are taken from the verifier itself, because the server picks a new
    // salt each time and two verifiers of one password differ. 32 bytes is the length of a SHA-256
    // result.
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                                 QByteArray::fromBase64(iterSalt[1].toLatin1()),
                                                                 iterSalt[0].toInt(), 32);
    // The message comes first and the key second. Comparing the ServerKey is enough, since it can
    // be derived only from the same salted password.
    const QByteArray serverKey = QMessageAuthenticationCode::hash("Server Key", salted, QCryptographicHash::Sha256);
    return serverKey.toBase64() == keys[1].toLatin1();
}

// Roles belong to the whole server and not to one database, so each name handed out by role() is
// noted in `made` and dropped at the end of the test.
class ServerLoginsTest : public vmtest::DbTest {
protected:
    void TearDown() override
    {
        // env may be null if the set-up did not finish. Names may be noted without a role having
        // been made, hence the check for existence; what a role owns or was granted must go first,
        // or the server refuses to drop it. The base class comes last because this needs the
        // connection.
        if (env && GetParam() == Db::Kind::PostgreSQL)
            for (const QString &role : made)
                env->db().exec(QString("do $$ begin if exists (select 1 from pg_roles where rolname='%1') then "
                                       "drop owned by \"%1\"; drop role \"%1\"; end if; end $$")
                                   .arg(role));
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    bool server() const { return GetParam() == Db::Kind::PostgreSQL; }
    /// A role name of this test process, at most 12 characters.
    QString role(const QString &suffix)
    {
        // The process number keeps test processes running side by side apart: 4012345 with "_md5"
        // gives "r12345_md5". The name is noted before it is used, so a log-in that is only half
        // made is cleaned up too.
        const QString r = QString("r%1%2").arg(QCoreApplication::applicationPid() % 100000).arg(suffix);
        made << r;
        return r;
    }
    // Only a superuser may read pg_authid, so the test connection has to be one.
    QString verifier(const QString &role) { return db().scalar("select rolpassword from pg_authid where rolname=?", {role}).toString(); }
    QStringList made;
};

} // namespace

TEST(ServerLoginsRule, TheMd5MarkerIsCaseSensitive)
{
    // With "_md5" in the name the digest is sent, 32 hexadecimal characters; with "_MD5" or no
    // marker the password goes as typed.
    EXPECT_EQ(ServerLogins::PasswordSent("JC_md5", "abc"), MD5::Md5Hex("abc"));
    EXPECT_EQ(ServerLogins::PasswordSent("JC_md5", "abc").size(), 32);
    EXPECT_EQ(ServerLogins::PasswordSent("JC_MD5", "abc"), "abc");
    EXPECT_EQ(ServerLogins::PasswordSent("JC", "abc"), "abc");
}

TEST_P(ServerLoginsTest, TheBoxesAreCheckedInOrderBeforeTheServerIsAsked)
{
    // Each case has one thing wrong, and the last differs only in the case of the letters, so the
    // comparison of the two passwords must be exact.
    struct Create {
        QString user, password, confirm, message;
    } creates[] = {
        {"", "a", "a", "[用户名]还没有填写呢！"},
        {"u", "", "a", "[密码]还没有填写呢！"},
        {"u", "a", "", "[验证密码]还没有填写呢！"},
        {"u", "abc", "ABC", "[密码]与[验证密码]不一致，请重新填写！"},
    };
    for (const Create &c : creates) {
        prompter().clear();
        EXPECT_FALSE(ServerLogins::CreateLogin(db(), prompter(), c.user, c.password, c.confirm));
        // Exactly one message: checking ends at the first fault, and no error from the database is
        // added. That is why this test passes on a file set as well.
        EXPECT_EQ(prompter().texts(), QStringList({c.message}));
        EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    }
    // Changing a password adds the old one as a second box to check, between the user name and the
    // new password.
    struct Change {
        QString user, old, password, confirm, message;
    } changes[] = {
        {"", "o", "a", "a", "[用户名]还没有填写呢！"},
        {"u", "", "a", "a", "[原密码]还没有填写呢！"},
        {"u", "o", "", "a", "[新密码]还没有填写呢！"},
        {"u", "o", "a", "", "[验证密码]还没有填写呢！"},
        {"u", "o", "abc", "abC", "[新密码]与[验证密码]不一致，请重新填写！"},
    };
    for (const Change &c : changes) {
        prompter().clear();
        EXPECT_FALSE(ServerLogins::ChangePassword(db(), prompter(), c.user, c.old, c.password, c.confirm));
        EXPECT_EQ(prompter().texts(), QStringList({c.message}));
    }
}

TEST_P(ServerLoginsTest, LoginsKeepOnlyTheVerifierOfWhatIsSent)
{
    if (!server()) {
        // A file account set has no log-ins: the failure is reported, nothing else happens.
        EXPECT_FALSE(ServerLogins::CreateLogin(db(), prompter(), "JC_md5", "abc", "abc"));
        EXPECT_TRUE(prompter().last().startsWith("新建用户失败！原因："));
        return;
    }
    // `sent` is what the verifier has to be made of, not always what was typed. The apostrophe in
    // "it's" would end the SQL text early if it were not escaped.
    struct Case {
        QString suffix, password, sent;
    } cases[] = {
        {"_md5", "abc", MD5::Md5Hex("abc")},
        {"_MD5", "abc", "abc"},
        {"q", "it's", "it's"},
    };
    for (const Case &c : cases) {
        // "_md5" and "_MD5" give two names that differ only in case. Both log-ins must exist side
        // by side, which fails if the server folds the names.
        const QString r = role(c.suffix);
        prompter().clear();
        ASSERT_TRUE(ServerLogins::CreateLogin(db(), prompter(), r, c.password, c.password)) << prompter().last().toStdString();
        EXPECT_EQ(prompter().texts(), QStringList({"新建用户成功！"}));
        // The case of the name is kept: it is quoted.
        EXPECT_TRUE(verifierOf(verifier(r), c.sent)) << r.toStdString();
        // The stored text must not show the password as typed, either.
        EXPECT_FALSE(verifier(r).contains(c.password));
    }

    // Changing an md5 log-in's password takes the old plain password and stores the new digest.
    const QString r = made.front();
    prompter().clear();
    // The old password is given as typed; it proves itself only if the same digest rule is applied
    // to it as when the log-in was made.
    ASSERT_TRUE(ServerLogins::ChangePassword(db(), prompter(), r, "abc", "xyz", "xyz")) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "修改密码成功！");
    EXPECT_TRUE(verifierOf(verifier(r), MD5::Md5Hex("xyz")));

    // A second log-in of the same name is the server's refusal, with its text.
    prompter().clear();
    EXPECT_FALSE(ServerLogins::CreateLogin(db(), prompter(), r, "abc", "abc"));
    EXPECT_TRUE(prompter().last().startsWith("新建用户失败！原因：")) << prompter().last().toStdString();
    // An unknown log-in cannot prove its old password.
    prompter().clear();
    // role() notes this name although no such log-in is ever made; the clean-up passes over it.
    EXPECT_FALSE(ServerLogins::ChangePassword(db(), prompter(), role("none"), "a", "b", "b"));
    EXPECT_TRUE(prompter().last().startsWith("修改密码失败！原因：")) << prompter().last().toStdString();
}

TEST_P(ServerLoginsTest, ANameThatIsNoPlainIdentifierIsRefused)
{
    if (!server())
        GTEST_SKIP() << "server kind only";
    // A double quote, a semicolon with a space, and a leading digit: three ways for a name to
    // break the form of an identifier.
    for (const QString &name : {QString("a\"b"), QString("x; drop"), QString("1abc")}) {
        prompter().clear();
        EXPECT_FALSE(ServerLogins::CreateLogin(db(), prompter(), name, "p", "p"));
        EXPECT_TRUE(prompter().last().startsWith("新建用户失败！原因：")) << name.toStdString();
        // The name is bound as a value, so it can be looked up as it stands. No role may exist
        // after the refusal.
        EXPECT_EQ(db().scalar("select count(*) from pg_roles where rolname=?", {name}).toInt(), 0);
    }
}

TEST_P(ServerLoginsTest, ANewLoginWorksWithTheAccountSetsTables)
{
    if (!server())
        GTEST_SKIP() << "server kind only";
    // The name has no "_md5", so the password is sent as typed and can be used directly to connect
    // below.
    const QString r = role("w");
    ASSERT_TRUE(ServerLogins::CreateLogin(db(), prompter(), r, "pw", "pw")) << prompter().last().toStdString();
    db().exec("create table VM_LATER(ID int)"); // made after the log-in, as the upgrade would
    // Starts from the test's own connection values, so that only user and password differ and the
    // new log-in reaches the same database.
    Db::ConnectionParams as = db().params();
    as.user = r;
    as.password = "pw";
    Db::Connection c;
    c.open(as);
    // First reading, then writing to a table that was there before the log-in, then both on the
    // one made after it. The last part needs rights that extend to later tables.
    EXPECT_EQ(c.scalar("select count(*) from GG_XTBL").toInt(), 1);
    c.exec("insert into BM_CK(BM,MC) values('98','新用户')");
    c.exec("insert into VM_LATER(ID) values(1)");
    EXPECT_EQ(c.scalar("select count(*) from VM_LATER").toInt(), 1);
    // It is no administrator of the server.
    EXPECT_THROW(c.exec("create role vm_not_allowed"), Db::Error);
}

VM_INSTANTIATE_DB_TEST(ServerLoginsTest);
