// The sales report windows: every one opens from its menu item, a run through the tool bar with
// the ranking, the day report's single date, the supplier analysis from its supplier list and the
// shipped templates.
#include "forms/SalesReportForms.h"

#include "MainMenuTable.h"
#include "PrintFormats.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/Keyboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <QTableView>

namespace {

// Each test starts from the same small data set: two audited sales and one return on a single day,
// for two drugs of one supplier. The tests build a report window, set its dates, trigger its run
// action and compare the rows of its result set, so the expected numbers below are all derived
// from the seed rows. SetUp fills the tables through the connection of the shared env, and the
// helpers drive any ReportWindow. Tests that need operators, receipts or another session add these
// before they run the window concerned.
class SalesReportFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // Without an env there is no connection to seed, and going on would dereference null.
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("delete from BM_WLDW");
        d.exec("insert into BM_YP(BM,MC,GG,LB,GHSBM,QY_FLAG) values('Y1','阿莫西林','0.25g','01','G1','T'),"
               "('Y3','板蓝根','10g','02','G1','T')");
        d.exec("insert into BM_WLDW(BM,MC,DWLX,QY_FLAG) values('K1','甲药店',2,'T'),('G1','甲公司',1,'T')");
        d.exec("insert into XSD_ZB(ID,RQ,BMBM,DWBM,SH) values('S1','2024-06-01 09:15:00','01','K1','T'),"
               "('S2','2024-06-01 14:15:00','01','K1','T')");
        d.exec("insert into XSD_MX(ID,XH,YPBM,SL,JE,XSCB,XSML) values('S1',1,'Y1',10,12.30,8.10,4.20),"
               "('S2',1,'Y3',3,27.77,5.55,22.22)");
        d.exec("insert into XTD_ZB(ID,RQ,BMBM,DWBM,SH) values('T1','2024-06-01 16:00:00','01','K1','T')");
        // The return is stored with positive figures and the reports subtract it: Y1 nets 10 - 1 =
        // 9 pieces and 12.30 - 1.23 = 11.07, while Y3 stays at 27.77.
        d.exec("insert into XTD_MX(ID,XH,YPBM,SL,JE,XSCB,XSML) values('T1',1,'Y1',1,1.23,0.81,0.42)");
    }
    static void runOn(ReportWindow &w)
    {
        w.DateTimePicker1->setDate(QDate(2024, 6, 1));
        w.DateTimePicker2->setDate(QDate(2024, 6, 1));
        w.tbHZ->trigger();
    }
    // A null field becomes an empty string here, so a totals row without a code shows up as "" in
    // the expected lists.
    static QStringList column(ReportWindow &w, const char *field)
    {
        QStringList out;
        for (int r = 0; r < w.result().rowCount(); ++r)
            out << w.result().value(r, field).toString();
        return out;
    }
};

TEST_P(SalesReportFormsTest, EverySalesReportOpensFromItsMenuItem)
{
    // Registration has to come before the lookups in the loop, which read the shared registry.
    SalesReportWindows::Register();
    const std::pair<const char *, const char *> items[] = {
        {"XS_DD_HZB", "销售订单汇总表"}, {"XS_DD_MXB", "销售订单明细表"}, {"XS_BH_MXB", "销售补货明细表"},
        {"XS_KD_HZB", "销售开单汇总表"}, {"XS_KD_MXB", "销售开单明细表"}, {"XS_KD_RBB", "销售开单日报表"},
        {"XS_GHSXSFX", "供货商销售分析表"}, {"XS_ZX", "滞销药品明细表"}, {"XS_TC", "员工提成明细表"},
        {"XS_SK_MXB", "销售收款明细表"}, {"XS_KLFXB", "销售客流分析表"},
        {"XS_CFMXB", "处方销售明细表"}, {"XS_KD_DP_HZB", "单品销售汇总表"},
        {"XS_KD_DP_FXB", "单品销售分析表"}, {"XS_LXB", "药品销售流向表"}};
    for (const auto &[item, caption] : items) {
        SCOPED_TRACE(item);
        ASSERT_NE(MainMenuTable::Find(item), nullptr);
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        ASSERT_TRUE(entry && entry->Create);
        std::unique_ptr<QWidget> w(entry->Create());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
    }
    // Seven report keys are checked, fewer than the fifteen windows above; EXPECT rather than
    // ASSERT lets one run name every key that lacks a template.
    for (const char *key : {"XS101", "XS102", "XS103", "XS104", "XS108", "XS110", "XS111"})
        EXPECT_FALSE(PrintFormats::starterTemplate(PrintFormats::Family::Report, key).isEmpty()) << key;
}

TEST_P(SalesReportFormsTest, NetSalesByDrugRankedFromTheToolBar)
{
    TFormXS102 w;
    runOn(w);
    // Without a ranking the rows are in code order, the totals row first.
    EXPECT_EQ(column(w, "YPBM"), (QStringList{"", "Y1", "Y3"}));
    EXPECT_EQ(w.result().value(0, "YPMC").toString(), "合  计");
    // 12.30 + 27.77 - 1.23 = 38.84, so the return is taken off the total too.
    EXPECT_DOUBLE_EQ(w.result().value(0, "SXJE").toDouble(), 38.84);
    // 销售金额排行榜 puts Y3 (27.77) before Y1 (11.07), the totals row first.
    w.rankButtons->button(1)->click();
    // The click alone reorders the rows; the report is not run again.
    EXPECT_EQ(column(w, "YPBM"), (QStringList{"", "Y3", "Y1"}));
    // One 不使用排行榜功能, the last choice.
    QStringList captions;
    for (QAbstractButton *b : w.rankButtons->buttons())
        captions << b->text();
    EXPECT_EQ(captions.count("不使用排行榜功能"), 1);
    EXPECT_EQ(captions.last(), "不使用排行榜功能");
    // The rank numbers follow the sorted rows, 1 for Y3 and 2 for Y1, and the totals row has none.
    EXPECT_EQ(column(w, "IsMC"), (QStringList{"", "1", "2"}));
}

TEST_P(SalesReportFormsTest, TheDayReportIsOneDayByHour)
{
    TFormXS108 w;
    // isHidden is used because the window is never shown: isVisible would be false for every
    // control, hidden on purpose or not.
    EXPECT_TRUE(w.DateTimePicker2->isHidden());
    EXPECT_TRUE(w.ComboBox_sd->isHidden());
    w.DateTimePicker1->setDate(QDate(2024, 6, 1));
    w.tbHZ->trigger();
    EXPECT_EQ(w.period().from, "2024-06-01 00:00:00");
    EXPECT_EQ(w.period().to, "2024-06-01 23:59:59");
    // The hours come from 09:15, 14:15 and the return at 16:00; a one-digit hour is padded with a
    // space.
    EXPECT_EQ(column(w, "YYSD"), (QStringList{"合计", "9 点", "14点", "16点"}));
}

TEST_P(SalesReportFormsTest, SupplierAnalysisNeedsASupplier)
{
    TFormXS104 w;
    ASSERT_EQ(w.suppliers().rowCount(), 1);
    w.Edit_FilterContent->setText("无此供货商");
    ASSERT_EQ(w.suppliers().rowCount(), 0);
    // The filter has left no supplier to select, so the run must stop with the prompt and no rows.
    runOn(w);
    EXPECT_EQ(w.result().rowCount(), 0);
    EXPECT_EQ(env->prompter().last(), "请选择供货商！");
    // Clearing the filter brings G1 back, and only then is there a row to make current.
    w.Edit_FilterContent->clear();
    w.suppliers().setCurrentRow(0);
    runOn(w);
    // Both drugs of G1 with their net sales; the totals row first (no ranking chosen keeps code order).
    EXPECT_EQ(column(w, "YPBM"), (QStringList{"", "Y1", "Y3"}));
    EXPECT_DOUBLE_EQ(w.result().value(1, "XSSL").toDouble(), 9);
}

TEST_P(SalesReportFormsTest, CommissionsOfAnOperatorWithoutSeeAllAreHisOwn)
{
    Db::Connection &d = env->db();
    d.exec("update XSD_ZB set JBRBM='E1',JBRMC='张三' where ID='S1'");
    d.exec("update XSD_ZB set JBRBM='E2',JBRMC='李四' where ID='S2'");
    d.exec("update XSD_MX set ZP='F'");
    d.exec("delete from BM_YG where BM in ('E1','E2')");
    // Both employees have the same TCL_JE, so the rate cannot explain E2 coming first; E2 has the
    // larger sale, 27.77 against 12.30.
    d.exec("insert into BM_YG(BM,MC,TCL_JE) values('E1','张三',10),('E2','李四',10)");
    {
        TFormXS107 w;
        runOn(w);
        EXPECT_EQ(column(w, "BM"), (QStringList{"", "E2", "E1"}));
        // The analysis of the current employee; the totals row opens nothing.
        w.result().setCurrentRow(1);
        bool shown = false;
        // The timer is queued before the trigger because the modal dialog blocks there; the lambda
        // runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *a = qobject_cast<TFormCX_TCFX *>(QApplication::activeModalWidget());
            ASSERT_NE(a, nullptr);
            shown = true;
            // The line and the totals row.
            EXPECT_EQ(a->result().rowCount(), 2);
            EXPECT_EQ(a->result().value(1, "ID").toString(), "S2");
            EXPECT_EQ(a->result().value(0, "LX").toString(), "合计");
            // Its tool bar answers its letters: Alt+E is 退出[&E] (a mnemonic clicks a moment later).
            QApplication::setActiveWindow(a);
            EXPECT_TRUE(QTest::qWaitForWindowActive(a));
            QTest::keyClick(a, Qt::Key_E, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([a] { return !a->isVisible(); }, 2000)) << "Alt+E did not close it";
            // Closes the dialog even if Alt+E failed, since otherwise the trigger would not return
            // and the test would hang.
            a->reject();
        });
        w.BitBtn_FX->trigger();
        EXPECT_TRUE(shown);
        // Alt+F in the window is 提成分析[&F]'s.
        w.show();
        QAbstractButton *analysis = DMForm::MnemonicButton(&w, Qt::Key_F);
        ASSERT_NE(analysis, nullptr);
        EXPECT_EQ(qobject_cast<QToolButton *>(analysis)->defaultAction(), w.BitBtn_FX);
    }
    // The data stays as it was and only the session changes, so E2 can be missing only because of
    // the operator. It is set before the second window is created.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.Code = "E1";
    s.QX_BM = "'01'";
    s.QX_QT = "";
    TFormXS107 w;
    runOn(w);
    EXPECT_EQ(column(w, "BM"), (QStringList{"", "E1"}));
}

TEST_P(SalesReportFormsTest, ReceiptsGroupingEmptiesAndRetitles)
{
    Db::Connection &d = env->db();
    d.exec("delete from BM_JSFS");
    d.exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
    // The two name fields differ on purpose, so the name in the result shows which one the rows
    // are grouped by.
    d.exec("update XSD_ZB set JBRMC='张三',ZDR='李四'");
    d.exec("insert into XSD_JS(ID,XH,BM,JSJE) values('S1',1,'01',12.30)");
    TFormXS109 w;
    ASSERT_TRUE(w.RB1->isChecked());
    runOn(w);
    // Here the totals row comes last, unlike in the other reports, so row 0 is a person.
    EXPECT_EQ(column(w, "MC"), (QStringList{"张三", "合计"}));
    w.RB2->click();
    // Changing the grouping drops the old rows, which would otherwise stand under the new label
    // until the next run.
    EXPECT_EQ(w.result().rowCount(), 0);
    EXPECT_EQ(w.result().field("MC")->label, "制单人");
    runOn(w);
    EXPECT_EQ(column(w, "MC"), (QStringList{"李四", "合计"}));
    EXPECT_DOUBLE_EQ(w.result().value(0, "J01").toDouble(), 12.30);
}

VM_INSTANTIATE_DB_TEST(SalesReportFormsTest);

} // namespace

// The fixture's unnamed namespace is closed above, but its names stay visible in this source file.
TEST_P(SalesReportFormsTest, ARankedRunKeepsTheColumnsWidths)
{
    // Ranking sorts the rows; the grid's columns must keep their widths (they fell to 0, which
    // left a ranked report drawn empty).
    TFormXS102 w;
    w.resize(1200, 500);
    w.show();
    QApplication::processEvents();
    QTableView *view = w.DBGridEh1->view();
    const int before = view->columnWidth(0);
    // A starting width of 0 would let the comparisons below pass without proving anything.
    ASSERT_GT(before, 0);
    runOn(w);
    EXPECT_EQ(view->columnWidth(0), before);
    w.rankButtons->button(1)->click();
    EXPECT_EQ(view->columnWidth(0), before);
    // Row 1 follows the totals row; finding Y3 there shows the ranking really took place, so the
    // width check was made on sorted rows.
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), "Y3");
}
