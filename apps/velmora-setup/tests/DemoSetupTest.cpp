// The set-up tool that ./run calls: the demo account set for a folder whose catalogue lists none.
#include "TestEnv.h"

#include "AccountSetCatalogue.h"
#include "Login.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

int runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VM_SETUP_TOOL), args);
    if (!p.waitForFinished(120000))
        return -1;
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
    // Stock to sell at once: an audited receipt and the stock rows it made.
    EXPECT_EQ(dm.MainConnection.scalar("select SH from RKD_ZB").toString(), "T");
    EXPECT_DOUBLE_EQ(dm.MainConnection.scalar("select sum(SL) from RKD_MX").toDouble(),
                     dm.MainConnection.scalar("select sum(KYSL) from KC_KCDTB where BMBM='01'").toDouble());
    EXPECT_GT(dm.MainConnection.scalar("select count(*) from KC_KCDTB where KYSL>0").toInt(), 0);
    // The bill print formats the print-format dialog lists.
    EXPECT_EQ(dm.MainConnection.scalar("select count(*) from GG_PZ where IsPrint='T' and ShortName in ('XSD','RKD')").toInt(), 2);
}

TEST(DemoSetupTest, WrongArgumentsAreRefused)
{
    EXPECT_EQ(runTool({}), 1);
    EXPECT_EQ(runTool({"--other"}), 1);
}
