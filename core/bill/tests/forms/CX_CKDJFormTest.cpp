// The source-bill picker's window: its filters by mode, choosing with Ctrl+Enter, and the
// partner limit remembered for the next time.
#include "forms/CX_CKDJForm.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <tuple>

using vmtest::DbTest;

// Opens the source-bill picker on two seeded DHD_ZB bills and checks which rows land in the
// caller's RowSetModel and which number ends up in SelectedBillId. D1 belongs to partner S1 and D2
// to S2, both dated today, so the partner limit or the date can tell them apart. The dialog fills
// the list when it is constructed, and again on btHZClick or when a number has been entered. The
// last constructor argument is the mode: the tests use 4 for the window with its filter bar and 2
// for the one without.
class TFormCX_CKDJTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        env->dm().WorkDate = QDate::currentDate();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        for (const char *id : {"D1", "D2"})
            env->db().exec("insert into DHD_ZB(ID,RQ,SH,BMBM,DWBM) values(?,?,'T','01',?)",
                           {id, today + " 09:00:00", id == QString("D1") ? "S1" : "S2"});
    }
};

TEST_P(TFormCX_CKDJTest, ChoosesTheCurrentBillWithoutMarkingIt)
{
    // Declared outside the block because it must outlive the first dialog: that one closes it on
    // accepting, and the second fills it again.
    RowSetModel list;
    {
        TFormCX_CKDJ dialog(nullptr, "", "S1", "DHD_ZB", "采购订单", &list, 4);
        EXPECT_EQ(dialog.windowTitle(), "参考单据 - 采购订单");
        auto *limit = dialog.findChild<QCheckBox *>("cbLimitWLDW");
        EXPECT_TRUE(dialog.findChild<QCheckBox *>("cbWYY")->isChecked());
        EXPECT_FALSE(limit->isChecked());
        EXPECT_EQ(list.rowCount(), 2);
        limit->setChecked(true);
        // With the limit ticked for S1, the refresh cuts the two bills to D1, which Ctrl+Enter
        // then takes.
        dialog.btHZClick();
        ASSERT_EQ(list.rowCount(), 1);
        QTest::keyClick(&dialog, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.SelectedBillId, "D1");
        EXPECT_FALSE(list.isOpen());
    }
    // YY stays null, so choosing a bill must not write to it.
    EXPECT_TRUE(env->db().scalar("select YY from DHD_ZB where ID='D1'").isNull());
    TFormCX_CKDJ again(nullptr, "", "S1", "DHD_ZB", "采购订单", &list, 4);
    EXPECT_TRUE(again.findChild<QCheckBox *>("cbLimitWLDW")->isChecked());
    // The remembered limit already applies while the window is being built: one row, with no
    // refresh asked for.
    EXPECT_EQ(list.rowCount(), 1);
}

TEST_P(TFormCX_CKDJTest, TheRetailReturnShowsNoBarAndANumberSearchIgnoresTheFilters)
{
    // D2 now fails on two counts, being unaudited and dated 2001, so finding it by number shows
    // that neither filter was used.
    env->db().exec("update DHD_ZB set SH='F',RQ='2001-01-01 00:00:00' where ID='D2'");
    RowSetModel list;
    TFormCX_CKDJ dialog(nullptr, "", "S1", "DHD_ZB", "采购订单", &list, 2);
    // isHidden() is true here only for widgets hidden on purpose; isVisible() would be false for
    // each child, as the dialog is never shown.
    EXPECT_TRUE(dialog.findChild<QWidget *>("Panel1")->isHidden());
    EXPECT_TRUE(dialog.findChild<QCheckBox *>("cbLimitWLDW")->isHidden());
    EXPECT_EQ(list.rowCount(), 1);
    auto *number = dialog.findChild<QLineEdit *>("edID");
    number->setFocus();
    QTest::keyClicks(number, "D2");
    // Typing closes the list at once, so no stale rows can be chosen before the number is
    // complete.
    EXPECT_FALSE(list.isOpen());
    emit number->editingFinished();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.value(0, "ID").toString(), "D2");
    // Leaving without choosing chooses nothing.
    dialog.btExitClick();
    EXPECT_EQ(dialog.SelectedBillId, "");
}

// Without the bar (the counter's return) the keyboard still chooses: Enter in the list takes its
// row, while Enter in the number box only moves on; the numbers show whole.
TEST_P(TFormCX_CKDJTest, EnterInTheListChoosesItsRowAndTheNumbersShowWhole)
{
    const QString longNumber = "2612270001010001";
    env->db().exec("update DHD_ZB set ID=? where ID='D2'", {longNumber});
    RowSetModel list;
    TFormCX_CKDJ dialog(nullptr, "", "", "DHD_ZB", "采购订单", &list, 2);
    // Must be shown, or the isVisible() check after Enter could not tell an open dialog from a
    // closed one.
    dialog.show();
    auto *number = dialog.findChild<QLineEdit *>("edID");
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.SelectedBillId, "");

    auto *grid = dialog.findChild<DataGrid *>("DBGridEh1");
    QTableView *view = grid->view();
    ASSERT_EQ(list.rowCount(), 2);
    // The row is searched for, so the test does not depend on how the list is sorted.
    int row = 0;
    while (row < list.rowCount() && list.value(row, "ID").toString() != longNumber)
        ++row;
    ASSERT_LT(row, list.rowCount());
    int idColumn = -1;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->index(row, c).data().toString() == longNumber)
            idColumn = c;
    ASSERT_GE(idColumn, 0);
    // The column must be at least as wide as the 16 digits in the view's own font, or the number
    // would be cut off.
    EXPECT_GE(view->columnWidth(idColumn), view->fontMetrics().horizontalAdvance(longNumber));

    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, idColumn));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedBillId, longNumber);
}

TEST_P(TFormCX_CKDJTest, ShowsTheCallersColumnsUnderTheirTitlesAndTheEnabledDepartmentsWithoutClinics)
{
    // CC comes from the code's length: "0101" gives 4 / 2 - 1 = 1 and "010101" gives 2.
    for (const auto &d : {std::tuple{"0101", "一店", "门店", "T"}, std::tuple{"010101", "门诊部", "科室", "T"},
                          std::tuple{"0102", "停业店", "门店", "F"}})
        env->db().exec("insert into BM_BM(BM,MC,CC,LX,FL,QY_FLAG) values(?,?,?,?,'01',?)",
                       {std::get<0>(d), std::get<1>(d), int(strlen(std::get<0>(d))) / 2 - 1, std::get<2>(d),
                        std::get<3>(d)});
    const auto titles = [](TFormCX_CKDJ &dialog) {
        const GridLayout &grid = dialog.findChild<DataGrid *>("DBGridEh1")->gridLayout();
        QStringList out;
        for (int c = 0; c < grid.columnCount(); ++c)
            out << grid.column(c).title;
        return out;
    };

    // The caller's columns; a caller's own title stays.
    RowSetModel list;
    DataField own;
    own.name = "BZ";
    own.label = "说明";
    // Added before describeColumns(), so it keeps its title and stays in front of the four columns
    // asked for.
    list.addField(own);
    SourceBillList::describeColumns(list, "DHD_ZB", {"ID", "RQ", "DWMC", "ZJE"});
    {
        TFormCX_CKDJ dialog(nullptr, "", "S1", "DHD_ZB", "采购订单", &list, 4);
        EXPECT_EQ(titles(dialog), (QStringList{"说明", "单据编号", "单据日期", "供货商名称", "总金额"}));
        EXPECT_EQ(list.rowCount(), 2);
        QStringList departments;
        auto *combo = dialog.findChild<QComboBox *>("cbBM");
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            departments << combo->itemData(i).toString();
        // "010101" is dropped as a clinic and "0102" for its flag F. "01" is not inserted here, so
        // the test database must hold it already.
        EXPECT_EQ(departments, (QStringList{"%", "01", "0101"})) << "no clinic, no stopped department";
        EXPECT_EQ(combo->currentData().toString(), "%");
        // The name is indented by four spaces, which sets the shop below "01".
        EXPECT_EQ(combo->itemText(2), "    一店");
    }

    // A list without fields of its own shows the table's columns, titled, even with no bill
    // listed; the acceptance is a source table too.
    RowSetModel bare;
    TFormCX_CKDJ acceptance(nullptr, "", "", "YSD_ZB", "采购验收单", &bare, 4);
    EXPECT_EQ(bare.rowCount(), 0);
    const QStringList all = titles(acceptance);
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all.mid(0, 3), (QStringList{"单据编号", "单据日期", "供货商编码"}));
}

VM_INSTANTIATE_DB_TEST(TFormCX_CKDJTest);
