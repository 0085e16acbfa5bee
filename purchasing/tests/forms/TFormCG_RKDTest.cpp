// The purchase receipt window: lines typed into its grid and scanned into its barcode box, the
// GSP chain rule at the box, audit and un-audit through its buttons, and the printed receipt.
#include "forms/CG_RKDForm.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using vmtest::DbTest;

// Drives the purchase receipt window as a user would, through its buttons, grid cells and barcode
// box, and then checks the bill's model, the stock and supplier tables, the recorded prompts and
// the printed PDF. SetUp seeds one supplier and two drugs whose prices make the totals easy to
// follow; typeCell() and scan() are the two ways a test enters lines. A bill has to be open before
// either is used, by the add button or by openNumber(). Both drugs' prices feed the expected
// amounts, so changing one means working out the totals again.
class TFormCG_RKDTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches the environment.
        if (IsSkipped())
            return;
        TFormDM &dm = env->dm();
        dm.SessionOperator.Department = "01";
        dm.GlobalSettings.PriceDecimals = 2;
        dm.GlobalSettings.QuantityDecimals = 2;
        dm.GlobalSettings.JSFS = "01";
        dm.GlobalSettings.DWJC = "康宁大药房";
        // A new bill starts with this supplier; the first test reads it back from Edit_DWBM.
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        // Without it the success message that the first test expects after the audit is not
        // certain to appear.
        dm.AuditSuccessPrompt = true;
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        // The warehouse belongs to department 01, the same one the operator is given above.
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY',1,0,0,0,0,0,'T')");
        // Y001 enters a bill at its GZJ of 2.5, and Y003, whose GZJ is 0, at its JJ of 3; the
        // expected amounts rest on these two prices.
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,JLDW,MJSL,CB_FLAG,YXQX,JJ,GZJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','盒',10,'A',720,2,2.5,3,4,3.5,'T'),"
                  "('Y003','6901234567816','阿莫西林颗粒','0.125g*12袋','AMXLKL','盒',0,'M',0,3,0,4,5,4.5,'T')");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行',1,'T')");
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','库管岗','T')");
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // Types into the grid's cell of `field` on the current line, as the user does.
    static void typeCell(TFormCG_RKD &form, const QString &field, const QVariant &text)
    {
        DataGrid *grid = form.lineGrid();
        const int column = grid->gridLayout().indexOfField(field);
        // ASSERT leaves only this helper, not the test that called it, and it needs a function
        // returning void.
        ASSERT_GE(column, 0) << field.toStdString();
        QTableView *view = grid->view();
        // The current row may be -1 when no line is chosen; the text then goes into the first
        // line.
        const QModelIndex cell = view->model()->index(qMax(0, form.model().lines().currentRow()), column);
        view->setCurrentIndex(cell);
        // Writes through the view's model with EditRole, the way a cell editor hands over its
        // text.
        view->model()->setData(cell, text, Qt::EditRole);
    }
    static void scan(TFormCG_RKD &form, const QString &text)
    {
        auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
        box->setText(text);
        // Return is what submits the box; setting the text alone enters nothing.
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_P(TFormCG_RKDTest, LinesTypedAndScannedAreAuditedAndUnauditedThroughTheButtons)
{
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_DWBM")->text(), "G01");

    // Typed in lower case, the JP value AMXLJN still finds Y001.
    typeCell(form, "YPBM", "amxljn");
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
    typeCell(form, "SCPH", "B1");
    // Counted from today, so the expiry date still lies in the future whenever the test runs.
    typeCell(form, "YXQZ", QDateTime(QDate::currentDate().addYears(2), QTime()));
    typeCell(form, "SL", "10");
    scan(form, "6901234567816");
    // The scan adds a second line and leaves the typed one as it is.
    ASSERT_EQ(m.lines().rowCount(), 2);
    EXPECT_EQ(m.lines().value(1, "YPBM").toString(), "Y003");
    // A plus sign with a number gives the quantity of the line just scanned: 4 at 3 makes 12.
    scan(form, "+4");
    EXPECT_DOUBLE_EQ(m.lines().value(1, "JE").toDouble(), 12);
    // 10 at 2.5 is 25, and with the 12 of the second line the footer shows 37.00.
    EXPECT_EQ(form.lineGrid()->footerText(form.lineGrid()->gridLayout().indexOfField("JE")), "37.00");

    auto *ok = form.findChild<QPushButton *>("btOK");
    auto *notOk = form.findChild<QPushButton *>("btNotOK");
    // A click on a disabled button does nothing, so the state is checked first.
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(notOk->isEnabled());
    EXPECT_FALSE(form.findChild<QLineEdit *>("Edit_Codebar")->isEnabled());
    // The audit books both lines into stock, 10 + 4 = 14, and the bill's 37 onto the supplier's
    // YINFYE.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 14);
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(), 37);

    // Nothing is entered into an audited bill.
    scan(form, "6901234567892");
    EXPECT_EQ(m.lines().rowCount(), 2);

    notOk->click();
    EXPECT_FALSE(m.isAudited());
    EXPECT_EQ(prompter().last(), "取消审核成功！");
    // Un-auditing must take back both bookings, the stock and the supplier's balance.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(), 0);
    EXPECT_TRUE(ok->isEnabled());
}

TEST_P(TFormCG_RKDTest, WithGspCheckTheBarcodeBoxRefusesADrugOfNoAcceptance)
{
    env->dm().GlobalSettings.GspCheck = true;
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    // This barcode belongs to a known drug, Y001, so the refusal comes from the GSP rule and not
    // from a failed lookup.
    scan(form, "6901234567892");
    EXPECT_EQ(prompter().last(),
              "根据GSP要求，必须先验收才能入库！\r正确的操作方法是：点击[参考]，选择相应的[采购验收单]。");
    // The refused drug must leave no trace in the bill's first line.
    EXPECT_EQ(form.model().lines().value(0, "YPBM").toString(), "");
}

TEST_P(TFormCG_RKDTest, ThePrintedReceiptShowsItsLinesTotalsAndTheAmountInCapitals)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The PDF can only be read back with this tool, so the test is skipped where it is missing.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TFormCG_RKD form;
    BillModel &m = form.model();
    ASSERT_TRUE(m.openNumber("R240305000101"));
    PurchaseReceipt *receipt = &form.receipt();
    typeCell(form, "YPBM", "Y001");
    m.lines().edit(0, "SCPH", "B2403");
    m.lines().edit(0, "SL", 10);
    // typeCell() writes to the current line, so the appended line has to become current; otherwise
    // Y003 would replace Y001.
    m.appendLine();
    typeCell(form, "YPBM", "Y003");
    m.lines().edit(1, "SL", 2);
    const QString pdf = env->folder() + "/receipt.pdf";
    QString error;
    ASSERT_TRUE(receipt->printToPdf(pdf, &error)) << error.toStdString() << prompter().last().toStdString();

    QProcess p;
    // The final dash sends the text to standard output, where it is read below.
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("采购入库单")) << text.toStdString();
    EXPECT_TRUE(text.contains("华东医药"));
    EXPECT_TRUE(text.contains("阿莫西林胶囊"));
    EXPECT_TRUE(text.contains("阿莫西林颗粒"));
    EXPECT_TRUE(text.contains("B2403"));
    EXPECT_TRUE(text.contains("31.00")) << "the total of 25 and 6";
    // The total of 31 has no fraction, so the capitals end in 元整.
    EXPECT_TRUE(text.contains("叁拾壹元整")) << text.toStdString();
    EXPECT_TRUE(text.contains(m.billId()));
}

VM_INSTANTIATE_DB_TEST(TFormCG_RKDTest);
