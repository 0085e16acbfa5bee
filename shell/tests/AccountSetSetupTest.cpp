// The rows of the account-set set-up and the database work behind a row: creating a file or
// server account set from the catalogue, replacing one, compacting and the connection checks.
#include "AccountSetSetup.h"

#include "AccountSetCatalogue.h"
#include "DataProtection.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Tests of the row list on a plain fixture with SQLite only, since they concern the catalogue and
// the checks made on a row, not a finished account set. Each test gets its own environment, so
// numbering starts from an empty catalogue.
class AccountSetSetupRows : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite);
        // Opens the catalogue connection that the set-up stores its rows through. It must be open
        // before a test posts or loads a row.
        AccountSetCatalogue::open(env->dm());
    }
    TFormDM &dm() { return env->dm(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    /// Adds stored rows named by `names`.
    void addRows(AccountSetSetup &s, const QStringList &names)
    {
        // Storing a row takes several steps: Insert gives its index, the entry is changed as a
        // copy, setRow puts the copy back and Post writes it to the catalogue. Without setRow the
        // new name would be lost.
        for (const QString &n : names) {
            const int i = s.Insert();
            AccountSetEntry e = s.row(i);
            e.MC = n;
            s.setRow(i, e);
            s.Post(i);
        }
    }
    QStringList stored()
    {
        QStringList out;
        // Reads the table and not the set-up's own list, so a test sees what was really stored.
        // Default is a reserved word in SQL and needs the quotes. Each row becomes XH:MC:Default,
        // for example "1:A:1".
        for (const Db::Row &r : dm().ZTConnection.select("select XH,MC,\"Default\" from GG_ZT order by XH"))
            out << QString("%1:%2:%3").arg(r.integer("XH")).arg(r.text("MC")).arg(r.integer("Default"));
        return out;
    }
    std::unique_ptr<vmtest::TestEnv> env;
};

} // namespace

TEST_F(AccountSetSetupRows, ANewRowTakesTheDefaults)
{
    AccountSetSetup s(dm());
    addRows(s, {"A", "B", "C"});
    // The argument is the position of the row and its number is one higher: with three rows,
    // position 3 gives XH 4.
    AccountSetEntry e = s.NewRow(s.count());
    EXPECT_EQ(e.XH, 4);
    EXPECT_EQ(e.TimeOut, 15);
    EXPECT_EQ(e.LineNo, 1);
    EXPECT_EQ(e.DBType, 0);
    EXPECT_EQ(e.Default, 0);
    EXPECT_EQ(e.ZTType, 0);
    EXPECT_EQ(e.ServerName, "127.0.0.1");
    EXPECT_EQ(e.UserID, "sa");
    EXPECT_EQ(e.RQ.date(), QDate::currentDate());
    // Before the first connection of the run the working date is the zero date.
    dm().WorkDate = QDate();
    EXPECT_EQ(s.NewRow(0).DBName1, "MyDB18991230.db");
    EXPECT_EQ(s.NewRow(0).DBName2, "MyDB18991230");
    // The date is added as year, month and day padded with zeros, so 5 March 2024 gives 20240305.
    // The file name also gets the ending .db, the server database name does not.
    dm().WorkDate = QDate(2024, 3, 5);
    EXPECT_EQ(s.NewRow(0).DBName1, "MyDB20240305.db");
    EXPECT_EQ(s.NewRow(0).DBName2, "MyDB20240305");
}

TEST_F(AccountSetSetupRows, RowsAreStoredRenumberedAndDefaultIsUnique)
{
    AccountSetSetup s(dm());
    addRows(s, {"A", "B", "C", "D"});
    EXPECT_EQ(stored(), QStringList({"1:A:0", "2:B:0", "3:C:0", "4:D:0"}));

    s.SetDefault(2, true);
    s.Post(2);
    // Only row 0 is posted after this, yet the stored mark of row 2 must be gone too. Setting a
    // new default therefore has to clear the old one in the table as well as in the list.
    s.SetDefault(0, true);
    s.Post(0);
    EXPECT_EQ(stored(), QStringList({"1:A:1", "2:B:0", "3:C:0", "4:D:0"}));

    // Deletes B. C and D move up to 2 and 3 both in the table and in the list, so XH stays without
    // gaps.
    s.Delete(1);
    EXPECT_EQ(stored(), QStringList({"1:A:1", "2:C:0", "3:D:0"}));
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.row(2).XH, 3);

    // A new row not stored yet is deleted from the list only; the rows after it move up.
    const int fresh = s.Insert();
    EXPECT_EQ(fresh, 3);
    // The row inserted above was never posted. Deleting A moves it from index 3 to 2 and renumbers
    // it to 3, but the table holds just C and D. A was the default, and no other row takes over
    // the mark.
    s.Delete(0);
    EXPECT_EQ(stored(), QStringList({"1:C:0", "2:D:0"}));
    EXPECT_EQ(s.row(2).XH, 3);

    AccountSetSetup again(dm());
    again.Load();
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.row(0).MC, "C");
}

TEST_F(AccountSetSetupRows, ThePasswordIsKeptProtected)
{
    AccountSetSetup s(dm());
    addRows(s, {"A"});
    // The quote in the password would break a statement put together from text, so this also
    // checks that the value is stored unharmed.
    s.setTypedPassword(0, "pa'ss");
    s.Post(0);
    // The column is read directly, past the set-up, to see the stored form. It must differ from
    // the typed text and still give it back when unprotected.
    const QString kept = dm().ZTConnection.scalar("select UserPass from GG_ZT").toString();
    EXPECT_NE(kept, "pa'ss");
    EXPECT_EQ(DataProtection::unprotect(kept), "pa'ss");
    AccountSetSetup again(dm());
    again.Load();
    EXPECT_EQ(again.typedPassword(0), "pa'ss");
}

TEST_F(AccountSetSetupRows, FileNamesAreCompletedByTheCatalogueRule)
{
    AccountSetSetup s(dm());
    const QString data = QDir(env->folder()).filePath("data/");
    // A bare name gets the data folder and the ending .db, an absolute path keeps its folder and
    // gets only the ending, and a name that already has an ending keeps it.
    struct Case {
        QString name, file;
    } cases[] = {{"shop", data + "shop.db"}, {"/srv/sets/shop", "/srv/sets/shop.db"}, {"shop.dat", data + "shop.dat"}};
    for (const Case &c : cases) {
        AccountSetEntry e;
        e.DBName1 = c.name;
        EXPECT_EQ(s.DatabaseFile(e), c.file) << c.name.toStdString();
    }
}

TEST_F(AccountSetSetupRows, PageCaptionsFollowTheKind)
{
    AccountSetEntry e;
    e.MC = "总店";
    EXPECT_EQ(AccountSetSetup::PageCaption(e), "请配置[总店]数据库");
    EXPECT_EQ(AccountSetSetup::PublicCaption(e), "压缩修复数据库");
    // The kind decides what the shared page offers: compact and repair for a file (0), clearing
    // the log for a server (1).
    e.DBType = 1;
    EXPECT_EQ(AccountSetSetup::PublicCaption(e), "清除数据库日志");
    const QStringList note = AccountSetSetup::MachineNote();
    ASSERT_EQ(note.size(), 3);
    // Only the beginnings are compared because the name and addresses depend on the computer
    // running the test.
    EXPECT_TRUE(note[0].startsWith("计算机名："));
    EXPECT_TRUE(note[1].startsWith("本  地IP："));
    EXPECT_TRUE(note[2].startsWith("互联网IP："));
}

TEST_F(AccountSetSetupRows, ServerConnectionChecksComeFirst)
{
    AccountSetSetup s(dm());
    struct Case {
        // The checks run in the order server, user, database, then the log-in name, and the first
        // failure is the one reported. The first two cases leave more than one field empty to
        // prove that order.
        QString server, user, database;
        int mode;
        QString message;
    } cases[] = {
        {"", "", "db", 0, "[服务器]没有填写！"},
        {"h", "", "", 0, "[用户名]没有填写！"},
        {"h", "sa", "", 1, "[数据库]没有填写！"},
        {"h", "SA", "db", 0, "[用户名]必须是[sa]或[admin]！"},
        {"h", "SA", "db", 1, "[用户名]必须是[sa]或[admin]！"},
        {"h", "sa2", "db", 1, "[用户名]必须是[sa]或[admin]！"},
    };
    for (const Case &c : cases) {
        prompter().clear();
        AccountSetEntry e;
        e.DBType = 1;
        e.ServerName = c.server;
        e.UserID = c.user;
        e.DBName2 = c.database;
        // Both modes refuse the same names. The comparison is exact, so "SA" is as wrong as "sa2".
        EXPECT_FALSE(s.ConnectSqlServerDatabase(e, c.mode));
        EXPECT_EQ(prompter().last(), c.message) << c.user.toStdString();
        EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    }
    // The upgrade takes any log-in: "SA" gets as far as the connection.
    AccountSetEntry e;
    e.DBType = 1;
    // Host and port are separated by a comma. Nothing is expected to listen on port 1, so the
    // attempt fails with a connection error, which proves that the name check was passed.
    e.ServerName = "127.0.0.1,1";
    e.UserID = "SA";
    e.DBName2 = "db";
    e.TimeOut = 0;
    prompter().clear();
    EXPECT_FALSE(s.ConnectForUpgrade(e));
    EXPECT_TRUE(prompter().last().startsWith("数据库链接失败！原因：")) << prompter().last().toStdString();
    // Creating or clearing with "SA" is refused before anything is asked.
    for (auto work : {&AccountSetSetup::CreateSqlServerDatabase, &AccountSetSetup::CompactDatabase,
                      &AccountSetSetup::ConnectForLogins}) {
        prompter().clear();
        // The three functions have the same signature, so they can be called in turn through a
        // member pointer. The whole message list is compared to show that the refusal comes before
        // any question.
        EXPECT_FALSE((s.*work)(e));
        EXPECT_EQ(prompter().texts(), QStringList({"[用户名]必须是[sa]或[admin]！"}));
    }
}

TEST_F(AccountSetSetupRows, TheServerAddressOfARow)
{
    AccountSetSetup s(dm());
    AccountSetEntry e;
    // The blanks around the address must be removed, while the comma and port are kept.
    e.ServerName = " 10.0.0.5,5433 ";
    e.LineNo = 3;
    // The result is an optional that is empty for a file row, so callers have to test it before
    // using the address.
    EXPECT_FALSE(s.ResolvedServer(e)); // a file row has no server
    e.DBType = 1;
    EXPECT_EQ(s.ResolvedServer(e).value_or("none"), "10.0.0.5,5433");
    // Resolving the address also sets the session's line number from the row, so the call is more
    // than a plain query.
    EXPECT_EQ(dm().SessionOperator.LineNo, 3);
}

namespace {

/// The creation and upkeep of the database behind a row, on either kind.
class AccountSetSetupDatabase : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base set-up may end without an environment. Then there is nothing to prepare, and
        // TearDown makes the same check before touching it.
        if (!env)
            return;
        AccountSetCatalogue::open(env->dm());
        // The process id and a running number make the name unique between tests of one run and
        // between runs at the same time. Server databases need this because they all live on one
        // server.
        static int serial = 0;
        name = QString("vm_setup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        entry.MC = "新账套";
        entry.TimeOut = 15;
        entry.LineNo = 1;
        if (GetParam() == Db::Kind::PostgreSQL) {
            const Db::ConnectionParams server = vmtest::serverParams();
            // The set-up's administrator log-in, on the throwaway server.
            env->db().exec("do $$ begin create role admin login superuser; exception when duplicate_object then null; end $$");
            entry.DBType = 1;
            // The port is added after a comma only when one is set, which is the form the set-up
            // expects in ServerName.
            entry.ServerName = server.port > 0 ? server.host + "," + QString::number(server.port) : server.host;
            // The set-up accepts only sa or admin here, spelled exactly like that, so the log-in
            // created above has to be called admin.
            entry.UserID = "admin";
            entry.DBName2 = name;
        } else {
            entry.DBType = 0;
            // Only a bare name; the set-up completes it with the data folder and the ending .db.
            entry.DBName1 = name;
        }
    }
    void TearDown() override
    {
        if (env) {
            // PostgreSQL does not drop a database that still has connections, so the main
            // connection must be closed first.
            env->dm().MainConnection.close();
            if (GetParam() == Db::Kind::PostgreSQL)
                Db::dropServerDatabase(vmtest::serverParams(), name);
        }
        // Comes last because the steps above still need the environment.
        DbTest::TearDown();
    }
    TFormDM &dm() { return env->dm(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    Db::Connection &main() { return env->dm().MainConnection; }
    bool isServer() const { return GetParam() == Db::Kind::PostgreSQL; }
    /// Answers the questions of a creation over nothing: the server asks once.
    void answerNewDatabase()
    {
        // Answers are queued before the call and used up in order. The server kind first asks
        // whether to create a database, the file kind does not, so this must be queued ahead of
        // all other answers.
        if (isServer())
            prompter().answer(PromptButton::Yes);
    }
    int count(const QString &sql) { return main().scalar(sql).toInt(); }

    // Kept apart from the entry, so TearDown drops the right database even when a test changes
    // entry.DBName2.
    QString name;
    AccountSetEntry entry;
};

} // namespace

TEST_P(AccountSetSetupDatabase, CreatesAWorkingAccountSetFromTheCatalogue)
{
    AccountSetSetup s(dm());
    answerNewDatabase();
    ASSERT_TRUE(s.CreateDatabase(entry, false, "创建正式数据库")) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "创建正式数据库成功！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    // The main connection is left on the new account set.
    ASSERT_TRUE(main().isOpen());
    EXPECT_EQ(main().kind(), GetParam());
    EXPECT_EQ(count("select count(*) from GG_XTBL"), 1);
    // Only a lower limit, to show that the tables were filled from the catalogue without tying the
    // test to the exact number of rows.
    EXPECT_GT(count("select count(*) from GG_TB_ZB"), 100);
    // Remembered for the end of the test, where the demo set must hold more drugs than this one.
    const int plainDrugs = count("select count(*) from BM_YP");
    if (!isServer()) {
        EXPECT_TRUE(QFileInfo(s.DatabaseFile(entry)).exists());
    }
    // The account set opens through the catalogue as the login opens it.
    main().close();
    main().open(AccountSetCatalogue::connectionParams(entry, dm()));
    EXPECT_EQ(count("select count(*) from GG_XTBL"), 1);

    // A demo set over it, after the question and the administrator's password.
    prompter().clear();
    // The order of the queue matters: the server's question about a new database, then Yes to
    // replacing the existing one, then the password.
    answerNewDatabase();
    prompter().answer(PromptButton::Yes);
    prompter().answerText("581");
    ASSERT_TRUE(s.CreateDatabase(entry, true, "创建演示数据库")) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "创建演示数据库成功！");
    EXPECT_GT(count("select count(*) from BM_YP"), plainDrugs);
}

TEST_P(AccountSetSetupDatabase, AnExistingDatabaseIsReplacedOnlyWithTheAdministratorsPassword)
{
    AccountSetSetup s(dm());
    answerNewDatabase();
    ASSERT_TRUE(s.CreateDatabase(entry, false, "创建正式数据库")) << prompter().last().toStdString();
    main().exec("update GG_XTBL set AdminPassword=?", {QString("0C9A8074F8640985DA6ABE73BA57ACCD")}); // digest of "a"
    // A marker row that a newly created account set does not have. As long as it is found, the old
    // database is still there.
    main().exec("insert into BM_CK(BM,MC) values('99','留下')");
    main().close();
    // The question names the database on a server and the full path for a file.
    const QString exists = isServer() ? "数据库" + name + "已存在，您确信要重新创建吗?"
                                      : "数据库" + s.DatabaseFile(entry) + "已存在，您确信要重新创建吗?";
    auto kept = [&] {
        // Opens the database afresh each time and closes it again, so that no connection left by
        // the check stands in the way of the next attempt to replace it.
        main().close();
        main().open(AccountSetCatalogue::connectionParams(entry, dm()));
        const bool there = count("select count(*) from BM_CK where BM='99'") == 1;
        main().close();
        return there;
    };

    struct Case {
        const char *what;
        bool yes;
        const char *password; ///< null: the box is cancelled
        QString message;
    } cases[] = {
        {"No to the question", false, nullptr, exists},
        {"cancelled password", true, nullptr, "请输入管理员密码："},
        {"wrong password", true, "581", "管理员密码错误！"},
    };
    for (const Case &c : cases) {
        prompter().clear();
        answerNewDatabase();
        prompter().answer(c.yes ? PromptButton::Yes : PromptButton::No);
        // No text is queued for the cancelled case, and the prompter then acts as if the box had
        // been left.
        if (c.password)
            prompter().answerText(c.password);
        EXPECT_FALSE(s.CreateDatabase(entry, false, "创建正式数据库")) << c.what;
        EXPECT_EQ(prompter().last(), c.message) << c.what;
        EXPECT_TRUE(kept()) << c.what;
    }
    // The records are those of the last case only, since each round clears them. The pointer
    // refers into that list, so it must not be used after the next clear.
    const PromptRecord *question = nullptr;
    for (const PromptRecord &r : prompter().records())
        if (r.text == exists)
            question = &r;
    ASSERT_NE(question, nullptr);
    // The button chosen beforehand is No, so pressing Enter by habit does not replace a database.
    EXPECT_EQ(question->defaultButton, PromptButton::No);

    prompter().clear();
    answerNewDatabase();
    prompter().answer(PromptButton::Yes);
    prompter().answerText("a");
    ASSERT_TRUE(s.CreateDatabase(entry, false, "创建正式数据库")) << prompter().last().toStdString();
    // The marker is gone, so the database was made anew and not just filled again.
    EXPECT_FALSE(kept());
}

TEST_P(AccountSetSetupDatabase, CompactingKeepsTheRows)
{
    AccountSetSetup s(dm());
    answerNewDatabase();
    ASSERT_TRUE(s.CreateDatabase(entry, true, "创建演示数据库")) << prompter().last().toStdString();
    const int drugs = count("select count(*) from BM_YP");
    // The work starts with the database closed, so that the file is not held open by the main
    // connection.
    main().close();

    if (!isServer()) {
        // Without the folder backup the compaction fails and the file stays as it was.
        const QString file = s.DatabaseFile(entry);
        // Compacting a file needs the backup folder. Removing it forces a failure, and the size
        // taken next shows afterwards that the original file was left alone.
        QDir(dm().programPath("backup")).removeRecursively();
        const qint64 size = QFileInfo(file).size();
        prompter().clear();
        prompter().answer(PromptButton::Yes);
        prompter().answerText("581");
        EXPECT_FALSE(s.CompactDatabase(entry));
        EXPECT_TRUE(prompter().last().startsWith("压缩修复数据库失败！原因：")) << prompter().last().toStdString();
        EXPECT_EQ(prompter().records().front().caption, "提示");
        EXPECT_EQ(QFileInfo(file).size(), size);
        // Put back so that the same call can succeed below.
        QDir().mkpath(dm().programPath("backup"));
    }
    prompter().clear();
    prompter().answer(PromptButton::Yes);
    // Only the file kind asks for the password here; the server kind asks just whether all clients
    // have been closed.
    if (!isServer())
        prompter().answerText("581");
    ASSERT_TRUE(s.CompactDatabase(entry)) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), isServer() ? "清除数据库日志成功！" : "压缩修复数据库成功！");
    EXPECT_EQ(prompter().records().front().text, isServer() ? "您确信客户端已经全部退出了吗?" : "您确信要压缩修复数据库吗？");
    EXPECT_EQ(prompter().records().front().defaultButton, PromptButton::No);
    main().close();
    main().open(AccountSetCatalogue::connectionParams(entry, dm()));
    EXPECT_EQ(count("select count(*) from BM_YP"), drugs);
    if (!isServer()) {
        // The temporary copy in the backup folder must be removed after a successful run.
        EXPECT_FALSE(QFileInfo::exists(dm().programPath("backup/temp.db")));
    }
}

TEST_P(AccountSetSetupDatabase, TheUpgradeSpeaksTheRowsKind)
{
    AccountSetSetup s(dm());
    answerNewDatabase();
    ASSERT_TRUE(s.CreateDatabase(entry, false, "创建正式数据库"));
    // Set to the opposite kind on purpose, so that the check below passes only if connecting takes
    // the kind from the row.
    dm().SessionOperator.DbType = isServer() ? 0 : 1;
    ASSERT_TRUE(s.ConnectForUpgrade(entry)) << prompter().last().toStdString();
    EXPECT_EQ(dm().SessionOperator.DbType, entry.DBType);
    EXPECT_EQ(main().kind(), GetParam());
    // The log-ins exist for the server kind only.
    EXPECT_EQ(s.ConnectForLogins(entry), isServer());
}

TEST_P(AccountSetSetupDatabase, AServerDatabaseIsMadeOnlyOnTheServersComputer)
{
    // For a file there is no server whose computer could be checked.
    if (!isServer())
        GTEST_SKIP() << "server kind only";
    AccountSetSetup s(dm());
    // The test server listens on 127.0.0.1, this computer.
    ASSERT_TRUE(s.ConnectSqlServerDatabase(entry, 0));
    EXPECT_TRUE(AccountSetSetup::ServerOnThisComputer(main()));

    // Replaces the real check with one that fails, which plays a server on another computer
    // without needing one. The refusal must then be the only message, given before the question
    // about creating.
    s.setHostCheck([](Db::Connection &) { return false; });
    prompter().clear();
    EXPECT_FALSE(s.CreateDatabase(entry, false, "创建正式数据库"));
    EXPECT_EQ(prompter().texts(), QStringList({"请在服务器(即SQLServer所在的计算机)上执行创建数据的操作！"}));

    s.setHostCheck(&AccountSetSetup::ServerOnThisComputer);
    prompter().clear();
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(s.CreateDatabase(entry, false, "创建正式数据库"));
    EXPECT_EQ(prompter().texts(), QStringList({"您确信要新建数据库吗?"}));
    EXPECT_EQ(prompter().lastRecord()->defaultButton, PromptButton::No);
    main().close();
    // A connection of its own, because the main one is closed. pg_database lists all databases of
    // the server, so 0 shows that answering No left nothing behind.
    Db::Connection probe;
    probe.open(vmtest::serverParams());
    EXPECT_EQ(probe.scalar("select count(*) from pg_database where datname=?", {name}).toInt(), 0);

    // A name that is no plain identifier reaches no statement.
    entry.DBName2 = "x\"; drop database postgres; --";
    prompter().clear();
    // Yes takes the call past the question, so the failure comes from the creation itself and is
    // reported with its reason.
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(s.CreateDatabase(entry, false, "创建正式数据库"));
    EXPECT_TRUE(prompter().last().startsWith("创建数据库失败！原因：")) << prompter().last().toStdString();
}

TEST_P(AccountSetSetupDatabase, OpenedAfterTheLoginTheSessionsAccountSetComesBack)
{
    const Db::ConnectionParams session = main().params();
    // A marker row that lets the test recognise the session's own account set once the set-up has
    // worked on another one.
    main().exec("insert into BM_CK(BM,MC) values('97','会话账套')");
    dm().SessionOperator.DbType = Db::dbTypeOf(GetParam());
    dm().SessionOperator.LineNo = 3;
    {
        // Built while the session's connection is open, which is the state that Finish has to
        // bring back.
        AccountSetSetup s(dm());
        answerNewDatabase();
        ASSERT_TRUE(s.CreateDatabase(entry, false, "创建正式数据库")) << prompter().last().toStdString();
        ASSERT_TRUE(s.ConnectForUpgrade(entry));
        s.Finish();
    }
    ASSERT_TRUE(main().isOpen());
    // Both fields are compared because a server account set is identified by its database name and
    // a file one by its path.
    EXPECT_EQ(main().params().database, session.database);
    EXPECT_EQ(main().params().file, session.file);
    EXPECT_EQ(count("select count(*) from BM_CK where BM='97'"), 1);
    EXPECT_EQ(dm().SessionOperator.DbType, Db::dbTypeOf(GetParam()));
    EXPECT_EQ(dm().SessionOperator.LineNo, 3);

    // Before the login nothing was open: what the set-up worked on stays connected.
    main().close();
    // Built with the connection closed, so there is no session to return to and Finish leaves the
    // row's database connected. For a file the database name is empty.
    AccountSetSetup before(dm());
    ASSERT_TRUE(before.ConnectForUpgrade(entry));
    before.Finish();
    EXPECT_EQ(main().params().database, isServer() ? name : QString());
}

// Runs this fixture's tests for the database kinds; the row tests above use TEST_F and need no
// such line.
VM_INSTANTIATE_DB_TEST(AccountSetSetupDatabase);
