// The transfer report windows: their menu items and templates, the two department and warehouse
// pairs, the money columns of a franchise department, the line report's look-ups and footer, and
// the shipped templates with the reports' variables.
#include "forms/TransferReportForms.h"

#include "PrintFormats.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

// Holds a single transfer, T1, from warehouse 0101 of department 01 to warehouse 0201 of
// department 02, with one line each of drugs A and B. The tests read it through the different
// reports, so its numbers recur in all the expectations on totals.
class TransferReportFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('A','甲','01','T'),('B','乙','01','T')");
        d.exec("delete from BM_BM");
        // Department 02 has the type 加盟, which is what takes the cost columns away from its
        // operators.
        d.exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('01','总部','总部','T'),('02','加盟店','加盟','T')");
        d.exec("delete from BM_CK");
        d.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0102','副仓库','01','T')");
        d.exec("delete from BM_SCCJ");
        d.exec("insert into BM_SCCJ(BM,MC,JP) values('C1','厂甲','CJ')");
        // The bill is dated at 20:00, so a run from 2024-06-01 to 2024-06-01 finds it only if the
        // period covers the whole last day.
        d.exec("insert into DBD_ZB(ID,RQ,SH,QR,YS,DCBMBM,DCCKBM,DRBMBM,DRCKBM,DCBMMC,DRBMMC) values"
               "('T1','2024-06-01 20:00:00','T','T','T','01','0101','02','0201','总部','加盟店')");
        // In both lines the amount is cost plus difference: 10 = 9 + 1 and 4 = 4 + 0.
        d.exec("insert into DBD_MX(ID,NB,YPBM,YPMC,SCCJ,SL,JE,DBCB,DBCE) values"
               "('T1',1,'A','甲','厂甲',3,10,9,1),('T1',2,'B','乙','厂乙',2,4,4,0)");
        TransferReportWindows::Register();
    }
    static void runOn(ReportWindow &w)
    {
        w.DateTimePicker1->setDate(QDate(2024, 6, 1));
        w.DateTimePicker2->setDate(QDate(2024, 6, 1));
        w.tbHZ->trigger();
    }
    // A column counts as shown only if the grid has it, the grid's layout shows it and the
    // result's field is visible too. The test for c >= 0 has to stay first, since a missing field
    // gives a negative index that must not reach column().
    static bool shown(ReportWindow &w, const QString &field)
    {
        const int c = w.DBGridEh1->gridLayout().indexOfField(field);
        return c >= 0 && w.DBGridEh1->gridLayout().column(c).visible && w.result().field(field)->visible;
    }
};

TEST_P(TransferReportFormsTest, EachReportHasItsMenuItemTemplateAndButtons)
{
    // The flag lines marks the two line reports; only these have tbBL and the box for a bill
    // number.
    const struct {
        const char *item, *caption, *key;
        bool lines;
    } cases[] = {{"KC_DCHZB", "调出药品汇总表", "KC106", false},
                 {"KC_DCMXB", "调出药品明细表", "KC107", true},
                 {"KC_DRHZB", "调入药品汇总表", "KC108", false},
                 {"KC_DRMXB", "调入药品明细表", "KC109", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_FALSE(PrintFormats::starterTemplate(PrintFormats::Family::Report, c.key).isEmpty());
        const TWindowEntry *entry = WindowRegistry::instance().find(c.item);
        ASSERT_TRUE(entry && entry->Create);
        // The test owns the window the entry creates, so each one is gone before the next is
        // opened.
        std::unique_ptr<QWidget> widget(entry->Create());
        auto *w = qobject_cast<TransferReportWindow *>(widget.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_NE(w->tbPrintFormat, nullptr);
        EXPECT_EQ(w->tbBL != nullptr, c.lines);
        EXPECT_EQ(w->Edit_ID != nullptr, c.lines);
        EXPECT_EQ(w->tbTJ, nullptr);
        EXPECT_EQ(w->DBLookupComboboxEh_BM, nullptr);
    }
}

TEST_P(TransferReportFormsTest, EachDepartmentListHasItsWarehouses)
{
    TFormKc106 w;
    // The same steps run for the sending and the receiving pair, since each warehouse list must
    // follow its own department only.
    for (auto [department, warehouse] : {std::pair{w.DBLookupComboboxEh_DCBM, w.DBLookupComboboxEh_DCCK},
                                         std::pair{w.DBLookupComboboxEh_DRBM, w.DBLookupComboboxEh_DRCK}}) {
        EXPECT_EQ(ReportWindow::codeOf(department), "%");
        EXPECT_FALSE(warehouse->isEnabled());
        EXPECT_EQ(warehouse->currentText(), "全部");
        department->setCurrentIndex(department->findData("01"));
        EXPECT_TRUE(warehouse->isEnabled());
        // Three entries: 全部 and the two warehouses of department 01.
        EXPECT_EQ(warehouse->count(), 3);
        EXPECT_EQ(ReportWindow::codeOf(warehouse), "%");
        warehouse->setCurrentIndex(warehouse->findData("0102"));
        // Going back to all departments must also drop the warehouse chosen before. If 0102 stayed
        // behind the disabled box, the report would go on filtering by a choice the user can no
        // longer change.
        department->setCurrentIndex(department->findData("%"));
        EXPECT_FALSE(warehouse->isEnabled());
        EXPECT_EQ(ReportWindow::codeOf(warehouse), "%");
    }
}

TEST_P(TransferReportFormsTest, AFranchiseDepartmentSeesTheAmountButNotTheCost)
{
    // Two separate rules meet here. The franchise department keeps the amounts and loses the cost;
    // an operator without the right to see costs loses both, even in department 01; only the last
    // case shows everything.
    const struct {
        const char *department;
        bool costsHidden, amount, cost;
    } cases[] = {{"02", false, true, false}, {"01", true, false, false}, {"01", false, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.department) + (c.costsHidden ? " without costs" : ""));
        env->dm().SessionOperator.Department = c.department;
        env->dm().GlobalSettings.CostsHidden = c.costsHidden;
        // Built after the session is set, so the columns are right from the start for this
        // operator.
        TFormKc106 w;
        // The first pass checks the window as opened, the second after a run, because filling the
        // result must not bring hidden columns back.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(shown(w, "DBJE"), c.amount);
            EXPECT_EQ(shown(w, "DBDJ"), c.amount);
            EXPECT_EQ(shown(w, "DBCB"), c.cost);
            EXPECT_EQ(shown(w, "DBCE"), c.cost);
            runOn(w);
        }
        // The totals row and one row for each of the two drugs.
        EXPECT_EQ(w.result().rowCount(), 3);
    }
}

TEST_P(TransferReportFormsTest, TheLineReportFiltersByWhatTheLookUpsFound)
{
    TFormKc107 w;
    runOn(w);
    // Unlike the summary, the line report has no totals row among its rows; the total stands in
    // the footer, which also counts the lines.
    EXPECT_EQ(w.result().rowCount(), 2);
    EXPECT_EQ(w.DBGridEh1->gridLayout().column(w.DBGridEh1->gridLayout().indexOfField("ID")).footerText,
              "合计(记录:2)");
    // A manufacturer code typed without leaving the box has no name yet and does not filter.
    w.Edit_SCCJ->setText("C1");
    runOn(w);
    EXPECT_EQ(w.result().rowCount(), 2);
    // Called directly in place of leaving the box. It looks up the name for C1, and the next run
    // filters by that name, which only the line of drug A carries.
    w.Edit_SCCJExit();
    EXPECT_EQ(w.stSCCJ->text(), "厂甲");
    runOn(w);
    ASSERT_EQ(w.result().rowCount(), 1);
    EXPECT_EQ(w.result().value(0, "YPBM").toString(), "A");

    // The name is cleared along with the code, because it is the name that filters; left standing,
    // it would still hold back drug B.
    w.Edit_SCCJ->clear();
    w.stSCCJ->clear();
    // The box takes a name as well as a code: 乙 is replaced by its code B and the name goes to the
    // label beside it.
    w.Edit_YPBM->setText("乙");
    w.Edit_YPBMExit();
    EXPECT_EQ(w.Edit_YPBM->text(), "B");
    EXPECT_EQ(w.stYPMC->text(), "乙");
    runOn(w);
    ASSERT_EQ(w.result().rowCount(), 1);
    EXPECT_EQ(w.result().value(0, "YPBM").toString(), "B");
    EXPECT_EQ(w.result().value(0, "RQ").toDateTime(), QDateTime(QDate(2024, 6, 1), QTime(20, 0)));
}

TEST_P(TransferReportFormsTest, TheShippedTemplatesPrintTheRowsAndTheSides)
{
    TFormKc106 summary;
    TFormKc107 lines;
    TFormKc108 received; // its print-format row comes with the account set
    // The expected numbers follow from the two lines: 14.00 is 10 + 4, 3.33 is the price of drug A
    // as 10 / 3, and 5.00 is the quantity 3 + 2.
    const std::pair<ReportWindow *, QStringList> cases[] = {
        {&summary, {"调出药品汇总表", "日期范围：2024-06-01 至 2024-06-01", "调出部门：全部", "合  计", "14.00", "3.33"}},
        {&lines, {"调出药品明细表", "调入部门：全部", "T1", "厂甲", "合计", "5.00"}},
        {&received, {"调入药品汇总表", "调入部门：全部", "合  计", "14.00"}},
    };
    for (const auto &[w, texts] : cases) {
        runOn(*w);
        const std::optional<Report::Document> document = w->templateDocument();
        ASSERT_TRUE(document.has_value());
        EXPECT_TRUE(document->problems.isEmpty()) << document->problems.join("; ").toStdString();
        // Only the first page is searched, with its texts joined by spaces, so a text is found
        // wherever on that page it is printed.
        const QString page = document->pages[0].texts().join(' ');
        for (const QString &text : texts)
            EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
    }
}

VM_INSTANTIATE_DB_TEST(TransferReportFormsTest);

} // namespace
