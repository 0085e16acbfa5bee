// The journal windows: a search fills the rows under their columns; the sales journal's two
// settlement boxes exclude each other, the purchase journal's do not.
#include "TestEnv.h"

#include "DataModule.h"
#include "forms/TFormCX_LSZ.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

// Opens the same window class once for each of two journal kinds and compares how they behave. The
// database gets one purchase: a product class, a product, a bill header and a bill line, linked by
// their codes and the bill id. The purchase window searches through tbHZ and must find that line,
// while the sales window is checked only for its boxes and its settlement list.
class TFormCX_LSZTest : public vmtest::DbTest {};

TEST_P(TFormCX_LSZTest, SearchAndSettlementBoxes)
{
    env->dm().WorkDate = QDate(2024, 6, 1);
    Db::Connection &d = env->db();
    d.exec("insert into BM_YPLB(BM,MC,CC,QY_FLAG) values('01','西药',0,'T')");
    d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('Y1','阿莫西林','01','T')");
    // The bill falls on the working date set above, and its id R1 ties it to the line below.
    d.exec("insert into RKD_ZB(ID,RQ,BMBM,SH) values('R1','2024-06-01 10:00:00','01','T')");
    d.exec("insert into RKD_MX(ID,NB,YPBM,SL,DJ,JE) values('R1',1,'Y1',10,5,50)");

    TFormCX_LSZ purchase(Journals::Kind::Purchase);
    EXPECT_EQ(purchase.windowTitle(), "药品采购流水帐");
    // The SE field exists in the result of a purchase journal too, but it is not shown there.
    EXPECT_FALSE(purchase.result().field("SE")->visible);
    purchase.tbHZ->trigger();
    ASSERT_EQ(purchase.result().rowCount(), 1);
    EXPECT_EQ(purchase.result().value(0, "DJLX").toString(), "采购入库单");
    purchase.CheckBox1->click();
    purchase.CheckBox2->click();
    EXPECT_TRUE(purchase.CheckBox1->isChecked());

    TFormCX_LSZ sales(Journals::Kind::Sales);
    EXPECT_EQ(sales.ComboBox_JSFS->itemData(0).toString(), "%");
    sales.CheckBox1->click();
    // Ticking the second box has to untick the first, whereas the same two clicks above left the
    // purchase window's first box ticked.
    sales.CheckBox2->click();
    EXPECT_FALSE(sales.CheckBox1->isChecked());
    EXPECT_TRUE(sales.CheckBox2->isChecked());
}

VM_INSTANTIATE_DB_TEST(TFormCX_LSZTest);
