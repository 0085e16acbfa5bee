// The near-expiry window: no dates, its menu item and template, the title of a run and the
// colours of the rows while near-expiry is shown.
#include "forms/StockReportForms.h"

#include "PrintFormats.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Stocks one drug in three batches that differ only in batch number and expiry date, so a run is
// told apart by which batches it lists. Against the working date of 2024-06-01, B0 has expired and
// B1 and B2 have not.
class TFormKc002Test : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // Without an environment there is nothing to fill, and the lines below would go through a
        // null pointer.
        if (!env)
            return;
        env->dm().WorkDate = QDate(2024, 6, 1);
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,LB,YXQX,JXQX,QY_FLAG) values('A','甲','01',720,30,'T')");
        d.exec("delete from BM_BM");
        d.exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,KCSL,KCJE,CBJJ) values"
               "('01','0101','主仓库','A','B1','2024-06-20 00:00:00',5,10,2),"
               "('01','0101','主仓库','A','B2','2024-08-10 00:00:00',5,10,2),"
               "('01','0101','主仓库','A','B0','2024-05-01 00:00:00',5,10,2)");
        StockReportWindows::Register();
    }
};

TEST_P(TFormKc002Test, RunsNearExpiryAndExpired)
{
    ASSERT_TRUE(WindowRegistry::instance().contains("KC_XQBJ"));
    EXPECT_FALSE(PrintFormats::starterTemplate(PrintFormats::Family::Report, "KC002").isEmpty());
    TFormKc002 w;
    // Opening the window reads the server's date; the report works from the working date.
    env->dm().WorkDate = QDate(2024, 6, 1);
    EXPECT_TRUE(w.DateTimePicker1->isHidden());
    EXPECT_EQ(w.result().rowCount(), 0);
    // Ninety days from 2024-06-01 reach to 2024-08-30, so B1 (19 days off) and B2 (70 days off)
    // are listed, while B0, expired on 2024-05-01, is not.
    w.Edit_Day->setText("90");
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 2);
    EXPECT_EQ(w.result().value(0, "SCPH").toString(), "B1");
    EXPECT_EQ(w.rowColour(0), StockReports::ExpiryColour::Lime);
    EXPECT_EQ(w.rowColour(1), StockReports::ExpiryColour::Green);

    // The other mode turns the selection round: only the expired B0 remains, and its row carries
    // no colour.
    w.rb2->setChecked(true);
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 1);
    EXPECT_EQ(w.result().value(0, "SCPH").toString(), "B0");
    EXPECT_EQ(w.rowColour(0), StockReports::ExpiryColour::None);
}

VM_INSTANTIATE_DB_TEST(TFormKc002Test);

} // namespace
