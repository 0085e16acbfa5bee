// The settlement split's window: amounts typed into its grid, F1 confirms, Esc drops the rows,
// Enter walks the rows round.
#include "forms/AssignJE1Form.h"

#include "../TestBillKind.h"
#include "TestEnv.h"
#include "DateTexts.h"
#include "forms/DataGrid.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

using vmtest::DbTest;

// Each test runs the settlement dialog on a new, unsaved bill built from the test kind and reads
// the outcome back from that same BillModel. SetUp creates the tables, seeds the payment methods
// and puts 1000 in YJS; the tests then type into the grid's model and end the dialog by key. The
// dialog works on the bill by reference, so rows and header totals can be checked after it closes.
class TFormAssignJE1Test : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        testbill::createTables(env->db());
        for (const auto &[bm, mc, lx] : {std::tuple{"01", "现金", 0}, {"02", "银行", 1}, {"09", "多帐户", 9}})
            env->db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values(?,?,?,'T')", {bm, mc, lx});
        DMForm::ServerNow();
        bill = std::make_unique<BillModel>(testbill::kind());
        ASSERT_TRUE(bill->addNew());
        bill->header().setValue(0, "YJS", 1000);
    }
    static void type(QTableView *view, int row, const QString &text)
    {
        const QModelIndex cell = view->model()->index(row, 2);
        view->setCurrentIndex(cell);
        view->model()->setData(cell, text, Qt::EditRole);
    }
    std::unique_ptr<BillModel> bill;
};

TEST_P(TFormAssignJE1Test, TypedAmountsAreConfirmedWithF1)
{
    TFormAssignJE1 dialog(nullptr, *bill, "RKD", "", false);
    EXPECT_EQ(dialog.windowTitle(), "结算金额分配");
    QTableView *view = dialog.findChild<DataGrid *>("DBGridEh1")->view();
    // Three methods were seeded, but 09, with LX 9, is expected to get no row; 02 is the second.
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->data(view->model()->index(1, 1)).toString(), "银行");
    type(view, 0, "600");
    type(view, 1, "300");
    EXPECT_EQ(dialog.findChild<QLabel *>("lbXJS")->text(), "900.00");
    EXPECT_EQ(dialog.findChild<QLabel *>("lbWJS")->text(), "100.00");
    type(view, 1, "400");
    // 600 + 400 uses up the 1000, and a remainder of zero shows as empty text, not as "0.00".
    EXPECT_EQ(dialog.findChild<QLabel *>("lbWJS")->text(), "");
    // Enter from the last row goes back to the first.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_F1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(bill->settlements().rowCount(), 2);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "XJS").toDouble(), 1000);
}

TEST_P(TFormAssignJE1Test, EscapeLeavesTheBillWithoutRows)
{
    TFormAssignJE1 dialog(nullptr, *bill, "RKD", "", false);
    type(dialog.findChild<DataGrid *>("DBGridEh1")->view(), 0, "600");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(bill->settlements().rowCount(), 0);
    // The typed 600 must be undone in the header as well: WJS is the full 1000 again and XJS is 0.
    EXPECT_DOUBLE_EQ(bill->header().value(0, "WJS").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "XJS").toDouble(), 0);
}

VM_INSTANTIATE_DB_TEST(TFormAssignJE1Test);
