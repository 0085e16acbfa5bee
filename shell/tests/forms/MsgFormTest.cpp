// The bulletin dialog: typing and saving, clearing and leaving with Esc, and its opening from
// the main window's menu item and tool button.
#include "forms/MsgForm.h"

#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using vmtest::DbTest;

namespace {

// Types text the way an input method delivers it (QTest's key clicks know Latin letters only).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

class TFormMsgTest : public DbTest {
protected:
    QString stored() { return env->db().scalar("select MSG from GG_XTBL").toString(); }
};

TEST_P(TFormMsgTest, TypeAndSave)
{
    env->db().exec("update GG_XTBL set MSG=?", {"旧公告"});
    TFormMsg dialog(env->dm());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "公告信息");
    auto *memo = dialog.findChild<QPlainTextEdit *>("DBMemo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "旧公告");
    memo->moveCursor(QTextCursor::End);
    typeText(memo, "，明天休息");
    EXPECT_EQ(stored(), "旧公告");
    dialog.findChild<QAction *>("tbSave")->trigger();
    EXPECT_EQ(stored(), "旧公告，明天休息");
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    EXPECT_EQ(env->prompter().lastRecord()->caption, "提示：");
}

TEST_P(TFormMsgTest, ClearingAndLeavingWithEscapeKeepsTheBulletin)
{
    env->db().exec("update GG_XTBL set MSG=?", {"旧公告"});
    TFormMsg dialog(env->dm());
    dialog.show();
    dialog.findChild<QAction *>("tbClear")->trigger();
    auto *memo = dialog.findChild<QPlainTextEdit *>("DBMemo1");
    EXPECT_EQ(memo->toPlainText(), "");
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(stored(), "旧公告");
    EXPECT_TRUE(env->prompter().empty());

    TFormMsg again(env->dm());
    again.findChild<QAction *>("tbClear")->trigger();
    again.findChild<QAction *>("tbSave")->trigger();
    EXPECT_EQ(stored(), "");
}

TEST_P(TFormMsgTest, OpenedFromTheMenuAndTheToolButton)
{
    TFormMain main;
    main.show();
    int shown = 0;
    // The dialog runs modally: close it from inside its own event loop.
    auto closeWhenShown = [&shown] {
        QTimer::singleShot(0, [&shown] {
            if (auto *d = qobject_cast<TFormMsg *>(QApplication::activeModalWidget())) {
                ++shown;
                d->findChild<QAction *>("tbExit")->trigger();
            }
        });
    };
    closeWhenShown();
    main.menuItem("FZ_MSG")->trigger();
    closeWhenShown();
    main.findChild<QAction *>("TB_MSG")->trigger();
    EXPECT_EQ(shown, 2);
}

VM_INSTANTIATE_DB_TEST(TFormMsgTest);
