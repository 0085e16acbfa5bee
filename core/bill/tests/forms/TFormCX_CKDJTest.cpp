// The source-bill picker's window: its filters by mode, choosing with Ctrl+Enter, and the
// partner limit remembered for the next time.
#include "forms/TFormCX_CKDJ.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using vmtest::DbTest;

class TFormCX_CKDJTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The work date and both bills are set to today, so the bills lie in the period the dialog
        // shows when it opens.
        env->dm().WorkDate = QDate::currentDate();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        for (const char *id : {"D1", "D2"})
            env->db().exec("insert into DHD_ZB(ID,RQ,SH,BMBM,DWBM) values(?,?,'T','01',?)",
                           {id, today + " 09:00:00", id == QString("D1") ? "S1" : "S2"});
    }
};

TEST_P(TFormCX_CKDJTest, ChoosesTheCurrentBillWithoutMarkingIt)
{
    RowSetModel list;
    {
        // The list belongs to the test and outlives this block; the block destroys the first
        // dialog before a second one uses the same list.
        TFormCX_CKDJ dialog(nullptr, "", "S1", "DHD_ZB", "采购订单", &list, 4);
        EXPECT_EQ(dialog.windowTitle(), "参考单据 - 采购订单");
        auto *limit = dialog.findChild<QCheckBox *>("cbLimitWLDW");
        EXPECT_TRUE(dialog.findChild<QCheckBox *>("cbWYY")->isChecked());
        EXPECT_FALSE(limit->isChecked());
        EXPECT_EQ(list.rowCount(), 2);
        limit->setChecked(true);
        dialog.btHZClick();
        ASSERT_EQ(list.rowCount(), 1);
        QTest::keyClick(&dialog, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The list is closed once a bill is chosen, so the choice has to be read from
        // SelectedBillId and not from the list.
        EXPECT_EQ(dialog.SelectedBillId, "D1");
        EXPECT_FALSE(list.isOpen());
    }
    // YY is still null: choosing a bill does not mark it as used.
    EXPECT_TRUE(env->db().scalar("select YY from DHD_ZB where ID='D1'").isNull());
    // The new dialog starts with the limit already ticked and applied, so only the bill of S1 is
    // listed.
    TFormCX_CKDJ again(nullptr, "", "S1", "DHD_ZB", "采购订单", &list, 4);
    EXPECT_TRUE(again.findChild<QCheckBox *>("cbLimitWLDW")->isChecked());
    EXPECT_EQ(list.rowCount(), 1);
}

TEST_P(TFormCX_CKDJTest, TheRetailReturnShowsNoBarAndANumberSearchIgnoresTheFilters)
{
    // D2 is now unapproved and years old, so it can be found only by a search that ignores those
    // filters.
    env->db().exec("update DHD_ZB set SH='F',RQ='2001-01-01 00:00:00' where ID='D2'");
    RowSetModel list;
    TFormCX_CKDJ dialog(nullptr, "", "S1", "DHD_ZB", "采购订单", &list, 2);
    EXPECT_TRUE(dialog.findChild<QWidget *>("Panel1")->isHidden());
    EXPECT_TRUE(dialog.findChild<QCheckBox *>("cbLimitWLDW")->isHidden());
    EXPECT_EQ(list.rowCount(), 1);
    auto *number = dialog.findChild<QLineEdit *>("edID");
    number->setFocus();
    // Typing closes the old list at once; the search itself waits for editingFinished, which the
    // test emits in place of leaving the field.
    QTest::keyClicks(number, "D2");
    EXPECT_FALSE(list.isOpen());
    emit number->editingFinished();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.value(0, "ID").toString(), "D2");
    // Leaving without choosing chooses nothing.
    dialog.btExitClick();
    // The search left D2 as the only row, yet it does not count as chosen.
    EXPECT_EQ(dialog.SelectedBillId, "");
}

VM_INSTANTIATE_DB_TEST(TFormCX_CKDJTest);
