// The return to a supplier window: a quantity typed into its grid spread over the batches, codes
// scanned into its barcode box, audit and un-audit through its buttons with the supplier's
// receivable shown, the review's re-check panel, its hot keys and the printed return.
#include "forms/CG_THDForm.h"

#include "MD5.h"
#include "ReceiptTestBase.h"
#include "SignOffAnswer.h"
#include "forms/DataGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// Fixture for the return window. The stock consists of two batches of one article that differ in
// expiry, quantity and cost, and the sums expected in the tests follow from them.
class TFormCG_THDTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        // XYTS, 30 here, is what a new return offers in ComboBox_SKQX.
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,XYTS,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY',1,30,0,0,0,0,0,'T')");
        // The article can be reached by its code or by its JP letters. Its ID, 8123456, is also
        // how the trace code scanned below begins.
        db().exec("insert into BM_YP(BM,ID,TM,MC,GG,JP,JLDW,MJSL,CB_FLAG,YXQX,JJ,GZJ,QY_FLAG) values"
                  "('Y001','8123456','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','盒',10,'A',720,2.2,0,'T')");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行',1,'T')");
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','库管岗','T')");
        // B2 is inserted first although B1 expires a year earlier, so insertion order cannot
        // explain a spread that starts with B1. Together they hold 12 pieces: 8 at 3.00 and 4 at
        // 2.00.
        for (const auto &[batch, quantity, cost, year] : {std::tuple{"B2", 8, 3.0, 2028}, std::tuple{"B1", 4, 2.0, 2027}})
            db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ) "
                      "values('01','0101','主仓库','Y001',?,720,?,?,?,?,?)",
                      {batch, QDateTime(QDate(year, 1, 1), QTime()), quantity, quantity, quantity * cost, cost});
    }
    // Sets the cell through the view's model, as a finished edit would. An ASSERT failing here
    // returns to the caller, which goes on.
    static void typeCell(TFormCG_THD &form, const QString &field, const QVariant &text)
    {
        DataGrid *grid = form.lineGrid();
        const int column = grid->gridLayout().indexOfField(field);
        ASSERT_GE(column, 0) << field.toStdString();
        QTableView *view = grid->view();
        const QModelIndex cell = view->model()->index(qMax(0, form.model().lines().currentRow()), column);
        view->setCurrentIndex(cell);
        view->model()->setData(cell, text, Qt::EditRole);
    }
    // Presses a real Return key in the box, so the widget's own key handling sends the signal.
    static void scan(TFormCG_THD &form, const QString &text)
    {
        auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_P(TFormCG_THDTest, ATypedQuantityIsSpreadAndTheAuditRaisesTheShownReceivable)
{
    TFormCG_THD form;
    EXPECT_EQ(form.windowTitle(), "采购退货单");
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_DWBM")->text(), "G01");
    EXPECT_EQ(form.findChild<QComboBox *>("ComboBox_SKQX")->currentText(), "30");

    // Typed in lower case, while JP is stored in capitals.
    typeCell(form, "YPBM", "amxljn");
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
    // One typed quantity becomes two lines: B1 gives all its 4 and B2 the remaining 6. The amount
    // is 4 x 2.00 + 6 x 3.00 = 26.00.
    typeCell(form, "SL", "10");
    ASSERT_EQ(m.lines().rowCount(), 2);
    EXPECT_EQ(m.lines().value(0, "SCPH").toString(), "B1");
    EXPECT_EQ(m.lines().value(1, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(m.lines().value(1, "SL").toDouble(), 6);
    EXPECT_EQ(form.lineGrid()->footerText(form.lineGrid()->gridLayout().indexOfField("JE")), "26.00");

    // A code scanned twice is refused at the barcode box too.
    scan(form, "81234567890123456789");
    ASSERT_EQ(m.traceCodes().rowCount(), 1) << prompter().last().toStdString();
    scan(form, "81234567890123456789");
    EXPECT_EQ(prompter().last(), "该电子监管码重复(已扫过)！");
    // Takes away the line the scan added, so that the audit below deals with the 10 typed pieces
    // alone.
    m.removeLine(m.lines().rowCount() - 1);

    auto *ok = form.findChild<QPushButton *>("btOK");
    auto *notOk = form.findChild<QPushButton *>("btNotOK");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    // 12 in stock less the 10 returned leaves 2.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 2);
    // The supplier's balance starts at 0 and rises by the amount of the return; the window must
    // show the same figure without being reopened.
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='G01'").toDouble(), 26);
    EXPECT_EQ(form.findChild<QLineEdit *>("stYINSYE")->text(), "26.00");
    EXPECT_FALSE(form.findChild<QLineEdit *>("Edit_Codebar")->isEnabled());

    // Un-auditing puts the 10 pieces back, and the receivable box goes blank instead of showing a
    // zero.
    notOk->click();
    EXPECT_FALSE(m.isAudited());
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 12);
    EXPECT_EQ(form.findChild<QLineEdit *>("stYINSYE")->text(), "");
}

TEST_P(TFormCG_THDTest, TheReviewShowsTheRecheckPanelAndAuditsDespiteGspCheck)
{
    // With this setting on, the ordinary window may save a return but not audit it. It stays on
    // for the review further down, whose button must work all the same.
    env->dm().GlobalSettings.GspCheck = true;
    {
        TFormCG_THD form;
        form.findChild<QToolButton *>("tbADD")->click();
        typeCell(form, "YPBM", "Y001");
        ASSERT_TRUE(form.model().save(true)) << prompter().last().toStdString();
        EXPECT_FALSE(form.findChild<QPushButton *>("btOK")->isEnabled()) << "only the review audits";
        EXPECT_FALSE(form.findChild<QWidget *>("Panel_FH")->isVisibleTo(&form));
    }
    // The return just saved is the only one, so no condition is needed.
    const QString id = db().scalar("select ID from THD_ZB").toString();
    TFormCG_THD review;
    // Review mode is set before the return is prepared and opened, so that the title and the
    // re-check panel already follow it when the number is loaded.
    review.model().setReviewMode(true);
    review.prepareReview(id);
    review.model().setNumberText(id);
    ASSERT_TRUE(review.model().openNumber());
    EXPECT_EQ(review.windowTitle(), "采购退货单复核 ( 单号: " + id + " )");
    EXPECT_TRUE(review.findChild<QWidget *>("Panel_FH")->isVisibleTo(&review));
    // 签字: the reviewer of the stock department signs the line with the password; a cancelled
    // sign-off writes nothing.
    db().exec("insert into BM_YG(BM,MC,BMBM,GW,MM,QY_FLAG) values('E03','赵复核','01','复核岗',?,'T')", {MD5::Md5Hex("333")});
    review.model().lines().setCurrentRow(0);
    // The cancelled round runs first, while FHR2 is still empty and a stray write would show.
    for (const char *password : {"", "333"}) {
        SCOPED_TRACE(password);
        vmtest::AnswerSignOff(password);
        review.findChild<QPushButton *>("btSign")->click();
        EXPECT_EQ(review.model().lines().value(0, "FHR2").toString(), *password ? "赵复核" : "");
    }
    // Fills in the conclusion without a line being edited by hand.
    review.findChild<QPushButton *>("btAllPassed")->click();
    EXPECT_EQ(review.model().lines().value(0, "FHJL").toString(), "合格");
    auto *ok = review.findChild<QPushButton *>("btOK");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_TRUE(review.model().isAudited()) << prompter().last().toStdString();
}

TEST_P(TFormCG_THDTest, HotKeysOfTheReturnDeleteALineAndInsertAddsNone)
{
    // Clears the table so that the two keys inserted next are the only ones defined.
    db().exec("delete from GG_KEY_HOT");
    // KEY_VALUE is the key's numeric code, 119 for F8 as KEY_LIST spells out, and RANGE names the
    // bills in which the key works.
    db().exec("insert into GG_KEY_HOT(XH,ITEM,CTRL,ALT,SHIFT,MOD_VALUE,KEY_VALUE,KEY_LIST,RANGE) values"
              "(801,'删行','F','F','F',0,119,'F8','THD,'),(406,'整单折扣','F','F','F',0,118,'F7','THD,')");
    TFormCG_THD form;
    QTest::keyClick(&form, Qt::Key_F8); // nothing open: nothing happens
    form.findChild<QToolButton *>("tbADD")->click();
    typeCell(form, "YPBM", "Y001");
    typeCell(form, "SL", "10");
    ASSERT_EQ(form.model().lines().rowCount(), 2);
    QTest::keyClick(&form, Qt::Key_F8); // the spread leaves the first line current
    EXPECT_EQ(form.model().lines().rowCount(), 1);
    // The B1 line with 4 pieces is gone; the header total must have been recalculated to the 6
    // left on B2.
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "ZSL").toDouble(), 6);

    // The grid takes Insert for nothing; Down on the last line still adds one.
    QTableView *view = form.lineGrid()->view();
    view->setFocus();
    // One line is left, so row 0 is also the last one, which is where Down adds a line.
    view->setCurrentIndex(view->model()->index(0, 1));
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(form.model().lines().rowCount(), 1);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(form.model().lines().rowCount(), 2);
}

TEST_P(TFormCG_THDTest, ThePrintedReturnCarriesItsLinesAndTheAmountDue)
{
    TFormCG_THD form;
    BillModel &m = form.model();
    // The return is opened through the model under a given number, without the add button, and its
    // lines are then typed as usual.
    ASSERT_TRUE(m.openNumber("T240305000101"));
    typeCell(form, "YPBM", "Y001");
    typeCell(form, "SL", "10");
    QStringList problems;
    // Lays the pages out without printing; whatever goes wrong is collected in problems and
    // reported by the next check.
    const Report::Document document = form.purchaseReturn().layout(nullptr, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    ASSERT_GT(document.pageCount(), 0);
    // The first page's texts are joined with spaces, so the searches below do not depend on where
    // an item stands.
    const QString text = document.pages.front().texts().join(' ');
    EXPECT_TRUE(text.contains("采购退货单")) << text.toStdString();
    EXPECT_TRUE(text.contains("华东医药"));
    EXPECT_TRUE(text.contains("B1"));
    // The amount due is the same 26.00 that the spread over B1 and B2 gives.
    EXPECT_TRUE(text.contains("应收：26.00")) << text.toStdString();
}

// Creates the runs of the tests above for the database parameters.
VM_INSTANTIATE_DB_TEST(TFormCG_THDTest);
