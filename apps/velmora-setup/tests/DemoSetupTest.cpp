// The set-up tool that ./run calls: the demo account set for a folder whose catalogue lists none.
#include "TestEnv.h"

#include "AccountSetCatalogue.h"
#include "CodeLookups.h"
#include "DataProtection.h"
#include "DrugTextIndex.h"
#include "FingerprintReader.h"
#include "IniFile.h"
#include "Login.h"
#include "MainWindowState.h"
#include "RetailSale.h"
#include "Rights.h"
#include "ShiftHandover.h"
#include "UserSwitch.h"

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
    QString output;
    ASSERT_EQ(runTool({"--create-demo", home.path()}, QProcessEnvironment::systemEnvironment(), &output), 0);
    EXPECT_TRUE(output.contains("already lists an account set; no demo account set was made")) << output.toStdString();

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
    // The head office and the two own stores.
    EXPECT_EQ(db.scalar("select count(*) from QCKCD_ZB where SH='T'").toInt(), 3);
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
    // Each signature of the first-business approvals has an employee of its post to sign it.
    for (const char *post : {"采购岗", "销售岗", "质管岗", "负责人"})
        EXPECT_GT(db.scalar("select count(*) from BM_YG where QY_FLAG='T' and GW like ?",
                            {QStringLiteral("%%%1%%").arg(QString::fromUtf8(post))})
                      .toInt(),
                  0)
            << post;
    // The bill print formats the print-format dialog lists.
    EXPECT_EQ(db.scalar("select count(*) from GG_PZ where IsPrint='T' and ShortName in ('XSD','RKD')").toInt(), 2);
    // The fixed accounts point at the chart, so the month-end closing finds "本年利润"; a name the
    // chart spells otherwise (其它应付款, the chart has 其他应付款) is left for the accountant.
    const std::pair<const char *, const char *> fixed[] = {
        {"本年利润", "3131"}, {"现金", "1001"}, {"主营业务收入", "5101"}, {"库存商品", "1243"}, {"其它应付款", ""}};
    for (const auto &[name, code] : fixed)
        EXPECT_EQ(db.scalar("select KMBM from GG_KM where KMMC=?", {QString::fromUtf8(name)}).toString().trimmed(),
                  QString::fromUtf8(code))
            << name;
}

// A first look as a store would have it: the counter charges the shelf price (tax included), the
// cashier who takes over a shift can sell and hand the session to the next user, and every
// employee keeps the items open to every operator.
TEST(DemoSetupTest, TheCounterChargesTheShelfPriceAndTheCashierWhoTakesOverSellsAndSwitchesUser)
{
    QTemporaryDir home;
    ASSERT_EQ(runTool({"--create-demo", home.path()}), 0);
    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(home.path(), prompter);
    Login login(dm);
    ASSERT_TRUE(login.create());
    ASSERT_EQ(login.login(0, "admin", "581"), Login::Outcome::Accepted) << prompter->last().toStdString();
    Db::Connection &db = dm.MainConnection;
    EXPECT_EQ(dm.GlobalSettings.RT, 13);
    RetailSale::RegisterStarterTemplate();

    // One sale as the administrator, one as the cashier after the handover: each drug's amount
    // due is its shelf price.
    const Db::Rows drugs = db.select("select Y.BM, Y.TM, Y.LSJ from BM_YP Y where exists(select 1 from KC_KCDTB K "
                                     "where K.YPBM=Y.BM and K.KCSL>10) and Y.LSJ>0 order by Y.BM");
    ASSERT_GE(drugs.size(), 2u);
    const auto sellAtTheShelfPrice = [&](const Db::Row &drug) {
        BillModel model(RetailSale::Kind());
        RetailSale::Services services;
        services.takePayment = [](RetailSale &r) {
            BillRowSet &h = r.model().header();
            return h.edit(0, "SK", h.value(0, "YJS"));
        };
        auto *retail = new RetailSale(model, {}, services);
        RowSetModel departments; // as the screen fills its department list: the administrator takes the first
        DMForm::OpenDepartments(departments, false, true);
        ASSERT_TRUE(retail->newBill()) << prompter->last().toStdString();
        for (int scan = 0; scan < 2; ++scan)
            ASSERT_EQ(retail->sale().barcodeEntered(drug.text("TM")), SalesOutbound::BoxResult::Drug)
                << prompter->last().toStdString();
        const QString id = model.billId();
        EXPECT_DOUBLE_EQ(model.header().value(0, "YJS").toDouble(), 2 * drug.number("LSJ")) << drug.text("BM").toStdString();
        ASSERT_TRUE(retail->commit()) << prompter->last().toStdString();
        const Db::Row bill = db.first("select * from XSD_ZB where ID=?", {id});
        EXPECT_DOUBLE_EQ(bill.number("YJS"), 2 * drug.number("LSJ"));
        EXPECT_EQ(bill.text("SH"), "T");
    };
    sellAtTheShelfPrice(drugs[0]);

    ShiftHandover handover(db, ShiftHandoverPlace::Counter);
    handover.chooseSuccessor("010201"); // 王营业员, 销售岗 and 结算岗
    prompter->answer(PromptButton::Yes);
    ASSERT_TRUE(handover.confirm("")) << prompter->last().toStdString();
    handover.handOverSession();
    const TSessionOperator &s = dm.SessionOperator;
    ASSERT_EQ(s.Name, "王营业员");
    for (const char *item : {"FZ_XS", "FZ_TH", "FZ_JB", "FZ_HY", "XT_ReLogin", "XT_ChangeZT", "XT_ChangePass",
                             "Help_About", "XS_XSD"})
        EXPECT_TRUE(MainWindowState::HandlerAllowed(s, dm.GlobalSettings, item)) << item;
    for (const char *item : {"XT_QX", "ZL_YPZL", "CG_RKD"})
        EXPECT_FALSE(MainWindowState::HandlerAllowed(s, dm.GlobalSettings, item)) << item;
    EXPECT_TRUE(RightsList(s.QX_CD).contains("QT_JB"));
    sellAtTheShelfPrice(drugs[1]);

    UserSwitch next(dm);
    EXPECT_EQ(next.confirm("ZDZ", ""), UserSwitch::Outcome::Accepted) << prompter->last().toStdString();
    EXPECT_EQ(s.Name, "张店长");
    EXPECT_TRUE(MainWindowState::HandlerAllowed(s, dm.GlobalSettings, "XT_QX"));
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

// The demo machine has no fingerprint reader: the demo chooses the simulated one, and every
// enabled employee's finger is registered on it, so the reader recognises it at attendance.
TEST(DemoSetupTest, TheDemoEmployeesAreRegisteredOnTheSimulatedFingerprintReader)
{
    QTemporaryDir home;
    ASSERT_EQ(runTool({"--create-demo", home.path()}), 0);
    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(home.path(), prompter);
    EXPECT_EQ(dm.DefaultIni->ReadString("Public", "Fingerprint"), "设备(1)");
    EXPECT_TRUE(dm.DefaultIni->ReadBool("Public", "FingerprintSimulator"));
    AccountSetCatalogue::open(dm);
    Login login(dm);
    ASSERT_TRUE(login.create());
    ASSERT_EQ(login.login(0, "admin", "581"), Login::Outcome::Accepted) << prompter->last().toStdString();
    const Db::Rows employees = dm.MainConnection.select("select BM,Fingerprint from BM_YG where QY_FLAG='T'");
    ASSERT_FALSE(employees.empty());
    const auto reader = FingerprintReaderLibrary::inFolder(VM_FINGERPRINT_SIMULATORS);
    FingerprintCapture::Events quiet;
    quiet.progress = [](const QString &) {};
    quiet.closeAfter = [](int) {};
    for (const Db::Row &e : employees) {
        SCOPED_TRACE(e.text("BM").toStdString());
        EXPECT_EQ(e.text("Fingerprint").size(), 512);
        FingerprintCapture finger(*reader, QByteArray(4, '\0'), home.filePath("finger.bmp"));
        EXPECT_TRUE(finger.verify(e.text("Fingerprint"), quiet));
    }
    dm.MainConnection.close();
}
