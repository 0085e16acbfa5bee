// Opening the account set chosen by name: session values, file and server kinds, the messages
// of every failure, and dynamic server names.
#include "TestEnv.h"

#include "AccountSetOpener.h"
#include "DataProtection.h"
#include "FakeHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Both messages about an unusable file end with this advice.
const QString kChooseFile = QStringLiteral(
    "请在当前窗口中点击[账套]按钮，在弹出的[账套管理]窗口中选中当前账套，然后点击[浏览]按钮选择。");

// The tests fill this by position, so the member order matters: {name, 0, file} leaves the rest at
// the defaults, with LineNo 1.
struct Row {
    QString MC{};
    int DBType = 0;
    QString DBName1{}, DBName2{}, ServerName{}, UserID{}, UserPass{};
    int TimeOut = 0, LineNo = 1, ZTType = 0;
};

// A typical test writes a row into GG_ZT with add(), calls open() with the name of that row and
// then looks at what came of it: the main connection, the session values, the recorded prompts and
// the progress calls.
class AccountSetOpenerTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite);
        // The catalogue must be open first, as add() inserts into its GG_ZT.
        AccountSetCatalogue::open(env->dm());
        opener = std::make_unique<AccountSetOpener>(env->dm());
        opener->setProgress([this](bool finished, int timeout) { progress.push_back({finished, timeout}); });
    }

    void add(const Row &r)
    {
        Db::Connection &zt = env->dm().ZTConnection;
        // Numbering by count gives distinct values as long as no test deletes rows.
        const int xh = zt.scalar("select count(*) from GG_ZT").toInt() + 1;
        zt.exec("insert into GG_ZT(XH,MC,RQ,DBType,DBName1,DBName2,ServerName,UserID,UserPass,TimeOut,LineNo,"
                "\"Default\",ZTType) values(?,?,?,?,?,?,?,?,?,?,?,0,?)",
                {xh, r.MC, QDateTime::currentDateTime(), r.DBType, r.DBName1, r.DBName2, r.ServerName, r.UserID,
                 r.UserPass, r.TimeOut, r.LineNo, r.ZTType});
    }

    // A file account set with one row in a table of its own.
    QString makeFile(const QString &path)
    {
        // SQLite creates a missing file but not a missing folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        Db::Connection c;
        Db::ConnectionParams p;
        p.file = path;
        c.open(p);
        c.exec("create table T_MARK(X varchar(10))");
        // The file stores its own path, so a test can tell which file was really opened.
        c.exec("insert into T_MARK(X) values(?)", {path});
        return path;
    }

    QString dataPath(const QString &name) const { return QDir(env->folder()).filePath("data/" + name); }
    TSessionOperator &session() { return env->dm().SessionOperator; }
    Db::Connection &main() { return env->dm().MainConnection; }
    ScriptedPrompter &prompter() { return env->prompter(); }

    std::unique_ptr<vmtest::TestEnv> env;
    // Declared after env and so destroyed before it, as the opener is built on env->dm().
    std::unique_ptr<AccountSetOpener> opener;
    std::vector<std::pair<bool, int>> progress;
};

} // namespace

TEST_F(AccountSetOpenerTest, FileKindRowsOpenTheirFile)
{
    const QString elsewhere = QDir(env->folder()).filePath("elsewhere/shop.db");
    const struct {
        QString dbName1;
        QString file;
        int timeOut;
        int expectedTimeout;
    } cases[] = {
        {"MyDB1", makeFile(dataPath("MyDB1.db")), 0, 15},
        {elsewhere, makeFile(elsewhere), 7, 7},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dbName1.toStdString());
        const QString name = QStringLiteral("文件账套%1").arg(++n);
        // The last two values are LineNo 3 and ZTType 2, unlike the defaults, so the session
        // checks below cannot pass on untouched row values.
        add({name, 0, c.dbName1, {}, {}, {}, {}, c.timeOut, 3, 2});
        progress.clear();
        ASSERT_TRUE(opener->open(name)) << prompter().last().toStdString();
        EXPECT_TRUE(prompter().empty());
        EXPECT_TRUE(main().isOpen());
        EXPECT_EQ(main().kind(), Db::Kind::SQLite);
        EXPECT_EQ(main().params().file, c.file);
        EXPECT_EQ(main().scalar("select X from T_MARK").toString(), c.file);
        // A TimeOut of 0 gives 15 seconds, and 7 is taken as it is.
        EXPECT_EQ(main().params().timeoutSeconds, c.expectedTimeout);
        EXPECT_EQ(opener->timeoutSeconds(), c.expectedTimeout);
        EXPECT_EQ(session().AccountSetName, name);
        EXPECT_EQ(session().DbType, 0);
        EXPECT_EQ(session().ZTType, 2);
        EXPECT_EQ(session().LineNo, 3);
        EXPECT_EQ(session().DatabaseName, c.file);
        // Exactly two calls, one at the start and one at the end, both with the timeout in force.
        EXPECT_EQ(progress, (std::vector<std::pair<bool, int>>{{false, c.expectedTimeout}, {true, c.expectedTimeout}}));
    }
}

TEST_F(AccountSetOpenerTest, MissingOrUnnamedFileIsReported)
{
    add({"无文件", 0, ""});
    add({"丢失", 0, "Gone"});
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {"无文件", "当前所选账套没有配置数据库文件！\r\r" + kChooseFile},
        {"丢失", "当前所选账套配置的数据库文件[" + dataPath("Gone.db") + "]不存在！\r\r" + kChooseFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        prompter().clear();
        EXPECT_FALSE(opener->open(c.name));
        ASSERT_EQ(prompter().records().size(), 1u);
        EXPECT_EQ(prompter().records()[0].kind, PromptKind::Warn);
        EXPECT_EQ(prompter().records()[0].text, c.message);
        EXPECT_EQ(prompter().records()[0].caption, "提示：");
        // The environment starts with an open main connection, so a refused file must leave it
        // closed and not on the former data.
        EXPECT_FALSE(main().isOpen());
    }
    // Opening a missing SQLite file normally creates it, so this shows that its existence is
    // checked first.
    EXPECT_FALSE(QFile::exists(dataPath("Gone.db"))); // not created by the attempt
    // The refusal comes before the connection attempt, so no progress was reported.
    EXPECT_TRUE(progress.empty());
}

TEST_F(AccountSetOpenerTest, EmptyNameDoesNothing)
{
    EXPECT_FALSE(opener->open(""));
    EXPECT_TRUE(prompter().empty());
    EXPECT_TRUE(main().isOpen()); // the previous connection is left alone
}

TEST_F(AccountSetOpenerTest, ConnectionErrorsAreReported)
{
    QFile bad(dataPath("Bad.db"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // SQLite looks at the content only when it first reads, so its open call alone would not
    // notice that this is no database.
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    add({"坏文件", 0, "Bad"});
    // Port 1 on the local machine normally has no listener, so the connection is refused; the
    // timeout of 2 limits the wait otherwise.
    add({"无服务器", 1, {}, "shop", "127.0.0.1,1", "sa", DataProtection::protect("pw"), 2});
    for (const QString name : {"坏文件", "无服务器"}) {
        SCOPED_TRACE(name.toStdString());
        prompter().clear();
        progress.clear();
        EXPECT_FALSE(opener->open(name));
        ASSERT_EQ(prompter().records().size(), 1u);
        const PromptRecord &r = prompter().records()[0];
        EXPECT_EQ(r.kind, PromptKind::Warn);
        EXPECT_EQ(r.caption, "提示：");
        EXPECT_TRUE(r.text.startsWith("数据库连接失败！原因：")) << r.text.toStdString();
        EXPECT_GT(r.text.size(), QString("数据库连接失败！原因：").size());
        EXPECT_FALSE(main().isOpen());
        ASSERT_FALSE(progress.empty());
        // The end is reported after a failure too, so whoever shows the progress can stop.
        EXPECT_TRUE(progress.back().first);
    }
}

TEST_F(AccountSetOpenerTest, UnreadableListIsReported)
{
    AccountSetList list;
    // Shows that the list is readable before the drop, so the failure below comes from the missing
    // table.
    ASSERT_TRUE(opener->loadList(list));
    env->dm().ZTConnection.exec("drop table GG_ZT");
    EXPECT_FALSE(opener->loadList(list));
    ASSERT_EQ(prompter().records().size(), 1u);
    EXPECT_EQ(prompter().records()[0].kind, PromptKind::Warn);
    EXPECT_EQ(prompter().records()[0].caption, "提示：");
    EXPECT_TRUE(prompter().last().startsWith("读取账套配置信息失败！原因：")) << prompter().last().toStdString();
    EXPECT_TRUE(prompter().last().contains("GG_ZT"));
}

TEST_F(AccountSetOpenerTest, UnknownDynamicServerStopsWithoutMessage)
{
    // Status 200 with the text null is the answer for a name the service does not know.
    vmtest::FakeHttpServer maker([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, "null"}; });
    vmtest::HttpProxyScope proxy(maker.port());
    add({"动态", 1, {}, "shop", "Shop1.ORG,5432", "sa", "pw", 0, 2});
    EXPECT_FALSE(opener->open("动态"));
    EXPECT_TRUE(prompter().empty());
    EXPECT_FALSE(main().isOpen());
    ASSERT_EQ(maker.requests().size(), 1u);
    // From Shop1.ORG,5432 the port is cut off and the rest is put in lower case.
    EXPECT_EQ(maker.requests()[0].params.value("compCode"), "shop1.org");
    EXPECT_EQ(maker.requests()[0].host, "ip." + env->dm().InstallSettings.MakerDomain[2]);
    // The session already holds the LineNo of the row although the open failed.
    EXPECT_EQ(session().LineNo, 2);
}

// The server kind against the test PostgreSQL: by address, and by a dynamic name the maker's
// service resolves to it.
TEST_F(AccountSetOpenerTest, ServerKindRowsOpenTheServer)
{
    if (!vmtest::haveServer())
        GTEST_SKIP() << "no test PostgreSQL (VELMORA_TEST_PG)";
    const Db::ConnectionParams server = vmtest::serverParams();
    // The process number keeps runs on the same server apart. The drop that follows clears a
    // database left by a broken run that had the same number.
    const QString database = QStringLiteral("vmt_open_%1").arg(QCoreApplication::applicationPid());
    Db::dropServerDatabase(server, database);
    Db::createServerDatabase(server, database);

    // The answer is the host of the test server, so MyShop.top resolves to it.
    vmtest::FakeHttpServer maker([&server](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, server.host.toUtf8()}; });
    vmtest::HttpProxyScope proxy(maker.port());

    const QString port = QString::number(server.port);
    add({"服务器账套", 1, {}, database, server.host + "," + port, server.user, DataProtection::protect(server.password), 0, 4, 1});
    add({"动态账套", 1, {}, database, "MyShop.top," + port, server.user, server.password, 9, 1, 1});
    for (const QString name : {"服务器账套", "动态账套"}) {
        SCOPED_TRACE(name.toStdString());
        progress.clear();
        ASSERT_TRUE(opener->open(name)) << prompter().last().toStdString();
        EXPECT_TRUE(prompter().empty());
        EXPECT_EQ(main().kind(), Db::Kind::PostgreSQL);
        EXPECT_EQ(main().scalar("select current_database()").toString(), database);
        // For the dynamic row this is the resolved address, not MyShop.top.
        EXPECT_EQ(main().params().host, server.host);
        EXPECT_EQ(main().params().port, server.port);
        EXPECT_EQ(session().DbType, 1);
        EXPECT_EQ(session().ZTType, 1);
        EXPECT_EQ(session().DatabaseName, database);
        EXPECT_EQ(progress.back(), std::make_pair(true, opener->timeoutSeconds()));
    }
    // Two rows were opened, but only the dynamic one asks the service.
    EXPECT_EQ(maker.requests().size(), 1u);
    EXPECT_EQ(opener->timeoutSeconds(), 9);
    // PostgreSQL refuses to drop a database that still has sessions.
    main().close();
    Db::dropServerDatabase(server, database);
}
