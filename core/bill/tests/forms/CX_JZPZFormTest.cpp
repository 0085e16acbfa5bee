// The voucher view and the settlement history windows.
#include "forms/CX_JSLCForm.h"
#include "forms/CX_JZPZForm.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QComboBox>
#include <QTableView>

using vmtest::DbTest;

class TFormCX_JZPZTest : public DbTest {};

TEST_P(TFormCX_JZPZTest, SwitchingVouchersChangesTheLinesAndTheirSums)
{
    // Both vouchers carry the same PZH, 记-3, so the number alone matches two headers and the
    // dialog has to offer a choice.
    env->db().exec("insert into JZPZ_ZB(ID,PZH) values('V1','记-3'),('V2','记-3')");
    env->db().exec("insert into JZPZ_MX(ID,XH,ZY,JFJE,DFJE) values('V1',1,'应收',100,0),('V1',2,'收入',0,100),"
                   "('V2',1,'成本',60.5,0),('V2',2,'库存',0,60.5)");
    TFormCX_JZPZ dialog(nullptr, "记-3");
    auto *choice = dialog.findChild<QComboBox *>("cbPZ");
    ASSERT_EQ(choice->count(), 2);
    DataGrid *grid = dialog.grid();
    const int zy = grid->gridLayout().indexOfField("ZY");
    const int jf = grid->gridLayout().indexOfField("JFJE");
    EXPECT_EQ(grid->footerText(zy), "合  计");
    EXPECT_EQ(grid->footerText(jf), "100.00");
    // Choosing the second entry reloads the lines and the sums together: V2 has JFJE 60.5 + 0,
    // shown with two decimals as 60.50.
    choice->setCurrentIndex(1);
    EXPECT_EQ(dialog.lines().value(0, "ZY").toString(), "成本");
    EXPECT_EQ(grid->footerText(jf), "60.50");

    // An empty number matches nothing, so the dialog opens with no choice and no lines instead of
    // listing every voucher.
    TFormCX_JZPZ none(nullptr, "");
    EXPECT_EQ(none.findChild<QComboBox *>("cbPZ")->count(), 0);
    EXPECT_EQ(none.lines().rowCount(), 0);
}

TEST_P(TFormCX_JZPZTest, TheHistoryListsTheBillsOwnPartAndTheTotal)
{
    MapRowSet header;
    header.appendRow();
    header.setValue(0, "ID", "X1");
    header.setValue(0, "RQ", "2026-03-10 09:00:00");
    header.setValue(0, "XJS", 300);
    TFormCX_JSLC dialog(nullptr, "XSD", header);
    EXPECT_EQ(dialog.windowTitle(), "结算历程");
    QAbstractItemModel *m = dialog.findChild<DataGrid *>("DBGridEh1")->view()->model();
    // The database holds no settlement rows for X1, so the two rows are the part paid on the bill
    // itself, XJS 300 from the header, and the total, which is therefore 300 too.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(dialog.rows().value(1, "LX").toString(), "合  计");
    EXPECT_DOUBLE_EQ(dialog.rows().value(1, "JE").toDouble(), 300);
}

VM_INSTANTIATE_DB_TEST(TFormCX_JZPZTest);
