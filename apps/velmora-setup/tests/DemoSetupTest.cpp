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
    // The bill print formats the print-format dialog lists.
    EXPECT_EQ(db.scalar("select count(*) from GG_PZ where IsPrint='T' and ShortName in ('XSD','RKD')").toInt(), 2);
}

TEST(DemoSetupTest, WrongArgumentsAreRefused)
{
    EXPECT_EQ(runTool({}), 1);
    EXPECT_EQ(runTool({"--other"}), 1);
}
