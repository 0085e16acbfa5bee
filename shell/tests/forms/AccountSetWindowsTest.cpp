// The backup and restore dialogs as windows, and their menu items.
#include "forms/AccountSetWindows.h"
#include "forms/ZT_BackupForm.h"
#include "forms/ZT_RestoreForm.h"
#include "forms/ZT_UpdateDBForm.h"

#include "TestEnv.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using vmtest::DbTest;

namespace {

// Drives the backup, restore and upgrade dialogs against a test database and checks what the
// operator would see and what the database then holds. Widgets are found by object name through
// child(), filled or clicked, and the outcome is read from the scripted prompter, the grid or a
// query. The environment inherited from DbTest carries the operator, the connection and the ini
// that the dialogs work with, so a test puts its operator and rows in place before it builds a
// dialog. The backup test also depends on its own order: back up, delete, restore.
class AccountSetWindowsTest : public DbTest {
protected:
    // Name and type must both match, so a renamed widget and a changed widget class each give
    // null. EXPECT_NE records the name but does not stop the test, since ASSERT cannot be used in
    // a function that returns a value; a caller that dereferences the null crashes just after the
    // message.
    template <typename T = QWidget>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

} // namespace

TEST_P(AccountSetWindowsTest, TheMenuItemsHaveTheirDialogs)
{
    AccountSetWindows::Register();
    const WindowRegistry &r = WindowRegistry::instance();
    // An ASSERT, because the lines below dereference what find() returns.
    ASSERT_TRUE(r.contains("XT_Backup") && r.contains("XT_Restore") && r.contains("XT_UpdateDB"));
    EXPECT_EQ(r.find("XT_UpdateDB")->Kind, TWindowKind::Modal);
    EXPECT_EQ(r.find("XT_Backup")->Kind, TWindowKind::Modal);
    EXPECT_EQ(r.find("XT_Restore")->Kind, TWindowKind::Modal);
}

TEST_P(AccountSetWindowsTest, TheBackupDialogOffersWhatTheKindAllows)
{
    // Set before the dialog is built: the proposed file name must start with this name and a
    // bracket.
    env->dm().SessionOperator.AccountSetName = "总店";
    TFormZT_Backup dialog(env->dm());
    EXPECT_EQ(dialog.windowTitle(), "数据备份");
    const bool fileKind = GetParam() == Db::Kind::SQLite;
    auto *rb2 = child<QRadioButton>(&dialog, "RB2");
    EXPECT_EQ(rb2->isEnabled(), !fileKind);
    EXPECT_EQ(child<QCheckBox>(&dialog, "CheckBox1")->isEnabled(), !fileKind);
    EXPECT_TRUE(child<QRadioButton>(&dialog, "RB1")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(&dialog, "edFileName")->text().startsWith("总店("));
    EXPECT_TRUE(child<QLineEdit>(&dialog, "edBackupPath")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(&dialog, "edServerName")->isEnabled());
    // Where RB2 can be chosen, choosing it swaps the two boxes: the folder is disabled and the
    // server name enabled.
    if (!fileKind) {
        rb2->setChecked(true);
        EXPECT_FALSE(child<QLineEdit>(&dialog, "edBackupPath")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(&dialog, "edServerName")->isEnabled());
    }
}

TEST_P(AccountSetWindowsTest, BackupThenRestoreThroughTheDialogs)
{
    QTemporaryDir folder;
    // This row is the marker: it goes into the backup, is deleted afterwards, and only the restore
    // can bring it back.
    env->db().exec("insert into BM_CK(BM,MC) values('01','一库')");
    {
        TFormZT_Backup dialog(env->dm());
        child<QLineEdit>(&dialog, "edBackupPath")->setText(folder.path());
        child<QLineEdit>(&dialog, "edFileName")->setText("x.bak");
        QTest::mouseClick(child<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
        EXPECT_EQ(env->prompter().last(), "数据备份成功！");
        dialog.reject();
    }
    // Closing wrote the choices.
    EXPECT_EQ(AccountSetBackup::ReadOptions(*env->dm().DefaultIni).Folder, folder.path());
    // Without this delete the final count of 1 would hold even if the restore did nothing.
    env->db().exec("delete from BM_CK");

    TFormZT_Restore dialog(env->dm());
    QTableWidget *grid = dialog.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), folder.path() + "/x.bak");
    // The tick alone must fill the file box and store the mark in the log; no button has been
    // pressed yet.
    grid->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.fileBoxText(), folder.path() + "/x.bak");
    EXPECT_EQ(env->db().scalar("select XZ from GG_LOG_BF").toString(), "T");

    // Queued before the click, because a question would be put while mouseClick is still running.
    env->prompter().answer(PromptButton::Yes);
    QTest::mouseClick(child<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(env->prompter().last(), "数据恢复成功！");
    EXPECT_EQ(env->db().scalar("select count(*) from BM_CK").toInt(), 1);
    // The grid shows the log as the backup held it: written before its own row.
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_P(AccountSetWindowsTest, TheUpgradeDialogShowsItsScriptOnlyToTheAdministrator)
{
    // Editing needs mode 2 and the login "admin" together. The second case changes only the login
    // and the third only the mode, so each condition is seen to block on its own; the caption
    // follows the mode alone.
    struct Case {
        int mode;
        QString login, caption;
        bool editable;
    } cases[] = {{2, "admin", "账套升级", true}, {2, "zhang", "账套升级", false}, {1, "admin", "升级数据库", false}};
    for (const Case &c : cases) {
        env->dm().SessionOperator.LoginName = c.login;
        TFormZT_UpdateDB dialog(env->dm(), c.mode);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(child<QPushButton>(&dialog, "tbOpen")->isEnabled(), c.editable);
        EXPECT_EQ(child<QCheckBox>(&dialog, "CheckBox1")->isEnabled(), c.editable);
        EXPECT_EQ(child<QPlainTextEdit>(&dialog, "Memo1")->isReadOnly(), !c.editable);
    }
    // The loop left "admin" as the login, so this upgrade runs as the administrator.
    TFormZT_UpdateDB dialog(env->dm(), 2);
    QTest::mouseClick(child<QPushButton>(&dialog, "tbStart"), Qt::LeftButton);
    EXPECT_EQ(env->prompter().last(), "账套升级成功！");
}

TEST_P(AccountSetWindowsTest, ShowingTheScriptShowsWhatBecameOfEachLine)
{
    env->dm().SessionOperator.LoginName = "admin";
    TFormZT_UpdateDB dialog(env->dm(), 2);
    auto *memo = child<QPlainTextEdit>(&dialog, "Memo1");
    auto *results = child<QPlainTextEdit>(&dialog, "MemoResult");
    // One statement that works and one that cannot, to get both outcomes from a single run. The
    // [DB] line is no statement: it returns as the prefix of each result, so three lines of script
    // give two results.
    memo->setPlainText("[DB]\nupdate BM_JYFW set LX=3 where LX is null\nupdate NO_SUCH_TABLE set x=1\n");
    // The dialog is never shown, so isVisible() would be false throughout; isHidden() tells the
    // state of the memos themselves.
    EXPECT_TRUE(memo->isHidden() && results->isHidden());
    child<QCheckBox>(&dialog, "CheckBox1")->setChecked(true);
    EXPECT_FALSE(memo->isHidden() || results->isHidden());

    QTest::mouseClick(child<QPushButton>(&dialog, "tbStart"), Qt::LeftButton);
    // Only the start is compared, as the text after the colon is the reason for the failure.
    EXPECT_TRUE(env->prompter().last().startsWith("账套升级失败！原因：[DB] update NO_SUCH_TABLE set x=1："))
        << env->prompter().last().toStdString();
    const QStringList lines = dialog.results().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "成功 [DB] update BM_JYFW set LX=3 where LX is null");
    EXPECT_TRUE(lines[1].startsWith("失败 [DB] update NO_SUCH_TABLE set x=1：")) << lines[1].toStdString();

    child<QCheckBox>(&dialog, "CheckBox1")->setChecked(false);
    EXPECT_TRUE(memo->isHidden() && results->isHidden());
}

VM_INSTANTIATE_DB_TEST(AccountSetWindowsTest);
