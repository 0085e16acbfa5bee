// The session dialogs open from their menu items through the window registry.
#include "../SessionFixture.h"

#include "WindowRegistry.h"
#include "forms/SessionWindows.h"
#include "forms/ChangeZTForm.h"
#include "forms/ZT_SetupForm.h"
#include "ModalWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using vmtest::SessionTest;

namespace {

// Runs the dialogs behind the system menu's items through their registry entries and checks result
// codes and the session they leave behind. run() queues the operator's action, then blocks in the
// entry's Run until that action has closed the dialog. The account set dialog is also built
// directly, to see how its button follows the registry.
class SessionWindowsTest : public SessionTest {
protected:
    // Runs the item's dialog; `act` gets the dialog once it is on screen.
    int run(const QString &item, const std::function<void(QWidget *)> &act)
    {
        const TWindowEntry *e = WindowRegistry::instance().find(item);
        EXPECT_TRUE(e && e->Kind == TWindowKind::Modal) << item.toStdString();
        // EXPECT_TRUE does not leave the function, so a missing entry must return here. -100
        // equals none of the results the tests expect.
        if (!e)
            return -100;
        // Queued before Run, which blocks; the shot fires inside the dialog's own event loop, when
        // the dialog is the active modal widget.
        QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
        return e->Run(nullptr);
    }
    static void click(QWidget *dialog, const char *button) { dialog->findChild<QPushButton *>(button)->click(); }
};

} // namespace

TEST_P(SessionWindowsTest, TheSystemMenuItemsOpenTheSessionDialogs)
{
    SessionWindows::Register();
    session().LoginName = "admin";
    session().Code = "0000";
    session().Name = "管理员";
    session().LoginPassword = "581";

    // Left at once: the old account set stays (result value 0).
    EXPECT_EQ(run("XT_ChangeZT", [](QWidget *d) { click(d, "btExit"); }), 0);
    EXPECT_TRUE(db().isOpen());
    // A successful switch gives 2.
    EXPECT_EQ(run("XT_ChangeZT", [](QWidget *d) { click(d, "btLogin"); }), 2);
    EXPECT_EQ(session().AccountSetName, kTestSet);

    // The following steps build on this login: the password dialog's title names 张三, and 123
    // unlocks the screen.
    EXPECT_EQ(run("XT_ReLogin",
                  [](QWidget *d) {
                      d->findChild<QLineEdit *>("LabeledEdit1")->setText("zhang");
                      d->findChild<QLineEdit *>("LabeledEdit2")->setText("123");
                      click(d, "BitBtn1");
                  }),
              QDialog::Accepted);
    EXPECT_EQ(session().Code, "0001");
    EXPECT_EQ(run("XT_ChangePass",
                  [](QWidget *d) {
                      EXPECT_EQ(d->windowTitle(), "登录密码修改 - 张三");
                      click(d, "BitBtn2");
                  }),
              QDialog::Rejected);
    EXPECT_EQ(run("XT_LockScreen",
                  [](QWidget *d) {
                      d->findChild<QLineEdit *>("Edit_Password")->setText("123");
                      click(d, "btOK");
                  }),
              QDialog::Accepted);
    // Covers the whole sequence: a message from any dialog above fails the test and is printed.
    EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
}

TEST_P(SessionWindowsTest, WithoutTheSetUpDialogTheAccountButtonIsOff)
{
    WindowRegistry::instance().remove(SessionWindows::kAccountSetup);
    EXPECT_FALSE(SessionWindows::AccountSetupAvailable());
    // Each dialog is built after the registry change it is meant to reflect.
    TFormChangeZT d(env->dm());
    EXPECT_FALSE(d.findChild<QPushButton *>("btAccount")->isEnabled());

    // With the program's own 账套管理 registered, the button opens it.
    TFormZT_Setup::Register();
    // Has to live before the click, which returns only once the modal dialog has been closed.
    ModalWatch<TFormZT_Setup> setup;
    TFormChangeZT e(env->dm());
    auto *account = e.findChild<QPushButton *>("btAccount");
    ASSERT_TRUE(account->isEnabled());
    account->click();
    EXPECT_EQ(setup.shown(), 1);
}

VM_INSTANTIATE_DB_TEST(SessionWindowsTest);
