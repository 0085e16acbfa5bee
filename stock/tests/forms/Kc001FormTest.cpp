// The stock-row report windows: their menu items and templates, the summary's tool bar, title,
// footers and on-screen filter, 删除 with its right and question, 同步 without a department, the
// batch detail with the stock-row editor, the detail's price setting, colours and ledger
// drill-down, and the stock limit report with the batches of the current drug.
#include "forms/StockDetailForm.h"
#include "forms/StockDrillDowns.h"
#include "forms/StockLedgerForm.h"
#include "forms/StockLimitsForm.h"
#include "forms/StockReportForms.h"
#include "forms/StockRowEditorForm.h"
#include "forms/StockSummaryForms.h"

#include "GridLayout.h"
#include "PrintFormats.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

namespace {

// Each test starts from the same small stock, seeded in SetUp, presses the actions of a real
// window against the test database, and then reads the grid, the footers, the scripted prompter or
// the table itself. Because the expected totals and row counts are worked out from the seed, a
// change to a seeded row shifts numbers in several tests at once. Windows that run modally are
// driven by zero timers queued before the call that opens them.
class TFormKc001Test : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // The base set-up can come back without an env, and its return does not end this override,
        // so the seeding has to stop here by itself.
        if (!env)
            return;
        // A fixed working date keeps the expiry colours independent of the day the tests run: from
        // here A1 has 19 days left and A2 is 12 days past.
        env->dm().WorkDate = QDate(2024, 6, 1);
        env->dm().GlobalSettings.PriceDecimals = 2;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        // Only A has stock limits, 50 to 100. B has 0 for both, and the limit report is expected
        // to leave it out although it has stock.
        d.exec("insert into BM_YP(BM,MC,LB,PFJ,LSJ,HYJ,CB_FLAG,QY_FLAG,MIN_KC,MAX_KC) values"
               "('A','甲','01',2,3,3,'A','T',50,100),('B','乙','01',1,1,1,'A','T',0,0)");
        d.exec("delete from BM_BM");
        d.exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('01','总部','门店','T'),('02','分店','门店','T')");
        d.exec("delete from BM_CK");
        d.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0201','分仓','02','T')");
        // The rows add up to 15 of A and 4 of B, 19 in all, worth 20 + 10 + 4 = 34. A is split
        // over two departments so that choosing one changes the result, and B0 holds nothing so
        // that exactly one row qualifies for deletion. The table is not cleared first, so the
        // counts of 4 and 3 rely on it starting empty.
        d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,YDSL,JCSL,JRSL,KYSL,KCJE,CBJJ,YXQX,YXQZ) values"
               "('01','0101','主仓库','A','A1',10,0,0,0,10,20,2,720,'2024-06-20 00:00:00'),"
               "('02','0201','分仓','A','A2',5,0,0,0,5,10,2,720,'2024-05-20 00:00:00'),"
               "('01','0101','主仓库','B','B1',4,0,0,0,4,4,1,0,null),"
               "('01','0101','主仓库','B','B0',0,0,0,0,0,0,0,0,null)");
        StockReportWindows::Register();
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // A key missing from the box gives -1, which as current index means no selection.
    static int indexOf(QComboBox *box, const QString &key) { return box->findData(key); }
    // Reads the footer text of the column bound to the field. A field without a column gives an
    // empty string, so the comparison in the test fails instead of the column lookup getting index
    // -1.
    static QString footer(DataGrid *grid, const char *field)
    {
        GridLayout &g = grid->gridLayout();
        const int c = g.indexOfField(field);
        return c < 0 ? QString() : g.column(c).footerText;
    }
    // Signs in a clerk who may see both departments, so that the outcome depends on the rights
    // passed in alone. These are quoted names as in a list, for example "'KCTZ'", and an empty
    // string grants none.
    void clerk(const QString &rights)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = "E1";
        s.QX_BM = "'01','02'";
        s.QX_QT = rights;
    }
};

TEST_P(TFormKc001Test, EveryWindowOpensFromItsMenuItemWithItsTemplate)
{
    for (const char *item : {"KC_KCHZ", "KC_KCMX", "KC_KCBJ"}) {
        // The lookup works only after the registration in SetUp. The entry is asserted before use
        // because the next step calls its factory.
        const TWindowEntry *e = WindowRegistry::instance().find(item);
        ASSERT_TRUE(e && e->Create) << item;
        std::unique_ptr<QWidget> w(e->Create());
        EXPECT_FALSE(w->windowTitle().isEmpty()) << item;
    }
    EXPECT_FALSE(PrintFormats::starterTemplate(PrintFormats::Family::Report, "KC001").isEmpty());
    EXPECT_FALSE(PrintFormats::starterTemplate(PrintFormats::Family::Report, "KC008").isEmpty());
}

TEST_P(TFormKc001Test, TheSummaryRunsFiltersAndTotals)
{
    TFormKc001 w;
    const QList<QAction *> actions = w.ToolBar1->actions();
    // Guards the indexes below, which pin the order of the buttons on the tool bar.
    ASSERT_GE(actions.size(), 6);
    EXPECT_EQ(actions[1], w.tbTZ);
    EXPECT_EQ(actions[2], w.tbBH);
    EXPECT_EQ(actions[3], w.tbSync);
    EXPECT_EQ(actions[4], w.tbDelete);
    // Without the online store's enterprise id there is nothing to push to.
    EXPECT_FALSE(w.tbSync->isVisible());
    EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
    // The window is never shown, so isVisible would be false for every child widget; isHidden
    // tells whether this one was hidden explicitly.
    EXPECT_TRUE(w.DateTimePicker1->isHidden());

    w.tbHZ->trigger();
    EXPECT_EQ(w.title(), "药品库存汇总表");
    ASSERT_EQ(w.result().rowCount(), 2);
    EXPECT_EQ(footer(w.DBGridEh1, "MC"), "共[2]个品种");
    EXPECT_EQ(footer(w.DBGridEh1, "KCSL"), "19");
    // The cost amounts give 20 + 10 + 4 = 34. The retail amount is quantity times LSJ, so 15 * 3 +
    // 4 * 1 = 49.
    EXPECT_DOUBLE_EQ(w.total("KCJE"), 34);
    EXPECT_DOUBLE_EQ(w.total("LSJE"), 49);

    w.ComboBox_FilterItems->setCurrentText("编码");
    // A lower-case b must find code B, so the filter ignores case. It narrows result() itself, and
    // the footer is counted again over the rows left.
    w.Edit_FilterContent->setText("b");
    ASSERT_EQ(w.result().rowCount(), 1);
    EXPECT_EQ(w.result().value(0, "BM").toString(), "B");
    EXPECT_EQ(footer(w.DBGridEh1, "MC"), "共[1]个品种");
    w.Edit_FilterContent->clear();

    w.DBLookupComboboxEh_BM->setCurrentIndex(indexOf(w.DBLookupComboboxEh_BM, "01"));
    w.DBLookupComboboxEh_CK->setCurrentIndex(indexOf(w.DBLookupComboboxEh_CK, "0101"));
    w.tbHZ->trigger();
    EXPECT_EQ(w.title(), "【总部】药品库存汇总表(主仓库)");
    EXPECT_DOUBLE_EQ(w.result().value(0, "KCSL").toDouble(), 10);
    // The starter template prints the rows and the totals.
    const std::optional<Report::Document> doc = w.templateDocument();
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(doc->problems.isEmpty()) << doc->problems.join("; ").toStdString();
    ASSERT_GE(doc->pageCount(), 1);
    // The 24 is the cost amount of warehouse 0101, 20 for A1 plus 4 for B1; the quantity there
    // would be 14.
    EXPECT_TRUE(doc->pages[0].texts().contains("库存合计：24")) << doc->pages[0].texts().join("|").toStdString();
}

TEST_P(TFormKc001Test, DeletingEmptyRowsNeedsTheRightAndTheAnswer)
{
    TFormKc001 w;
    clerk("");
    w.tbDelete->trigger();
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有["));
    EXPECT_EQ(env->db().scalar("select count(*) from KC_KCDTB").toInt(), 4);

    clerk("'KCTZ'");
    // Answers are queued before the trigger, since the question is asked and answered inside that
    // call.
    prompter().answer(PromptButton::No);
    w.tbDelete->trigger();
    EXPECT_EQ(prompter().last(), "您确信要删除库存数量为零的药品吗?");
    EXPECT_EQ(env->db().scalar("select count(*) from KC_KCDTB").toInt(), 4);
    prompter().answer(PromptButton::Yes);
    w.tbDelete->trigger();
    EXPECT_EQ(prompter().last(), "删除成功！");
    // Only B0 has quantity zero, so four rows become three.
    EXPECT_EQ(env->db().scalar("select count(*) from KC_KCDTB").toInt(), 3);

    // The handler is called directly because its action is hidden without an enterprise id.
    w.tbSyncClick();
    EXPECT_EQ(prompter().last(), "请先选择部门！");

    // 补货 opens the list kept in Default.ini and keeps the one open at its close.
    env->dm().DefaultIni->WriteString("XSD", "ID_BHD", "BH1");
    QString opened;
    // Stands in for the sales window: it notes the number it is asked to open and returns another
    // one, so the value read from the ini and the value written back can be told apart.
    StockDrillDowns::InstallSalesWindows({{}, [&opened](QWidget *, const QString &number) {
                                              opened = number;
                                              return QStringLiteral("BH2");
                                          }});
    w.tbBH->trigger();
    // The installed callback refers to a local variable, so it is taken out before that variable
    // goes out of scope.
    StockDrillDowns::InstallSalesWindows({});
    EXPECT_EQ(opened, "BH1");
    EXPECT_EQ(env->dm().DefaultIni->ReadString("XSD", "ID_BHD", QString()), "BH2");
}

TEST_P(TFormKc001Test, TheBatchDetailOpensTheStockRowEditor)
{
    TFormKc001 w;
    // Before a run there is nothing to print, export or drill into.
    w.tbPrint->trigger();
    EXPECT_TRUE(prompter().empty());
    w.tbHZ->trigger();
    w.result().setCurrentRow(0);
    bool shown = false;
    // Triggering PHMX blocks in the dialog's own event loop, so the checks are queued first and
    // run from within that loop. The flag proves that they ran; without it a dialog that never
    // opened would skip them silently.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *detail = qobject_cast<TFormKc004 *>(top); detail && detail->isVisible()) {
                shown = true;
                EXPECT_EQ(detail->windowTitle(), "批号明细(品名:甲)");
                EXPECT_EQ(detail->rows().rowCount(), 2);
                // The editor for the second batch, saved with a corrected quantity.
                detail->rows().setCurrentRow(1);
                // The same pattern one level deeper: the timer must be queued before the double
                // click, which returns only when the editor has closed.
                QTimer::singleShot(0, [] {
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *editor = qobject_cast<TFormKC_KCTZ *>(w); editor && editor->isVisible()) {
                            EXPECT_EQ(editor->windowTitle(), "库存调整[部门:分店][仓库:分仓][品名:甲]");
                            editor->edit("KCSL")->setText("6");
                            // Setting the text from code does not emit editingFinished, so it is
                            // raised by hand to make the amount follow: 6 * 2 = 12.00.
                            editor->edit("KCSL")->editingFinished();
                            EXPECT_EQ(editor->edit("KCJE")->text(), "12.00");
                            editor->BitBtn1->click();
                            editor->BitBtn2->click();
                        }
                });
                detail->DBGridEh1DblClick();
                detail->reject();
            }
    });
    w.PHMX->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompter().last(), "保存成功！");
    // Read back from the table: correcting 5 to 6 must also move the available quantity from 5 to
    // 6 and the amount from 10 to 12.
    const Db::Row row = env->db().first("select KCSL,KYSL,KCJE from KC_KCDTB where SCPH='A2'");
    EXPECT_DOUBLE_EQ(row.number("KCSL"), 6);
    EXPECT_DOUBLE_EQ(row.number("KYSL"), 6);
    EXPECT_DOUBLE_EQ(row.number("KCJE"), 12);

    // Without SEE_CB the editor stays shut; with SEE_CB but without KCTZ the right is named.
    DrugDrillDowns::DrugScope s;
    s.deptCode = "01";
    s.warehouseCode = "0101";
    s.drugCode = "A";
    s.batchPattern = "A1";
    clerk("");
    // The message of the earlier save is dropped, so that an empty prompter afterwards proves the
    // refusal was silent.
    prompter().clear();
    TFormKC_KCTZ::OpenForRow(nullptr, s);
    EXPECT_TRUE(prompter().empty());
    clerk("'SEE_CB'");
    TFormKC_KCTZ::OpenForRow(nullptr, s);
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有["));
}

TEST_P(TFormKc001Test, TheDetailColoursKeepsItsPriceSettingAndOpensTheLedgerOnTheBatch)
{
    {
        TFormKc008 w;
        // Opening the window reads the server's date; the colours count from the working date.
        env->dm().WorkDate = QDate(2024, 6, 1);
        // This is a check for a null pointer: here the action is not created at all, whereas the
        // summary creates it and hides it.
        EXPECT_FALSE(w.tbSync);
        EXPECT_FALSE(w.CheckBox_Price->isChecked());
        // With this choice the empty batch B0 is listed too, which makes four rows.
        w.ComboBox1->setCurrentIndex(0);
        w.tbHZ->trigger();
        ASSERT_EQ(w.result().rowCount(), 4);
        EXPECT_EQ(footer(w.DBGridEh1, "BM"), "合  计");
        // Keyed by batch number so that the checks do not depend on the order of the rows.
        std::map<QString, StockDetail::BatchColour> colours;
        for (int r = 0; r < w.result().rowCount(); ++r)
            colours[w.result().value(r, "SCPH").toString()] = w.rowColour(r);
        EXPECT_EQ(colours["A1"], StockDetail::BatchColour::Lime);
        EXPECT_EQ(colours["A2"], StockDetail::BatchColour::Red);
        EXPECT_EQ(colours["B1"], StockDetail::BatchColour::None);

        // The ledger of the batch in the other department, whatever the report's condition.
        env->db().exec("insert into RKD_ZB(ID,RQ,SH,BMBM,DWMC,JBRMC,ZY) values('R1','2024-05-02 10:00:00','T','02','甲','张三','')");
        env->db().exec("insert into RKD_MX(ID,NB,YPBM,SCPH,CKBM,SL,DJ,JE) values('R1',1,'A','A2','0201',5,2,10)");
        int a2 = 0;
        // The search relies on A2 being among the four rows asserted above.
        while (w.result().value(a2, "SCPH").toString() != "A2")
            ++a2;
        w.result().setCurrentRow(a2);
        w.tbTZ->trigger();
        TFormCX_TZ *ledger = nullptr;
        // The ledger opens without blocking, so it is looked up among the top-level windows after
        // the trigger and deleted by the test.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<TFormCX_TZ *>(top))
                ledger = l;
        ASSERT_TRUE(ledger);
        EXPECT_EQ(ledger->DBLookupComboboxEh_BM->currentData().toString(), "02");
        EXPECT_EQ(ledger->DBLookupComboboxEh_CK->currentData().toString(), "0201");
        EXPECT_EQ(ledger->batches().value(ledger->batches().currentRow(), "SCPH").toString(), "A2");
        delete ledger;

        // Ticked last, just before the block destroys the window, so the second window can only
        // know the setting from where it was stored.
        w.CheckBox_Price->setChecked(true);
    }
    TFormKc008 again;
    EXPECT_TRUE(again.CheckBox_Price->isChecked());
    again.tbHZ->trigger();
    EXPECT_EQ(again.result().rowCount(), 0);
    const std::optional<Report::Document> doc = again.templateDocument();
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(doc->problems.isEmpty()) << doc->problems.join("; ").toStdString();
}

TEST_P(TFormKc001Test, TheLimitReportShowsTheBatchesOfTheCurrentDrug)
{
    env->db().exec("insert into BM_WLDW(BM,MC) values('W1','供货甲')");
    env->db().exec("update KC_KCDTB set DWBM='W1' where SCPH='A1'");
    TFormKc003 w;
    EXPECT_FALSE(w.tbBL);
    EXPECT_FALSE(w.tbPrintFormat);
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 1);
    EXPECT_EQ(w.result().value(0, "YPBM").toString(), "A");
    // The shortage is the lower limit less the stock of both departments: 50 - (10 + 5) = 35.
    EXPECT_DOUBLE_EQ(w.result().value(0, "CYSL").toDouble(), 35);
    EXPECT_EQ(w.batches().rowCount(), 2);

    w.DBLookupComboboxEh_BM->setCurrentIndex(indexOf(w.DBLookupComboboxEh_BM, "01"));
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.result().value(0, "KCSL").toDouble(), 10);
    ASSERT_EQ(w.batches().rowCount(), 1);
    // The name comes from BM_WLDW through the DWBM set on A1 above.
    EXPECT_EQ(w.batches().value(0, "MC").toString(), "供货甲");

    w.RB2->setChecked(true);
    w.tbHZ->trigger();
    EXPECT_EQ(w.result().rowCount(), 0);
    // When the report finds no drug the batch list has to empty as well, not keep the batches of
    // the previous run.
    EXPECT_EQ(w.batches().rowCount(), 0);
}

// Bodies written with TEST_P run only for the parameters of an instantiation, so without this line
// none of the tests above would be executed.
VM_INSTANTIATE_DB_TEST(TFormKc001Test);

} // namespace
