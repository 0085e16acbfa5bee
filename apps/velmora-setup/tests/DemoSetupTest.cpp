// The set-up tool that ./run calls: the demo account set for a folder whose catalogue lists none.
#include "TestEnv.h"

#include "AccountSetCatalogue.h"
#include "DataProtection.h"
#include "DrugTextIndex.h"
#include "Login.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

int runTool(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
            QString *output = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VM_SETUP_TOOL), args);
    if (!p.waitForFinished(180000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

} // namespace

TEST(DemoSetupTest, CreatesTheDemoSetOnceAndItOpensWithTheAdministrator)
{
    QTemporaryDir home;
    ASSERT_EQ(runTool({"--create-demo", home.path()}), 0);
    ASSERT_EQ(runTool({"--create-demo", home.path()}), 0);

    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(home.path(), prompter);
    AccountSetCatalogue::open(dm);
    const Db::Rows rows = dm.ZTConnection.select("select * from GG_ZT");
    ASSERT_EQ(rows.size(), 1u);
    const AccountSetEntry e = AccountSetEntry::fromRow(rows.front());
    EXPECT_EQ(e.MC, "演示账套");
    EXPECT_EQ(e.DBType, 0);
    EXPECT_EQ(e.DBName1, "demo");
    EXPECT_EQ(e.Default, 1);
    EXPECT_EQ(e.XH, 1);
    EXPECT_EQ(e.TimeOut, 15);
    EXPECT_EQ(e.LineNo, 1);
    EXPECT_EQ(e.ZTType, 0);
    EXPECT_TRUE(QFile::exists(home.filePath("data/demo.db")));
    dm.ZTConnection.close();

    Login login(dm);
    ASSERT_TRUE(login.create());
    EXPECT_EQ(login.accountSets().preselected, 0);
    EXPECT_EQ(login.login(0, "admin", "581"), Login::Outcome::Accepted) << prompter->last().toStdString();
    // Built from the catalogue with its seed rows.
    EXPECT_EQ(dm.GlobalSettings.DWMC, "示范医药连锁有限公司");
    EXPECT_GT(dm.MainConnection.scalar("select count(*) from GG_TB_ZB").toInt(), 100);

    // Stock from an audited opening bill and an audited receipt, batches with their expiry.
    Db::Connection &db = dm.MainConnection;
    EXPECT_EQ(db.scalar("select count(*) from QCKCD_ZB where SH='T'").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from RKD_ZB where SH='T'").toInt(), 1);
    EXPECT_GT(db.scalar("select count(*) from KC_KCDTB where KCSL>0").toInt(), 40);
    EXPECT_EQ(db.scalar("select count(*) from KC_KCDTB K join BM_YP Y on Y.BM=K.YPBM "
                        "where Y.CB_FLAG='A' and (K.SCPH is null or K.SCPH='' or K.YXQZ is null)")
                  .toInt(),
              0);
    const Db::Row line = db.first("select M.YPBM,M.SCPH,M.YXQZ,K.KCSL from RKD_MX M join KC_KCDTB K "
                                  "on K.YPBM=M.YPBM and K.SCPH=M.SCPH order by M.YPBM");
    ASSERT_GT(line.count(), 0);
    EXPECT_FALSE(line.text("SCPH").isEmpty());
    EXPECT_TRUE(Db::toDateTime(line.value("YXQZ")).isValid());
    EXPECT_GT(db.scalar("select YINFYE from BM_WLDW where BM='1010001'").toDouble(), 0);
    EXPECT_GE(db.scalar("select count(*) from BM_WLDW where DWLX='2'").toInt(), 3);
    EXPECT_GE(db.scalar("select count(*) from BM_WLDW where DWLX='3'").toInt(), 4);
    // The demo machine's default settlement method is cash.
    const Db::Row method = db.first("select LX from BM_JSFS where BM=?", {dm.GlobalSettings.JSFS});
    ASSERT_GT(method.count(), 0) << dm.GlobalSettings.JSFS.toStdString();
    EXPECT_EQ(method.integer("LX"), 0);
    // The bill print formats the print-format dialog lists.
    EXPECT_EQ(db.scalar("select count(*) from GG_PZ where IsPrint='T' and ShortName in ('XSD','RKD')").toInt(), 2);
}

TEST(DemoSetupTest, WrongArgumentsAreRefused)
{
    EXPECT_EQ(runTool({}), 1);
    EXPECT_EQ(runTool({"--other"}), 1);
    QTemporaryDir home;
    EXPECT_EQ(runTool({"--create-server-demo", "--password=secret", home.path()}), 1) << "never on the command line";
    EXPECT_EQ(runTool({"--create-server-demo", "--port=x", home.path()}), 1);
    EXPECT_EQ(runTool({"--create-server-demo", "--database=a;b", home.path()}), 1);
    EXPECT_EQ(runTool({"--create-server-demo", "--colour=red", home.path()}), 1);
}

// The server demo: a new database with the demo rows and stock, listed beside the others, its
// password from the environment only and kept protected.
TEST(DemoSetupTest, ServerDemoIsBuiltAndListedWithItsPasswordProtected)
{
    if (!vmtest::haveServer())
        GTEST_SKIP() << "no PostgreSQL server (VELMORA_TEST_PG)";
    QTemporaryDir home;
    const Db::ConnectionParams server = vmtest::serverParams();
    const QString database = QStringLiteral("vm_setup_%1").arg(QCoreApplication::applicationPid());
    ASSERT_FALSE(server.password.isEmpty());
    Db::dropServerDatabase(server, database);
    // Tool and test share one key, so the test can open what the tool protected.
    const QString key = home.filePath("protect.key");
    qputenv("VELMORA_KEY_FILE", key.toLocal8Bit());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_KEY_FILE", key);
    env.insert("PGPASSWORD", server.password);
    env.insert("PGUSER", server.user);
    env.remove("PGDATABASE");
    ASSERT_EQ(runTool({"--create-demo", home.path()}), 0);
    QString output;
    ASSERT_EQ(runTool({"--create-server-demo", "--host=" + server.host, "--port", QString::number(server.port),
                       "--database=" + database, home.path()},
                      env, &output),
              0)
        << output.toStdString();
    EXPECT_FALSE(output.contains(server.password)) << "the password is never shown";
    EXPECT_EQ(runTool({"--create-server-demo", "--database=" + database, home.path()}, env), 1)
        << "an account set of that name is listed already";

    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(home.path(), prompter);
    AccountSetCatalogue::open(dm);
    const auto e = AccountSetCatalogue::find(dm.ZTConnection, "服务器演示账套");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->XH, 2);
    EXPECT_EQ(e->DBType, 1);
    EXPECT_EQ(e->DBName2, database);
    EXPECT_EQ(e->ServerName, server.host + "," + QString::number(server.port));
    EXPECT_EQ(e->UserID, server.user);
    EXPECT_EQ(e->Default, 0) << "the file demo stays preselected";
    EXPECT_TRUE(DataProtection::isProtected(e->UserPass));
    EXPECT_EQ(DataProtection::unprotect(e->UserPass), server.password);
    dm.ZTConnection.close();

    Login login(dm);
    ASSERT_TRUE(login.create());
    const int index = int(login.accountSets().names.indexOf("服务器演示账套"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(login.login(index, "admin", "581"), Login::Outcome::Accepted) << prompter->last().toStdString();
    EXPECT_EQ(dm.MainConnection.kind(), Db::Kind::PostgreSQL);
    EXPECT_EQ(dm.MainConnection.scalar("select count(*) from RKD_ZB where SH='T'").toInt(), 1);
    EXPECT_TRUE(DrugTextIndex::gramsPresent(dm.MainConnection));
    dm.MainConnection.close();
    Db::dropServerDatabase(server, database);
}
