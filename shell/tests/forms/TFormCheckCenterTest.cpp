// The approval window: lists on opening, opens the chosen bill in review mode, lists again.
#include "TestEnv.h"

#include "DataModule.h"
#include "OpenDJForm.h"
#include "forms/TFormCheckCenter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

class TFormCheckCenterTest : public vmtest::DbTest {};

TEST_P(TFormCheckCenterTest, ReviewsTheChosenBill)
{
    env->dm().WorkDate = QDate(2024, 6, 1);
    env->db().exec("insert into XSD_ZB(ID,RQ,BMBM,SH) values('S1','2024-06-01 18:00:00','01','F'),"
                   "('S2','2023-12-31 09:00:00','01','F')");
    QStringList reviewed;
    OpenDJForm::RegisterBillViewer("XSD", [&](const QString &id, bool review) {
        EXPECT_TRUE(review);
        reviewed << id;
        env->db().exec("update XSD_ZB set SH='T' where ID=?", {id});
    });
    TFormCheckCenter w("XSD", "销售出库复核", "复核[S]");
    EXPECT_EQ(w.windowTitle(), "销售出库复核");
    EXPECT_EQ(w.btCheck->text(), "复核[S]");
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2024, 1, 1));
    EXPECT_EQ(w.DBLookupComboboxEh_BM->currentData().toString(), "%");
    ASSERT_EQ(w.list().rowCount(), 1); // the bill of last year is outside the range
    w.btCheck->click();
    EXPECT_EQ(reviewed, QStringList{"S1"});
    EXPECT_EQ(w.list().rowCount(), 0);
    w.btCheck->click(); // an empty list opens nothing
    EXPECT_EQ(reviewed.size(), 1);
}

VM_INSTANTIATE_DB_TEST(TFormCheckCenterTest);
