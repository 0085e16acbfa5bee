// The one-line prompt: its modes, Enter on an empty box, and DMForm::InputText through the prompter.
#include "TestEnv.h"

#include "forms/InputQueryForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs `drive` on the shown dialog, then returns what exec() gave.
int runWith(TFormInputQuery &dialog, const std::function<void()> &drive)
{
    // The zero timer fires only once exec() runs its event loop, so the keys reach a dialog
    // already on screen. The captured references stay valid because exec() does not return before
    // then.
    QTimer::singleShot(0, &dialog, [&] {
        drive();
        // A dialog still open after the keys is closed here so the test ends.
        if (dialog.isVisible())
            dialog.done(-1);
    });
    // Gives -1 when the keys left the dialog open, which differs from both Accepted (1) and
    // Rejected (0).
    return dialog.exec();
}

} // namespace

TEST(TFormInputQuery, ModesButtonsAndTexts)
{
    struct Case {
        TextMode mode;
        QLineEdit::EchoMode echo;
        bool cancelShown;
    };
    for (const Case &c : {Case{TextMode::Plain, QLineEdit::Normal, true}, Case{TextMode::Password, QLineEdit::Password, true},
                          Case{TextMode::NoCancel, QLineEdit::Normal, false}}) {
        TFormInputQuery dialog("整单折扣", "请输入整单折扣：", "95", c.mode);
        // The dialog has to be shown first: a button in a hidden window reports isVisible() as
        // false in every mode.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "整单折扣");
        EXPECT_EQ(dialog.Label1->text(), "请输入整单折扣：");
        EXPECT_EQ(dialog.Edit1->text(), "95");
        EXPECT_EQ(dialog.Edit1->echoMode(), c.echo);
        EXPECT_EQ(dialog.btOK->text(), "确定[&O]");
        EXPECT_EQ(dialog.btCanel->text(), "取消[&C]");
        EXPECT_TRUE(dialog.btOK->isDefault());
        EXPECT_EQ(dialog.btCanel->isVisible(), c.cancelShown);
    }
}

TEST(TFormInputQuery, EnterConfirmsOnlyATypedText)
{
    TFormInputQuery dialog("代金券输入", "请输入代金券编号：", "", TextMode::Plain);
    // Starts as true so that the test fails if the keys are never sent.
    bool closedByEmptyEnter = true;
    const int result = runWith(dialog, [&] {
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
        closedByEmptyEnter = !dialog.isVisible();
        QTest::keyClicks(dialog.Edit1, "A01");
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    });
    EXPECT_FALSE(closedByEmptyEnter);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.text(), "A01");
}

TEST(TFormInputQuery, EscapeCancelsExceptWithoutCancel)
{
    TFormInputQuery plain("密码验证", "请输入会员卡密码：", "x", TextMode::Password);
    // Text in the box does not hold Escape back; the dialog closes as rejected.
    EXPECT_EQ(runWith(plain, [&] { QTest::keyClick(plain.Edit1, Qt::Key_Escape); }), QDialog::Rejected);

    TFormInputQuery fixed("另存模版", "请输入模版名称：", "感冒", TextMode::NoCancel);
    bool stillOpen = false;
    const int result = runWith(fixed, [&] {
        QTest::keyClick(fixed.Edit1, Qt::Key_Escape);
        stillOpen = fixed.isVisible();
        // Escape did nothing, so OK is the way out, and the result must be Accepted.
        fixed.btOK->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST(TFormInputQuery, InputTextAsksThroughThePrompter)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    // Queues one answer only; the second question below finds none and counts as cancelled.
    env.prompter().answerText("88");
    QString value = "100";
    // Mode number 1 asks as a password. The variable's old value is offered as the default and
    // replaced by the answer.
    EXPECT_TRUE(DMForm::InputText("整单折扣", "请输入整单折扣：", 1, value));
    EXPECT_EQ(value, "88");
    const PromptRecord *r = env.prompter().lastRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, PromptKind::AskText);
    EXPECT_EQ(r->caption, "整单折扣");
    EXPECT_EQ(r->text, "请输入整单折扣：");
    EXPECT_EQ(r->textMode, TextMode::Password);
    EXPECT_EQ(r->defaultText, "100");

    value = "7";
    // A cancelled question must leave the caller's value as it was.
    EXPECT_FALSE(DMForm::InputText("整单折扣", "请输入整单折扣：", 0, value));
    EXPECT_EQ(value, "7");
}
