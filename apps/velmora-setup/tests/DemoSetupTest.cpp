// The set-up tool that ./run calls: the demo account set for a folder whose catalogue lists none.
#include "TestEnv.h"

#include "AccountSetCatalogue.h"
#include "Attendance.h"
#include "Books.h"
#include "CodeLookups.h"
#include "DataProtection.h"
#include "Decimal.h"
#include "DrugTextIndex.h"
#include "FingerprintReader.h"
#include "GoLive.h"
#include "IniFile.h"
#include "Login.h"
#include "MainWindowState.h"
#include "Payroll.h"
#include "PeriodClosing.h"
#include "PurchaseOrder.h"
#include "RetailSale.h"
#include "Rights.h"
#include "ShiftHandover.h"
#include "Statements.h"
#include "UserSwitch.h"
#include "VoucherGeneration.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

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

// One retail sale of two of `drug`, paid at once in the demo's default settlement method: its
// amount due is the shelf price.
void sellAtTheShelfPrice(Db::Connection &db, ScriptedPrompter &prompter, const Db::Row &drug)
{
    BillModel model(RetailSale::Kind());
    RetailSale::Services services;
    services.takePayment = [](RetailSale &r) {
        BillRowSet &h = r.model().header();
        return h.edit(0, "SK", h.value(0, "YJS"));
    };
    auto *retail = new RetailSale(model, {}, services);
    RowSetModel departments; // as the screen fills its department list: the administrator takes the first
    DMForm::OpenDepartments(departments, false, true);
    ASSERT_TRUE(retail->newBill()) << prompter.last().toStdString();
    for (int scan = 0; scan < 2; ++scan)
        ASSERT_EQ(retail->sale().barcodeEntered(drug.text("TM")), SalesOutbound::BoxResult::Drug)
            << prompter.last().toStdString();
    const QString id = model.billId();
    EXPECT_DOUBLE_EQ(model.header().value(0, "YJS").toDouble(), 2 * drug.number("LSJ")) << drug.text("BM").toStdString();
    ASSERT_TRUE(retail->commit()) << prompter.last().toStdString();
    const Db::Row bill = db.first("select * from XSD_ZB where ID=?", {id});
    EXPECT_DOUBLE_EQ(bill.number("YJS"), 2 * drug.number("LSJ"));
    EXPECT_EQ(bill.text("SH"), "T");
}

// A new user's month on a demo account set: it goes live, a sale at the counter, the demo's
// purchase receipt, a payroll month accrued and paid in cash; then every kind is generated. Each
// voucher line has its account, the trial balance balances, and after the month's closing so does
// the balance sheet.
void expectBalancedBooks(TFormDM &dm, ScriptedPrompter &prompter)
{
    Db::Connection &db = dm.MainConnection;
    const QDate today = dm.WorkDate;
    GoLive live(dm);
    live.setYear(today.year());
    live.setMonth(today.month());
    prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(live.switchState()) << prompter.last().toStdString();

    RetailSale::RegisterStarterTemplate();
    const Db::Row drug = db.first("select Y.BM, Y.TM, Y.LSJ from BM_YP Y where exists(select 1 from KC_KCDTB K "
                                  "where K.YPBM=Y.BM and K.KCSL>10) and Y.LSJ>0 order by Y.BM");
    ASSERT_GT(drug.count(), 0);
    ASSERT_NO_FATAL_FAILURE(sellAtTheShelfPrice(db, prompter, drug));
    ASSERT_EQ(db.scalar("select count(*) from RKD_ZB where SH='T'").toInt(), 1);

    Payroll::PaySheet sheet(db);
    ASSERT_TRUE(sheet.load(QString::number(today.year()), QString::number(today.month())));
    const std::pair<const char *, const QString &> staff[] = {{"010101", Payroll::kAdministration},
                                                             {"010201", Payroll::kSelling}};
    for (const auto &[code, kind] : staff) {
        Payroll::Line *l = sheet.addLine();
        ASSERT_NE(l, nullptr);
        (*l)["BM"] = QString::fromLatin1(code);
        (*l)["MC"] = db.scalar("select MC from BM_YG where BM=?", {QString::fromLatin1(code)});
        (*l)["F1"] = 4200.0;
        (*l)["F2"] = 300.0;
        (*l)["K1"] = 150.0;
        (*l)["FYLX"] = kind;
    }
    sheet.compute(false);
    ASSERT_TRUE(sheet.audit()) << prompter.last().toStdString();
    ASSERT_TRUE(sheet.makeAccrual()) << prompter.last().toStdString();
    const std::vector<Payroll::PaymentAccount> accounts = Payroll::PaymentAccounts(db);
    ASSERT_FALSE(accounts.empty());
    ASSERT_TRUE(sheet.makePayment(&accounts.front())) << prompter.last().toStdString();

    prompter.clear();
    VoucherGeneration::MakeVouchers make(db);
    make.tickAll(true);
    ASSERT_TRUE(make.generate());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.last().toStdString();
    EXPECT_GE(db.scalar("select count(*) from JZPZ_ZB where DJLX in ('XSD','RKD')").toInt(), 3)
        << "the sale's two vouchers and the receipt's";
    EXPECT_EQ(db.scalar("select count(*) from JZPZ_MX where KMBM is null or KMBM=''").toInt(), 0);
    for (const Db::Row &v : db.select("select ID,sum(JFJE) as JF,sum(DFJE) as DF from JZPZ_MX group by ID"))
        EXPECT_EQ(Decimal::fromVariant(v.value("JF")).rounded(2), Decimal::fromVariant(v.value("DF")).rounded(2))
            << v.text("ID").toStdString();

    const QDate first(today.year(), today.month(), 1);
    const std::vector<Books::TrialRow> trial = Books::TrialBalance(first, first.addMonths(1).addDays(-1));
    ASSERT_FALSE(trial.empty());
    const Books::TrialRow &total = trial.back();
    ASSERT_EQ(total.code, "99999");
    EXPECT_GT(total.bqJf, Decimal());
    EXPECT_EQ(total.bqJf, total.bqDf);
    EXPECT_EQ(total.qmJf, total.qmDf);

    PeriodClosing::Request closing;
    closing.month = {today.year(), today.month()};
    closing.word = QString::fromUtf8("记");
    closing.summary = PeriodClosing::DefaultSummary(today.month());
    closing.operatorCode = dm.SessionOperator.Code;
    closing.operatorName = dm.SessionOperator.Name;
    closing.profitAccount = PeriodClosing::ProfitAccountCode(db);
    ASSERT_FALSE(closing.profitAccount.isEmpty());
    EXPECT_GT(PeriodClosing::Close(db, closing), 0);
    std::vector<Statements::SheetRow> sheetRows = Statements::LoadSheetDefinition(db);
    ASSERT_EQ(Statements::ComputeSheet(sheetRows, closing.month.last()), QString());
    Decimal assets, claims;
    for (const Statements::SheetRow &r : sheetRows) {
        if (r.left.caption == QString::fromUtf8("资产总计"))
            assets = r.left.ye;
        if (r.right.caption == QString::fromUtf8("负债及所有者权益总计"))
            claims = r.right.ye;
    }
    EXPECT_NE(assets, Decimal()) << "the sheet holds the month";
    EXPECT_EQ(assets, claims);
}

// Logs the administrator into the first account set of the program folder `dm` was made on.
void logInAsAdmin(TFormDM &dm, const ScriptedPrompter &prompter)
{
    Login login(dm);
    ASSERT_TRUE(login.create());
    ASSERT_EQ(login.login(0, "admin", "581"), Login::Outcome::Accepted) << prompter.last().toStdString();
}

// A fresh program folder with the demo account set, the administrator logged in.
struct DemoOpened {
    QTemporaryDir home;
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    std::optional<TFormDM> dm;
    void open()
    {
        ASSERT_EQ(runTool({"--create-demo", home.path()}), 0);
        dm.emplace(home.path(), prompter);
        ASSERT_NO_FATAL_FAILURE(logInAsAdmin(*dm, *prompter));
    }
};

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
    // Every fixed account points at the chart, at its own level: vouchers made from bills, payroll
    // and the month-end closing find their accounts (the chart spells 其它应付款 as 其他应付款).
    const std::pair<const char *, const char *> fixed[] = {
        {"本年利润", "3131"},        {"现金", "1001"},           {"主营业务收入", "5101"}, {"商品销售收入", "5101001"},
        {"库存商品", "1243"},        {"其它应付款", "2181"},     {"组装费用", "2181001"},  {"增值税", "2171001"},
        {"销项税额", "2171001002"},  {"管理人员工资", "5502002"}, {"个人所得税", "2171002"}};
    for (const auto &[name, code] : fixed)
        EXPECT_EQ(db.scalar("select KMBM from GG_KM where KMMC=?", {QString::fromUtf8(name)}).toString().trimmed(),
                  QString::fromUtf8(code))
            << name;
    EXPECT_EQ(db.scalar("select count(*) from GG_KM where KMBM is null or KMBM=''").toInt(), 0);
    // Every settlement method but the one of several methods posts to an account of the chart.
    EXPECT_EQ(db.scalar("select count(*) from BM_JSFS J where J.LX<>9 and not exists(select 1 from BM_KM K where K.BM=J.KMBM)")
                  .toInt(),
              0);
}

// A first look as a store would have it: the counter charges the shelf price (tax included), the
// cashier who takes over a shift can sell and hand the session to the next user, and every
// employee keeps the items open to every operator.
TEST(DemoSetupTest, TheCounterChargesTheShelfPriceAndTheCashierWhoTakesOverSellsAndSwitchesUser)
{
    DemoOpened demo;
    ASSERT_NO_FATAL_FAILURE(demo.open());
    TFormDM &dm = *demo.dm;
    auto &prompter = demo.prompter;
    Db::Connection &db = dm.MainConnection;
    EXPECT_EQ(dm.GlobalSettings.RT, 13);
    RetailSale::RegisterStarterTemplate();

    // One sale as the administrator, one as the cashier after the handover: each drug's amount
    // due is its shelf price.
    const Db::Rows drugs = db.select("select Y.BM, Y.TM, Y.LSJ from BM_YP Y where exists(select 1 from KC_KCDTB K "
                                     "where K.YPBM=Y.BM and K.KCSL>10) and Y.LSJ>0 order by Y.BM");
    ASSERT_GE(drugs.size(), 2u);
    sellAtTheShelfPrice(db, *prompter, drugs[0]);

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
    sellAtTheShelfPrice(db, *prompter, drugs[1]);

    UserSwitch next(dm);
    EXPECT_EQ(next.confirm("ZDZ", ""), UserSwitch::Outcome::Accepted) << prompter->last().toStdString();
    EXPECT_EQ(s.Name, "张店长");
    EXPECT_TRUE(MainWindowState::HandlerAllowed(s, dm.GlobalSettings, "XT_QX"));
}

TEST(DemoSetupTest, TheDemoBooksBalanceAfterTheVouchersOfAMonthAreGenerated)
{
    DemoOpened demo;
    ASSERT_NO_FATAL_FAILURE(demo.open());
    TFormDM &dm = *demo.dm;
    auto &prompter = demo.prompter;
    expectBalancedBooks(dm, *prompter);
}

// The demo drugs carry real business scopes, and the demo suppliers sell them: the demo's order
// from the maker of patent medicines holds its patent medicines; a new order from it takes another
// patent medicine and refuses a chemical drug in the scope's words.
TEST(DemoSetupTest, TheDemoDrugsCarryTheScopesTheirSuppliersSell)
{
    DemoOpened demo;
    ASSERT_NO_FATAL_FAILURE(demo.open());
    TFormDM &dm = *demo.dm;
    auto &prompter = demo.prompter;
    Db::Connection &db = dm.MainConnection;
    EXPECT_EQ(db.scalar("select count(*) from BM_YP where JYFL is null or JYFL not in (select MC from BM_JYFW)").toInt(), 0);
    for (const Db::Row &scope : db.select("select distinct JYFL from BM_YP"))
        EXPECT_GT(db.scalar("select count(*) from BM_WLDW where DWLX='1' and JYFW like ?", {"%" + scope.text("JYFL") + "%"}).toInt(), 0)
            << scope.text("JYFL").toStdString();

    const Db::Row order = db.first("select ID,SH from DHD_ZB where DWBM='1020001'");
    ASSERT_GT(order.count(), 0);
    EXPECT_EQ(order.text("SH"), "T");
    EXPECT_EQ(db.scalar("select count(*) from DHD_MX M join BM_YP Y on Y.BM=M.YPBM where M.ID=? and Y.JYFL=?",
                        {order.text("ID"), QString::fromUtf8("中成药")})
                  .toInt(),
              3);

    BillModel bill(PurchaseOrder::Kind());
    new PurchaseOrder(bill);
    ASSERT_TRUE(bill.addNew()) << prompter->last().toStdString();
    bill.header().edit(0, "DWBM", "1020001");
    const QString chemical = db.scalar("select min(BM) from BM_YP where JYFL=?", {QString::fromUtf8("化学药制剂")}).toString();
    const QString patent = db.scalar("select max(BM) from BM_YP where JYFL=?", {QString::fromUtf8("中成药")}).toString();
    bill.lines().edit(0, "YPBM", chemical);
    EXPECT_EQ(prompter->last(), QString::fromUtf8("该药品不属于当前供货商的经营范围！"));
    EXPECT_TRUE(bill.lines().value(0, "YPBM").toString().isEmpty());
    prompter->clear();
    bill.lines().edit(0, "YPBM", patent);
    EXPECT_EQ(bill.lines().value(0, "YPBM").toString(), patent) << prompter->last().toStdString();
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
    expectBalancedBooks(dm, *prompter);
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
    ASSERT_NO_FATAL_FAILURE(logInAsAdmin(dm, *prompter));
    // A shift to sign against, so the demo's first signing is not refused for want of one.
    EXPECT_EQ(Attendance::Shifts(dm.MainConnection).size(), 1u);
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
