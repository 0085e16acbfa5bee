// The cash-voucher windows on the demo account set: a batch issued through the dialog lists its
// vouchers and their face value; the typing rules of the dialog; the options stored.
#include "forms/DJQForm.h"

#include "TestEnv.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Each test gets its own environment, so the batch issued in one is not there in the other.
class VoucherFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        // A fixed working date keeps the results independent of the day the tests run.
        env->dm().WorkDate = QDate(2024, 6, 1);
    }
    // Imitates a user leaving a field. setText clears the modified flag and doesn't emit
    // editingFinished, so both are done by hand; otherwise the dialog's checks would not run.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setText(text);
        e->setModified(true);
        emit e->editingFinished();
    }
    std::unique_ptr<vmtest::TestEnv> env;
};

TEST_F(VoucherFormsTest, ABatchIssuedThroughTheDialogIsListedWithItsFaceValue)
{
    {
        TFormDJQ_Add dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), "代金券信息－新增");
        EXPECT_TRUE(dialog.stAdvice->isVisibleTo(&dialog));
        // No count has been entered yet, so the first number is refused and its field emptied.
        type(dialog.Edit_QH, "1");
        EXPECT_EQ(env->prompter().last(), "[发行数量]不能为零！");
        EXPECT_TRUE(dialog.Edit_QH->text().isEmpty());
        type(dialog.Edit_PH, "A1");
        type(dialog.Edit_SL, "50");
        type(dialog.Edit_QH, "x1");
        EXPECT_EQ(env->prompter().last(), "[起止号码]必须为数字！");
        type(dialog.Edit_QH, "1");
        // The last number follows from the first and the count: 1 + 50 - 1 = 50.
        EXPECT_EQ(dialog.Edit_ZH->text(), "50");
        // Typing the same count again is enough to clear the numbers, so the first number has to
        // be entered once more before saving.
        type(dialog.Edit_SL, "50");
        EXPECT_TRUE(dialog.Edit_QH->text().isEmpty()); // a new count clears the numbers
        type(dialog.Edit_QH, "1");
        dialog.Edit_MC->setText("端午券");
        dialog.Edit_MZ->setText("20");
        ASSERT_TRUE(dialog.save()) << env->prompter().last().toStdString();
    }
    TFormDJQ_Main list;
    list.summarise();
    ASSERT_EQ(list.batches().rowCount(), 1);
    EXPECT_EQ(list.DBGridEh2->rowCount(), 50);
    // The first number is shown with two digits, as wide as the last one, 50.
    EXPECT_EQ(list.DBGridEh2->item(0, 0)->text(), "01");
    // 50 vouchers at 20 each make 1000.00.
    EXPECT_EQ(list.stSum->text(), "( 共50 张 ; 面值 1000.00 )");

    // A1 was saved above, so a second new batch may not take it.
    TFormDJQ_Add again(nullptr);
    type(again.Edit_PH, "A1");
    EXPECT_EQ(env->prompter().last(), "该批号已经使用！");
    EXPECT_TRUE(again.Edit_PH->text().isEmpty());

    // Given the list's batches, the same dialog opens for editing: count and first number are
    // locked, and the name is filled in.
    TFormDJQ_Add edit(nullptr, &list.batches());
    EXPECT_EQ(edit.windowTitle(), "代金券信息－编辑");
    EXPECT_TRUE(edit.Edit_SL->isReadOnly());
    EXPECT_TRUE(edit.Edit_QH->isReadOnly());
    EXPECT_EQ(edit.Edit_MC->text(), "端午券");
}

TEST_F(VoucherFormsTest, TheOptionsAreStoredInTheSettingsRow)
{
    TFormDJQ_Option dialog;
    dialog.CheckBox[0]->setChecked(true);
    dialog.Edit_MZJE[0]->setText("100");
    dialog.Edit_DKJE[0]->setText("10");
    ASSERT_TRUE(dialog.save());
    const Db::Row x = env->db().first("select * from GG_XTBL");
    EXPECT_EQ(x.text("DJQ_QY"), "T");
    // Index 0 of the dialog's fields lands in the column numbered 1.
    EXPECT_DOUBLE_EQ(x.value("DJQ_DKJE1").toDouble(), 10);
}

} // namespace
