// The counter's return window: the menu item opens it on a new return; a sale referenced and one
// of its lines taken back through 审核通过(&T) and the refund split's confirm; the columns the
// screen hides at first.
#include "SalesTestBase.h"

#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/RetailWindows.h"
#include "forms/AssignJE1Form.h"
#include "forms/XS_THD_POSForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Takes goods back at the counter, from opening the window to the stock going up. The seeded sale,
// its batch in stock and the default customer fit together, so a test can reference S1 and commit
// without typing anything else. Modal windows block the calling test, so a timer queued beforehand
// operates them from inside their event loop.
class TFormXS_THD_POSTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
        env->dm().SessionOperator.Code = "0001";
        env->dm().GlobalSettings.DEFAULT_KH = "K01";
        // Same drug, batch and expiry as the sale's line below, so the returned piece lands on
        // this stock row.
        addStock("B1", 4, QDate(2026, 1, 31));
        db().exec("insert into XSD_ZB(ID,RQ,DWBM,DWMC,BMBM,JBRBM,ZDR,SH) values('S1',?,'K01','康民大药房','01','0001','王收银','T')",
                  {QDateTime(QDate(2024, 6, 1), QTime(9, 0))});
        // Two pieces at 4 make 8; taking one back is therefore worth 4.
        db().exec("insert into XSD_MX(ID,XH,NB,YPBM,YPMC,SCPH,YXQX,YXQZ,XS,SL,YJ,YJ_HS,ZK,DJ,DJ_HS,JE,RT,SE,HJ,CBJJ,CB,ZP,DZ,JF) "
                  "values('S1',1,1,'Y001','阿莫西林胶囊','B1',720,?,2,2,4,4,100,4,4,8,0,0,8,2,'A','F','T','T')",
                  {QDateTime(QDate(2026, 1, 31), QTime())});
    }
};

TEST_P(TFormXS_THD_POSTest, TheMenuItemOpensANewReturn)
{
    RetailWindows::Register();
    const TWindowEntry *entry = WindowRegistry::instance().find("FZ_TH");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Kind, TWindowKind::Modal);
    // Answers the question asked when the untouched new return is closed.
    prompter().answer(PromptButton::Yes);
    QString opened;
    // Must be queued before Run(), which does not return until the window closes. The visibility
    // test skips other windows of the same class that may still exist.
    QTimer::singleShot(0, [&opened] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *screen = qobject_cast<TFormXS_THD_POS *>(w); screen && screen->isVisible()) {
                opened = screen->model().billId();
                screen->close();
            }
    });
    entry->Run(nullptr);
    // Stays empty if the timer found no return window, so this checks both the window and its new
    // number.
    EXPECT_FALSE(opened.isEmpty());
}

TEST_P(TFormXS_THD_POSTest, ALineOfAReferencedSaleIsTakenBackThroughTheRefundSplit)
{
    TFormXS_THD_POS form;
    form.show();
    ASSERT_TRUE(form.model().isNew());
    GridLayout &grid = form.lineGrid()->gridLayout();
    for (const char *hidden : {"YPTM", "PZWH", "SCRQ", "YJ_HS", "DJ_HS", "RT", "SE", "HJ", "ZP", "DZ", "JF", "ZKJE", "CBJJ",
                               "XSCB", "XSML", "JS", "SS", "CKBM", "CKMC"})
        EXPECT_FALSE(grid.column(grid.indexOfField(hidden)).visible) << hidden;
    EXPECT_TRUE(grid.column(grid.indexOfField("XS")).visible);
    auto *reference = form.findChild<QToolButton *>("tbCK");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->text(), "参考[&K]");

    // Kept now, because after the commit the form moves on to another return and billId() no
    // longer names this one.
    const QString id = form.model().billId();
    ASSERT_TRUE(form.counter().referenceSale("S1"));
    BillRowSet &lines = form.model().lines();
    ASSERT_EQ(lines.rowCount(), 1); // into the blank first line
    // One of the two pieces comes back, so the refund is 1 × 4 = 4, the amount entered in the
    // split below.
    lines.edit(0, "XS", 1);
    bool confirmed = false;
    QTimer::singleShot(0, [&confirmed] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *split = qobject_cast<TFormAssignJE1 *>(w); split && split->isVisible()) {
                BillRowSet &rows = split->split().rows();
                // The cash row is found by its code, not by its position in the split.
                for (int row = 0; row < rows.rowCount(); ++row)
                    if (rows.value(row, "BM").toString() == "01")
                        split->split().setAmount(row, "4");
                split->btOKClick();
                // True only if the split accepted the amounts and closed.
                confirmed = !split->isVisible();
            }
    });
    auto *commit = form.findChild<QPushButton *>("btOK");
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(commit->text(), "审核通过(&T)");
    commit->click();
    EXPECT_TRUE(confirmed);
    // The prompts are printed on failure, since a refused commit explains itself there.
    EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {id}).toString(), "T") << prompter().texts().join('\n').toStdString();
    // 4 in stock plus the 1 returned.
    EXPECT_DOUBLE_EQ(stock().number("KCSL"), 5);
    EXPECT_NE(form.model().billId(), id);
}

TEST_P(TFormXS_THD_POSTest, WithShelfPricesWithTaxTheGridShowsThePricesWithTax)
{
    // The setting is in force only while the form is built and is put back at once: the columns
    // are settled in the constructor and must not change with it afterwards.
    env->dm().GlobalSettings.SJ_GZFS = "DJ_HS";
    TFormXS_THD_POS form;
    env->dm().GlobalSettings.SJ_GZFS = "DJ";
    GridLayout &grid = form.lineGrid()->gridLayout();
    for (const char *field : {"DJ_HS", "HJ"})
        EXPECT_TRUE(grid.column(grid.indexOfField(field)).visible) << field;
    for (const char *field : {"DJ", "JE"})
        EXPECT_FALSE(grid.column(grid.indexOfField(field)).visible) << field;
}

TEST_P(TFormXS_THD_POSTest, TheGridGrowsByDownOnlyAndNotAtAllWhenLinesComeFromTheSale)
{
    for (const bool fromSaleOnly : {false, true}) {
        env->dm().GlobalSettings.Limit_XSD = fromSaleOnly;
        TFormXS_THD_POS form;
        form.show();
        BillRowSet &lines = form.model().lines();
        // A free return starts with one blank line to type into; one limited to sales starts empty
        // and gets its lines from the reference.
        EXPECT_EQ(lines.rowCount(), fromSaleOnly ? 0 : 1);
        // Each run first gets a line with a drug on it, so both press the keys from a filled last
        // row.
        if (!fromSaleOnly)
            ASSERT_TRUE(form.counter().returns().lookupDrug(0, "Y002", true));
        else
            ASSERT_TRUE(form.counter().referenceSale("S1"));
        const int before = lines.rowCount();
        QTableView *view = form.lineGrid()->view();
        view->setFocus();
        // Down asks for a new line only from the last row, so the cursor is placed there.
        view->setCurrentIndex(view->model()->index(before - 1, 1));
        QTest::keyClick(view, Qt::Key_Insert);
        EXPECT_EQ(lines.rowCount(), before) << fromSaleOnly;
        QTest::keyClick(view, Qt::Key_Down);
        // With one line before, the free return ends with two and the limited one still has one.
        EXPECT_EQ(lines.rowCount(), fromSaleOnly ? before : before + 1) << fromSaleOnly;
    }
}

// TEST_P bodies run only when instantiated; without this line none of the tests above would be
// run.
VM_INSTANTIATE_DB_TEST(TFormXS_THD_POSTest);
