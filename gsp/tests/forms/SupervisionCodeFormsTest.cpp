// The supervision-code windows opened through their menu items, with a fake regulator client
// and a fake exchange service.
#include "GspFormsTestBase.h"

#include "FakeHttpServer.h"
#include "IniFile.h"
#include "SupervisionCodeUpload.h"
#include "UrlOpener.h"
#include "forms/DataGrid.h"
#include "forms/GSP_ExportForm.h"
#include "forms/GSP_JgmQueryForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace SU = SupervisionUpload;

namespace {

// Stands in for the regulator's client. The three flags are independent and a test sets them by
// hand; start() only notes its parameter and reports success, so starting never turns isLoggedIn
// to true by itself.
struct FakeClient : SU::RegulatorClient {
    bool isInstalled = true, isLoggedIn = true, isAwaitingLogin = false;
    QStringList started;
    bool installed() override { return isInstalled; }
    bool loggedIn() override { return isLoggedIn; }
    bool awaitingLogin() override { return isAwaitingLogin; }
    bool start(const QString &parameter) override
    {
        started << parameter;
        return true;
    }
};

// Takes every address and reports success, so no test opens a real browser.
struct NoBrowser : UrlOpener {
    QList<QUrl> opened;
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

} // namespace

class SupervisionCodeFormsTest : public GspFormsTest {
protected:
    void SetUp() override
    {
        // The base comes first because it creates env, which everything below uses. Without env
        // there is nothing to prepare and the set-up stops.
        GspFormsTest::SetUp();
        if (!env)
            return;
        // The clean-up button depends on the login name, and the tests that click it need it
        // enabled.
        env->dm().SessionOperator.LoginName = "admin";
        // The regulator's input folder inside the test's own folder, not the home folder.
        env->dm().DefaultIni->WriteString("DrugCode", "ExchangeFolder", env->folder() + "/exchange");
        // The fixture keeps its own pointer, so a test can change the flags after the window is
        // open and the next click sees the new state.
        client = std::make_shared<FakeClient>();
        SU::RegulatorClient::setCurrent(client);
        browser = std::make_shared<NoBrowser>();
        UrlOpener::setCurrent(browser);
        insert("BM_WLDW", "BM,MC,DWBH", {"S1", "华东医药", "REG001"});
    }
    void TearDown() override
    {
        SU::RegulatorClient::setCurrent(nullptr);
        UrlOpener::setCurrent(nullptr);
        GspFormsTest::TearDown();
    }
    // Opens a window the way its menu item does, through the registry. The result is null when the
    // item is unknown, has no Create, or creates a window of another type than W.
    template <typename W>
    std::unique_ptr<W> window(const char *item)
    {
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        if (!entry || !entry->Create)
            return {};
        return std::unique_ptr<W>(qobject_cast<W *>(entry->Create()));
    }
    // Stores an audited sale and one code belonging to it, joined by the bill number. Upload 0
    // marks the code as not yet sent, and the date of 5 March 2024 falls inside the period that
    // the tests start on 1 March.
    void sale(const QString &id, const QString &code)
    {
        insert("XSD_ZB", "ID,RQ,BMBM,BMMC,DWMC,SH", {id, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), "01", "本部", "张三", "T"});
        insert("JG_JGDTB", "DJLX,DJID,UID,CODE,BMBM,YPBM,ZT,SH,SJ,CZY,Upload",
               {"XSD", id, "1", code, "01", "Y1", 2, "T", QDateTime(QDate(2024, 3, 5), QTime(9, 0)), "张三", 0});
    }
    std::shared_ptr<FakeClient> client;
    std::shared_ptr<NoBrowser> browser;
};

TEST_P(SupervisionCodeFormsTest, TheServerAddressDecidesTheButtons)
{
    auto w = window<TFormGSP_Export>("GSP_Export");
    ASSERT_TRUE(w);
    // No address, written as 无 or left empty, disables both actions. This computer allows both;
    // another host allows uploading but not creating the tool, which can only be installed
    // locally.
    const struct {
        const char *address;
        bool create, upload;
    } cases[] = {{"无", false, false}, {"", false, false}, {"localhost(本机)", true, true}, {"exchange.example.org", false, true}};
    for (const auto &c : cases) {
        w->ComboBox_ServerAddr->setEditText(QString::fromUtf8(c.address));
        EXPECT_EQ(w->btCreateTool->isEnabled(), c.create) << c.address;
        EXPECT_EQ(w->btAutoUpload->isEnabled(), c.upload) << c.address;
        EXPECT_EQ(w->spTest->isEnabled(), c.upload) << c.address;
    }
    EXPECT_TRUE(w->btDelete->isEnabled());
    env->dm().SessionOperator.LoginName = "zhang";
    // A new window is opened because the login name was changed after the first one was created.
    EXPECT_FALSE(window<TFormGSP_Export>("GSP_Export")->btDelete->isEnabled());
}

TEST_P(SupervisionCodeFormsTest, AnAuditedSaleIsUploadedOnceAndLeavesTheList)
{
    sale("S1", "81000000000000000001");
    sale("S2", "81000000000000000002");
    // The service answers 200 both times and refuses in the body: code 0 with a reason for the
    // bill whose text contains 321_S2, code 1 for the others. So S1 succeeds and S2 fails within
    // one run.
    vmtest::FakeHttpServer exchange([](const vmtest::HttpRequest &req) {
        return req.body.contains("321_S2") ? vmtest::HttpAnswer{200, R"({"code":0,"message":"码不存在"})"}
                                           : vmtest::HttpAnswer{200, R"({"code":1,"message":""})"};
    });
    env->dm().InstallSettings.DrugTraceBase = QString("http://127.0.0.1:%1/api/DrugTrace").arg(exchange.port());
    auto w = window<TFormGSP_Export>("GSP_Export");
    w->DateTimePicker1->setDate(QDate(2024, 3, 1));
    // A disabled button ignores click(), so it is enabled by force to reach the check for a
    // missing summary.
    w->btAutoUpload->setEnabled(true);
    w->btAutoUpload->click();
    EXPECT_EQ(prompter().last(), "请先【汇总】！");

    // The posts reach the fake service through DrugTraceBase; this text only has to name a host
    // other than this computer.
    w->ComboBox_ServerAddr->setEditText("exchange.example");
    w->btSUM->click();
    ASSERT_EQ(w->rows().rowCount(), 2);
    w->btAutoUpload->click();
    EXPECT_EQ(prompter().last(), "上传完成！");
    // Just the refused bill leaves a line; S1 went through and is not mentioned. The refusal of
    // one bill does not stop the run, which still ends with the completion message above.
    EXPECT_EQ(w->Memo1->toPlainText(), "销售出库单[S2]上传出错，原因：码不存在\n");
    // The window is never shown here, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the bar would appear along with its window.
    EXPECT_TRUE(w->ProgressBar1->isVisibleTo(w.get()));
    ASSERT_EQ(w->rows().rowCount(), 1); // listed again, the memo kept
    EXPECT_EQ(w->rows().value(0, "DJID").toString(), "S2");
    EXPECT_EQ(db().scalar("select Upload from JG_JGDTB where DJID='S1'").toInt(), 1);

    // A second run posts only what is left; a silent service stops it and says so.
    env->dm().InstallSettings.DrugTraceBase = "http://127.0.0.1:1/none";
    // Nothing is expected to listen on port 1, so the connection fails. Unlike a refused bill,
    // this ends the run.
    w->btAutoUpload->click();
    // The last two messages in order: first the cause, then the notice that the remaining bills
    // were not sent.
    EXPECT_EQ(prompter().texts().mid(prompter().texts().size() - 2),
              QStringList({"网络不通或<<中国药品电子监管网数据交换平台>>未启动！", "上传已中断，其余单据未上传！"}));
    // The button must come back after an interrupted run as well, so that the upload can be tried
    // again.
    EXPECT_TRUE(w->btAutoUpload->isEnabled());
}

TEST_P(SupervisionCodeFormsTest, OnThisComputerTheClientMustBeInstalledAndLoggedIn)
{
    sale("S1", "81000000000000000001");
    auto w = window<TFormGSP_Export>("GSP_Export");
    w->DateTimePicker1->setDate(QDate(2024, 3, 1));
    w->ComboBox_ServerAddr->setEditText("localhost(本机)");
    w->btSUM->click();
    // Selects interface type 2, the value that start() receives below.
    w->rb2->setChecked(true);

    // Without the client both ways of uploading are refused, and neither tries to start it: the
    // list of starts further down holds a single entry.
    client->isInstalled = false;
    w->btAutoUpload->click();
    EXPECT_EQ(prompter().last(), "请先创建<<中国药品电子监管网数据交换平台>>！");
    w->btHandUpload->click();
    EXPECT_EQ(prompter().last(), "请先创建<<中国药品电子监管网数据交换平台>>！");

    client->isInstalled = true;
    client->isLoggedIn = false;
    w->spTest->click();
    EXPECT_EQ(prompter().last(), "请先登录<<中国药品电子监管网数据交换平台>>！");
    EXPECT_EQ(client->started, QStringList({"2"})); // started with the interface type
    client->isAwaitingLogin = true;                // its login window is up: not started again
    w->btAutoUpload->click();
    EXPECT_EQ(client->started, QStringList({"2"}));
    // None of the refused attempts may mark the code as sent.
    EXPECT_EQ(db().scalar("select Upload from JG_JGDTB where DJID='S1'").toInt(), 0);

    // Installing is refused while it runs.
    w->btCreateTool->click();
    // At this point the client is installed and waiting for its login, though not logged in; that
    // already counts as running.
    EXPECT_EQ(prompter().last(), "请先关闭<<中国药品电子监管网数据交换平台>>！");

    // The hand upload starts it with "0" and writes every listed bill's file.
    client->isLoggedIn = true;
    env->dm().DefaultIni->WriteString("DrugCode", "ExchangeFolder", env->folder() + "/exchange");
    w->btHandUpload->click();
    EXPECT_EQ(client->started.last(), "0");
    EXPECT_TRUE(QFile::exists(env->folder() + "/exchange/INPUT/321_S1.XML"));
    // Writing the file does not take the bill off the list, unlike an accepted automatic upload.
    EXPECT_EQ(w->rows().rowCount(), 1);
}

TEST_P(SupervisionCodeFormsTest, TheCleanUpAsksAndTheSettingsAreKeptOnClosing)
{
    // Old enough and already uploaded, so it meets both conditions named in the question. The
    // empty QTime gives midnight.
    insert("JG_JGDTB", "DJLX,DJID,UID,CODE,SJ,Upload", {"XSD", "S0", "1", "old", QDateTime(QDate(2020, 1, 1), QTime()), 1});
    auto w = window<TFormGSP_Export>("GSP_Export");
    // The answer is set before the click because the question is asked and answered within it. No
    // must leave the row in place, Yes must remove it.
    prompter().answer(PromptButton::No);
    w->btDelete->click();
    EXPECT_EQ(prompter().last(), "您确信要删除三个月前已上传监管码?");
    EXPECT_EQ(db().scalar("select count(*) from JG_JGDTB").toInt(), 1);
    prompter().answer(PromptButton::Yes);
    w->btDelete->click();
    EXPECT_EQ(db().scalar("select count(*) from JG_JGDTB").toInt(), 0);

    w->rb2->setChecked(true);
    w->ComboBox_ServerAddr->setEditText("127.0.0.1(本机)");
    w->close();
    EXPECT_EQ(env->dm().DefaultIni->ReadString("DrugCode", "ServerAddr"), "127.0.0.1(本机)");
    EXPECT_EQ(env->dm().DefaultIni->ReadString("DrugCode", "InterfaceType"), "2");
    // Closing also updates the settings held in memory, not just the ini file.
    EXPECT_EQ(env->dm().GlobalSettings.DrugCodeServerAddr, "127.0.0.1(本机)");
}

TEST_P(SupervisionCodeFormsTest, ACodesTraceListsItsBillsAndOpensNothingWithoutARow)
{
    auto w = window<TFormGSP_JgmQuery>("GSP_JgmQuery");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "电子监管码查询");
    w->tbPrint->trigger(); // before the first query: nothing
    w->tbDC->trigger();
    EXPECT_TRUE(prompter().empty());

    insert("BM_YP", "BM,MC,GG,JXMC,SCCJ", {"Y1", "阿莫西林胶囊", "0.25g*24", "胶囊", "某药厂"});
    const char *code = "81000000000000000001";
    // The three bills are stored out of order, 9, 1 and 5 March, while the expected list runs R1,
    // D1, S1. That shows the trace is sorted by time and not by insertion.
    insert("JG_JGDTB", "DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SJ,CZY",
           {"XSD", "S1", "1", code, "01", "Y1", "P1", 2, QDateTime(QDate(2024, 3, 9), QTime(9, 0)), "李四"});
    insert("JG_JGDTB", "DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SJ,CZY",
           {"RKD", "R1", "1", code, "01", "Y1", "P1", 1, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), "张三"});
    insert("JG_JGDTB", "DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SJ,CZY",
           {"DCD", "D1", "1", code, "99", "Y1", "P1", 2, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), "张三"});
    // Carries a different code, so it must not appear: three rows are expected out of four stored.
    insert("JG_JGDTB", "DJLX,DJID,UID,CODE,ZT,SJ", {"XSD", "S9", "1", "81000000000000000002", 2,
                                                      QDateTime(QDate(2024, 3, 5), QTime(9, 0))});
    type(w->LabeledEdit_CODE, code);
    // Return in the field runs the same query that the toolbar button runs further down.
    QTest::keyClick(w->LabeledEdit_CODE, Qt::Key_Return);
    ASSERT_EQ(w->rows().rowCount(), 3);
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << w->rows().value(r, "LXMC").toString() + "/" + w->rows().value(r, "DJID").toString() + "/"
                     + w->rows().value(r, "BMMC").toString() + "/" + w->rows().value(r, "YPMC").toString();
    // A department that is gone shows its code.
    EXPECT_EQ(shown, QStringList({"采购入库单/R1/总部/阿莫西林胶囊", "调拨单(调出)/D1/99/阿莫西林胶囊",
                                  "销售出库单/S1/总部/阿莫西林胶囊"}));

    // The quotes must be taken as part of the searched text. If they ended the string in the
    // statement, the condition after them would hold for every row and the count would not be 0.
    type(w->LabeledEdit_CODE, "8100' or '1'='1");
    w->tbHZ->trigger();
    EXPECT_EQ(w->rows().rowCount(), 0);
    // With no current row a double click must do nothing, not even show a message.
    w->DBGridEh1DblClick();
    EXPECT_TRUE(prompter().empty());
}

// TEST_P only defines the tests; they run through this instantiation.
VM_INSTANTIATE_DB_TEST(SupervisionCodeFormsTest);
