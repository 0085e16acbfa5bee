// The purchase report windows: a run through the tool bar, the grouping's titles and period, the
// chart of the result without its totals row, hidden cost columns and the price analysis.
#include "forms/PurchaseReportForms.h"

#include "MainMenuTable.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/ChartForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace {

// Runs the purchase report windows against one small day of seeded bills: SetUp writes two
// receipts, one return and one stock row, and the tests compare what the windows work out of them
// with sums done by hand. A test builds its window, picks a grouping through choose(), runs the
// report through runOn() and reads the rows from result() and the columns through column().
// Settings and the working date live in env->dm(), which the windows read, so a test sets them
// before the step that depends on them. Changing a seeded amount changes the expected totals of
// several tests at once.
class PurchaseReportFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // The base SetUp can return without an environment, and the lines below would then
        // dereference null.
        if (!env)
            return;
        Db::Connection &d = env->db();
        // The drug list must hold Y1 and Y3 alone: the price analysis counts two drugs and expects
        // Y1 first.
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,GG,LB,LSJ,QY_FLAG) values('Y1','阿莫西林','0.25g','01',9.5,'T'),"
               "('Y3','板蓝根','10g','02',3,'T')");
        d.exec("insert into RKD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,SH) values"
               "('R1','2024-06-01 09:15:00','01','总部','G1','甲公司','T'),('R3','2024-06-01 10:00:00','01','总部','G2','乙公司','T')");
        // Supplier G1 gets 11.10 from R1, and G2 gets 8.04 + 1.05 = 9.09 from R3. Y1 stands in
        // both receipts, so grouping by supplier and grouping by drug give different sums.
        d.exec("insert into RKD_MX(ID,NB,YPBM,YPMC,SL,DJ,JE,SE,HJ,CKBM) values('R1',1,'Y1','阿莫西林',10,1.11,11.10,1.44,12.54,'0101'),"
               "('R3',1,'Y3','板蓝根',4,2.01,8.04,1.05,9.09,'0101'),('R3',2,'Y1','阿莫西林',1,1.05,1.05,0.14,1.19,'0101')");
        d.exec("insert into THD_ZB(ID,RQ,BMBM,DWBM,DWMC,SH) values('T1','2024-06-01 17:00:00','01','G1','甲公司','T')");
        // The return takes 2.22 off supplier G1, leaving 11.10 - 2.22 = 8.88; the reports' grand
        // total is therefore 8.88 + 9.09 = 17.97.
        d.exec("insert into THD_MX(ID,XH,NB,YPBM,SL,JE,SE,HJ) values('T1',1,1,'Y1',2,2.22,0.29,2.51)");
        d.exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KYSL) values('01','0101','Y1','B1',7)");
    }
    // Sets both ends of the period to the same day and presses the tool bar's run action. The
    // default day is the one that all seeded bills carry.
    static void runOn(ReportWindow &w, const QDate &day = QDate(2024, 6, 1))
    {
        w.DateTimePicker1->setDate(day);
        w.DateTimePicker2->setDate(day);
        w.tbHZ->trigger();
    }
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is emitted by hand to make the window react. A text that is not in the list gives index -1.
    static void choose(QComboBox *combo, const QString &text)
    {
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex());
    }
    // Looks the column up by field name; null means that the grid has no such column at all, which
    // is different from a column with visible set to false.
    static const GridColumn *column(ReportWindow &w, const QString &field)
    {
        const int c = w.DBGridEh1->gridLayout().indexOfField(field);
        return c < 0 ? nullptr : &w.DBGridEh1->gridLayout().column(c);
    }
};

TEST_P(PurchaseReportFormsTest, GroupingTitlesAndARunThroughTheToolBar)
{
    TFormCG101 w;
    EXPECT_EQ(w.windowTitle(), "采购开单汇总表");
    // Date grouping by default: the code column is titled with it and the name column hidden.
    EXPECT_EQ(w.ComboBox1->currentText(), "日期");
    EXPECT_EQ(column(w, "BM")->title, "日期");
    EXPECT_FALSE(column(w, "MC")->visible);
    runOn(w);
    // One row for the single date and one for the totals.
    ASSERT_EQ(w.result().rowCount(), 2);
    EXPECT_EQ(w.result().value(0, "BM").toString(), "2024-06-01");
    EXPECT_EQ(w.result().value(1, "BM").toString(), "合计");
    EXPECT_DOUBLE_EQ(w.result().value(1, "SRJE").toDouble(), 17.97);
    // Checked again after the run, because filling the grid must not bring the hidden name column
    // back.
    EXPECT_FALSE(column(w, "MC")->visible);

    // Another grouping retitles both columns and empties the result.
    choose(w.ComboBox1, "供货商");
    EXPECT_EQ(column(w, "BM")->title, "供货商编码");
    EXPECT_EQ(column(w, "MC")->title, "供货商名称");
    EXPECT_TRUE(column(w, "MC")->visible);
    EXPECT_EQ(w.result().rowCount(), 0);

    // 年月 moves the period to 上旬 of the working date.
    env->dm().WorkDate = QDate(2024, 6, 18);
    // The working date was changed after the window was built, so the period has to be worked out
    // when the grouping is chosen. The 18th lies outside 上旬, yet the period becomes the 1st to the
    // 10th of that month.
    choose(w.ComboBox1, "年月");
    EXPECT_EQ(w.ComboBox_sd->currentText(), "上旬");
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2024, 6, 1));
    EXPECT_EQ(w.DateTimePicker2->date(), QDate(2024, 6, 10));
}

TEST_P(PurchaseReportFormsTest, TheChartDrawsTheRowsWithoutTheTotals)
{
    TFormCG101 w;
    choose(w.ComboBox1, "供货商");
    runOn(w);
    // Two suppliers and the totals row; the chart below must leave the last one out.
    ASSERT_EQ(w.result().rowCount(), 3);
    bool shown = false;
    // The chart opens as a modal dialog, so the trigger() below does not return until it closes.
    // The zero timer fires inside the dialog's own event loop and does the checking there.
    QTimer::singleShot(0, [&] {
        auto *chart = qobject_cast<TFormChart *>(QApplication::activeModalWidget());
        ASSERT_NE(chart, nullptr);
        // An assertion in the lambda leaves only the lambda, and a lambda that never ran would
        // fail nothing, so the flag is checked after the dialog has closed.
        shown = true;
        EXPECT_EQ(chart->windowTitle(), "采购开单情况分析");
        // The default value column is chosen and drawn at once, by supplier name.
        EXPECT_EQ(chart->choices()[size_t(chart->valueButtons->checkedId())].field, "SRJE");
        ASSERT_EQ(chart->shown().size(), 2u);
        EXPECT_EQ(chart->shown()[0].label, "甲公司");
        EXPECT_DOUBLE_EQ(chart->shown()[0].value, 8.88);
        EXPECT_DOUBLE_EQ(chart->shown()[1].value, 9.09);
        EXPECT_EQ(chart->chartTitle(), "采购开单情况柱状图");
        // The ids of the kind buttons are the values of ReportChart::Kind.
        chart->kindButtons->button(int(ReportChart::Kind::Pie))->click();
        EXPECT_EQ(chart->chartTitle(), "采购开单情况饼状图");
        // Ends the modal loop, which lets trigger() return to the test.
        chart->reject();
    });
    w.tbChart->trigger();
    EXPECT_TRUE(shown);
    // The report still shows every row.
    EXPECT_EQ(w.result().rowCount(), 3);
}

// A menu item works only when its key is in both the menu table and the window registry, so each
// key is looked up in both before its window is created.
TEST_P(PurchaseReportFormsTest, EveryPurchaseReportOpensFromItsMenuItem)
{
    PurchaseReportWindows::Register();
    const std::pair<const char *, const char *> items[] = {{"CG_DD_HZB", "采购订单汇总表"},
                                                           {"CG_DD_MXB", "采购订单明细表"},
                                                           {"CG_KD_HZB", "采购开单汇总表"},
                                                           {"CG_KD_MXB", "采购开单明细表"},
                                                           {"CG_JJFX", "药品进价分析表"}};
    for (const auto &[item, caption] : items) {
        SCOPED_TRACE(item);
        ASSERT_NE(MainMenuTable::Find(item), nullptr);
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        ASSERT_TRUE(entry && entry->Create);
        // Create hands over a plain pointer; the unique_ptr destroys each window before the next
        // one is made.
        std::unique_ptr<QWidget> w(entry->Create());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
    }
}

TEST_P(PurchaseReportFormsTest, TheShippedTemplatePrintsTheResultWithTheReportsVariables)
{
    PurchaseReportWindows::Register();
    TFormCG101 w;
    choose(w.ComboBox1, "供货商");
    runOn(w);
    const std::optional<Report::Document> document = w.templateDocument();
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->problems.isEmpty()) << document->problems.join("; ").toStdString();
    ASSERT_EQ(document->pageCount(), 1);
    const QString page = document->pages[0].texts().join(' ');
    // The printed period ends at 23:59:59 of the last day, so a one-day run takes in the return of
    // 17:00 too. 8.88 and 17.97 are the net amount of 甲公司 and the grand total.
    for (const char *text : {"采购开单汇总表", "日期范围：2024-06-01 00:00:00 至 2024-06-01 23:59:59", "部门：全部",
                             "汇总方式：供货商", "甲公司", "8.88", "合计", "17.97"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

TEST_P(PurchaseReportFormsTest, CostColumnsAreHiddenWithoutTheRight)
{
    // Set before the window is built, since the columns are checked before any run.
    env->dm().GlobalSettings.CostsHidden = true;
    TFormCG102 w;
    // The cost column is left out of the layout altogether, not merely made invisible.
    EXPECT_EQ(column(w, "RKJE"), nullptr);
    EXPECT_NE(column(w, "RKSL"), nullptr);
    EXPECT_EQ(w.DBGridEh1->toolTip(), "双击－显示药品图例(片)");
    runOn(w);
    // The rows carry the amounts; the grid does not show them.
    EXPECT_EQ(w.result().rowCount(), 3);
    // Two drugs and then the totals row, whose label has two spaces inside, unlike the 合计 of the
    // summary report.
    EXPECT_EQ(w.result().value(2, "YPMC").toString(), "合  计");
    const QAbstractItemModel *shown = w.DBGridEh1->gridLayout().tableModel();
    // Goes through the headings as well, so that an amount column under some other field name is
    // also caught.
    for (int c = 0; c < shown->columnCount(); ++c)
        EXPECT_FALSE(shown->headerData(c, Qt::Horizontal).toString().contains("金额"));
}

TEST_P(PurchaseReportFormsTest, PriceAnalysisOfTheChosenDrug)
{
    env->dm().WorkDate = QDate(2024, 6, 18);
    TFormCG103 w;
    // The period starts on 1 January of the working date's year.
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2024, 1, 1));
    ASSERT_EQ(w.drugs().rowCount(), 2);
    w.drugs().setCurrentRow(0);
    // 9.5 is the LSJ of Y1, which shows that the box follows the current row of the drug list.
    EXPECT_EQ(w.Edit_LSJ->text().toDouble(), 9.5);
    w.DateTimePicker2->setDate(QDate(2024, 6, 30));
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 2);
    // R3 comes before R1: it is the later of the two, 10:00 against 09:15, and also the cheaper,
    // 1.05 against 1.11.
    EXPECT_EQ(w.result().value(0, "ID").toString(), "R3");
    EXPECT_EQ(w.result().value(1, "ID").toString(), "R1");
    const int sl = w.DBGridEh1->gridLayout().indexOfField("SL");
    // The footer is not the sum of the rows: they received 10 + 1 = 11, while 7 is the KYSL of the
    // stock row for Y1.
    EXPECT_EQ(w.DBGridEh1->footerText(sl).toDouble(), 7);

    // Typing narrows the drug list.
    w.Edit_FilterContent->setText("板");
    // The handler is called directly, so the check does not rest on which signal setText emits.
    // Only 板蓝根 contains the typed character.
    w.Edit_FilterContentChange();
    ASSERT_EQ(w.drugs().rowCount(), 1);
    EXPECT_EQ(w.drugs().value(0, "BM").toString(), "Y3");
}

} // namespace

// The TEST_P bodies above run only for the parameters that this instantiation supplies.
VM_INSTANTIATE_DB_TEST(PurchaseReportFormsTest);
