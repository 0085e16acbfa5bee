// The closing dialog, the voucher query and the book windows: reachable through the program's
// registration, and what a clerk sees and does in them.
#include "../BookData.h"

#include "WindowRegistry.h"
#include "forms/LedgerWindows.h"
#include "forms/ZW_JZForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace bookdata;

class BookFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        LedgerWindows::Register();
        db().exec("update GG_KM set KMBM='3131' where KMMC=?", {S("本年利润")});
        livePeriod(db(), 2024, 3);
        FormDM->WorkDate = QDate(2024, 3, 20);
    }
    Db::Connection &db() { return env->db(); }
};

TEST_P(BookFormsTest, TheClosingDialogClosesTheMonthAndUndoesIt)
{
    EXPECT_TRUE(WindowRegistry::instance().contains("ZW_JZ"));
    voucher(db(), "V1", {2024, 3, 5}, {{"1001", 1000}, {"5101", 0, 1000}});
    TFormZW_JZ dialog;
    auto *word = dialog.ComboBox1;
    EXPECT_EQ(word->currentText(), S("记"));
    EXPECT_EQ(dialog.Edit_ZY->text(), S("结转3月份损益"));
    EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(2024, 3, 31));
    EXPECT_EQ(dialog.Edit_ND->text() + "-" + dialog.Edit_YF->text(), "2024-3");

    word->setEditText("");
    dialog.BitBtn1Click();
    EXPECT_EQ(env->prompter().texts(), QStringList{S("还没有填写[凭证字]呢！")});
    EXPECT_EQ(db().scalar("select DQYF from GG_XTBL").toInt(), 3);

    env->prompter().clear();
    word->setEditText(S("转"));
    env->prompter().answer(PromptButton::No);
    dialog.BitBtn1Click();
    EXPECT_EQ(db().scalar("select DQYF from GG_XTBL").toInt(), 3);

    env->prompter().clear();
    env->prompter().answer(PromptButton::Yes);
    dialog.BitBtn1Click();
    EXPECT_EQ(env->prompter().texts(), QStringList({S("您确信要结转本期损益吗?"), S("结转损益成功！")}));
    EXPECT_EQ(FormDM->GlobalSettings.DQYF, 4);
    EXPECT_EQ(dialog.Edit_ZY->text(), S("结转4月份损益"));
    EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(2024, 4, 30));
    EXPECT_EQ(db().scalar("select PZZ from JZPZ_ZB where DJLX='JZ'").toString(), S("转"));

    env->prompter().clear();
    env->prompter().answer(PromptButton::Yes);
    dialog.BitBtn2Click();
    EXPECT_EQ(env->prompter().texts(), QStringList({S("您确信要取消上期结转损益吗?"), S("取消上期损益结转成功！")}));
    EXPECT_EQ(FormDM->GlobalSettings.DQYF, 3);
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX='JZ'").toInt(), 0);
}

TEST_P(BookFormsTest, TheClosingIsRefusedWithoutTheProfitAccountOrOnASetNotLive)
{
    db().exec("update GG_KM set KMBM=null where KMMC=?", {S("本年利润")});
    {
        TFormZW_JZ dialog;
        dialog.BitBtn1Click();
        EXPECT_EQ(env->prompter().texts(), QStringList{S("还没有设置[本年利润]科目！")});
        EXPECT_EQ(db().scalar("select DQYF from GG_XTBL").toInt(), 3);
    }
    FormDM->GlobalSettings.QYBJ = false;
    TFormZW_JZ dialog;
    EXPECT_FALSE(dialog.BitBtn1->isEnabled());
    EXPECT_FALSE(dialog.BitBtn2->isEnabled());
}

VM_INSTANTIATE_DB_TEST(BookFormsTest);
