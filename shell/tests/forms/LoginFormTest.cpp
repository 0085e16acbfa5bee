// The login dialog on screen (offscreen): its controls, keys and the paths through a login.
#include "../SessionFixture.h"

#include "RememberedLogins.h"
#include "forms/LockScreenForm.h"
#include "forms/LoginForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>

using vmtest::SessionTest;

namespace {

// Shows the login dialog and takes it through acceptance, refusal and exit by keys and clicks,
// with a separate test for the lock screen at the end. A login test calls open(), fills the boxes
// with type() and presses the button with clickLogin(), then reads the form's result, session()
// and the prompter. The catalogue of account sets has a connection of its own, zt(), apart from
// the account set's db(). Tests that add catalogue rows open it, write, and close it again before
// the dialog is shown.
class TFormLoginTest : public SessionTest {
protected:
    void TearDown() override
    {
        form.reset(); // it holds the data module, which goes with the environment
        SessionTest::TearDown();
    }
    // Waits until the window is exposed, as focus, keys and geometry mean little before that.
    // Messages from the preparation are cleared, so a test counts only its own. A failed ASSERT
    // leaves this helper but not the calling test.
    void open()
    {
        form = std::make_unique<TFormLogin>(env->dm());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        prompter().clear();
    }
    template <typename T>
    T *child(const char *name)
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox *loginName() { return child<QComboBox>("DBLookupComboboxEh_LoginName"); }
    QLineEdit *password() { return child<QLineEdit>("Edit_Password"); }
    // The password is emptied and then entered key by key, so it passes through the box as an
    // operator's typing would; repeated attempts therefore do not add to each other.
    void type(const QString &name, const QString &pw)
    {
        loginName()->setEditText(name);
        password()->clear();
        QTest::keyClicks(password(), pw);
    }
    void clickLogin() { QTest::mouseClick(child<QPushButton>("btLogin"), Qt::LeftButton); }

    std::unique_ptr<TFormLogin> form;
};

} // namespace

TEST_P(TFormLoginTest, ShowsTheCatalogueAndTheRememberedUser)
{
    open();
    EXPECT_EQ(form->windowTitle(), "Tavrin医药管理系统 Ver21.0701");
    auto *zt = child<QComboBox>("ComboBox_ZT");
    EXPECT_EQ(zt->count(), 3);
    EXPECT_EQ(zt->currentText(), kTestSet);
    EXPECT_EQ(loginName()->currentText(), "admin");
    EXPECT_EQ(password()->maxLength(), 12);
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(child<QCheckBox>("CheckBox_User")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("CheckBox_Password")->isChecked());
    EXPECT_FALSE(child<QLabel>("Image1")->pixmap().isNull());
    EXPECT_TRUE(child<QLabel>("lbMsg")->text().isEmpty());
    // The form is on screen here, so isVisible() speaks for the panel itself.
    EXPECT_FALSE(child<QFrame>("Panel_Bottom")->isVisible());
    EXPECT_EQ(child<QPushButton>("btHelp")->text(), "帮助 >>");
    for (const char *name : {"btLogin", "btExit", "btAccount"})
        EXPECT_NE(form->findChild<QPushButton *>(name), nullptr) << name;
    EXPECT_EQ(child<QToolButton>("spClearList")->text(), "<= 清空列表");
}

TEST_P(TFormLoginTest, AdministratorLogsIn)
{
    open();
    type("admin", "581");
    clickLogin();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(session().LoginName, "admin");
    EXPECT_EQ(child<QLabel>("lbMsg")->text(), "100%");
    // The catalogue is needed only to choose and log in; a successful login leaves it closed.
    EXPECT_FALSE(env->dm().ZTConnection.isOpen());
}

// The counter program's login: its caption suffix, and it logs in as the back office's does.
TEST_P(TFormLoginTest, TheCountersLoginCarriesItsCaptionSuffix)
{
    // Built here instead of with open(), which passes no suffix.
    form = std::make_unique<TFormLogin>(env->dm(), QStringLiteral("-前台销售"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), "Tavrin医药管理系统 Ver21.0701-前台销售");
    type("admin", "581");
    clickLogin();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(session().LoginName, "admin");
}

TEST_P(TFormLoginTest, AnUnknownNameKeepsTheDialogOpen)
{
    open();
    type("nobody", "1");
    clickLogin();
    // The whole list is compared, so a second message would fail the test as well.
    EXPECT_EQ(prompter().texts(), QStringList{"[登录名称]不存在,请重新填写!"});
    EXPECT_TRUE(form->isVisible());
    // A blank name is caught with a message of its own, and the cursor goes back to the name box.
    type("", "");
    clickLogin();
    EXPECT_EQ(prompter().last(), "请先填写[登录名称]！");
    EXPECT_TRUE(loginName()->hasFocus());
}

TEST_P(TFormLoginTest, ThirdWrongPasswordClosesWithCancel)
{
    open();
    for (int i = 0; i < 3; ++i) {
        type("zhang", "bad");
        clickLogin();
    }
    // Three attempts but two messages: the third wrong password closes the dialog as cancelled
    // instead of warning again.
    EXPECT_EQ(prompter().records().size(), 2u);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
}

TEST_P(TFormLoginTest, KeysMoveBetweenTheFields)
{
    open();
    // Sent to the form and not to a box: F1, F2 and F3 must reach the account set, the name and
    // the password wherever the focus is.
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_TRUE(password()->hasFocus());
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(child<QComboBox>("ComboBox_ZT")->hasFocus());
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_TRUE(loginName()->hasFocus());
    // Enter moves on as Tab does, and presses a focused button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(password()->hasFocus());
    QTest::keyClicks(password(), "581");
    child<QPushButton>("btLogin")->setFocus();
    QTest::keyClick(child<QPushButton>("btLogin"), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// A returning clerk types the password and presses Enter: it reaches the login button, and Enter
// there logs in; the remember boxes are left as they were.
TEST_P(TFormLoginTest, PasswordAndEnterReachTheLoginButton)
{
    open();
    // The name is already filled in, so the dialog starts in the password box.
    EXPECT_TRUE(password()->hasFocus());
    QTest::keyClicks(password(), "581");
    auto *user = child<QCheckBox>("CheckBox_User");
    auto *pw = child<QCheckBox>("CheckBox_Password");
    // The tab order must pass over these two boxes, and Return must not toggle them on the way.
    // Their states are kept for comparison because the starting values are not what is tested.
    const bool userBefore = user->isChecked(), pwBefore = pw->isChecked();
    QTest::keyClick(password(), Qt::Key_Return);
    EXPECT_TRUE(child<QPushButton>("btLogin")->hasFocus());
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(child<QPushButton>("btLogin"), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(user->isChecked(), userBefore);
    EXPECT_EQ(pw->isChecked(), pwBefore);
}

TEST_P(TFormLoginTest, OpensCentredAndTheHelpStaysOnScreen)
{
    open();
    const QRect avail = form->screen()->availableGeometry();
    // Two pixels are allowed because halving odd widths and heights rounds.
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - avail.center().x()), 2);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - avail.center().y()), 2);
    // Puts the last row of the frame on the last free row of the screen. QRect::bottom() is top
    // plus height minus 1, hence the +1: with a bottom of 599 and a height of 300 the top becomes
    // 300. Opening the help from there must push the window up.
    form->move(form->x(), avail.bottom() - form->frameGeometry().height() + 1);
    QTest::mouseClick(child<QPushButton>("btHelp"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_LE(form->frameGeometry().bottom(), avail.bottom());
    EXPECT_GE(form->frameGeometry().top(), avail.top());
}

TEST_P(TFormLoginTest, EscapeIsTheExitButton)
{
    open();
    QTest::keyClick(password(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Leaving by Escape opens nothing of the account set: no ini file has been loaded and its
    // database is still closed.
    EXPECT_EQ(env->dm().DefaultIni, nullptr);
    EXPECT_FALSE(db().isOpen());
}

TEST_P(TFormLoginTest, HelpPanelShowsAndHides)
{
    open();
    auto *help = child<QPushButton>("btHelp");
    const int before = form->height();
    QTest::mouseClick(help, Qt::LeftButton);
    // Lets the layout and the new size take effect before the height is compared.
    QCoreApplication::processEvents();
    EXPECT_TRUE(child<QFrame>("Panel_Bottom")->isVisible());
    EXPECT_EQ(help->text(), "帮助 <<");
    EXPECT_GT(form->height(), before);
    QStringList lines;
    for (QLabel *l : child<QFrame>("Panel_Bottom")->findChildren<QLabel *>())
        lines << l->text();
    EXPECT_EQ(lines.first(), "初次使用：[登录名称]用[admin]，[登录密码]是[581]。");
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_FALSE(child<QFrame>("Panel_Bottom")->isVisible());
    EXPECT_EQ(help->text(), "帮助 >>");
}

TEST_P(TFormLoginTest, RememberBoxesAndRememberedPasswords)
{
    // The row is stored through the catalogue, which is then closed so that the dialog opens it
    // for itself.
    AccountSetCatalogue::open(env->dm());
    RememberedLogins::store(zt(), {"0001", "张三", "zhang", "123", true});
    zt().close();
    open();
    auto *user = child<QCheckBox>("CheckBox_User");
    auto *pw = child<QCheckBox>("CheckBox_Password");
    // The boxes depend on each other: a remembered password needs a remembered user. Ticking the
    // password ticks the user, and unticking the user clears the password. The last click leaves
    // only the user ticked, so the password tick checked further down can come only from the
    // stored row.
    QTest::mouseClick(user, Qt::LeftButton);
    EXPECT_FALSE(user->isChecked());
    QTest::mouseClick(pw, Qt::LeftButton);
    EXPECT_TRUE(pw->isChecked());
    EXPECT_TRUE(user->isChecked());
    QTest::mouseClick(user, Qt::LeftButton);
    EXPECT_FALSE(pw->isChecked());
    QTest::mouseClick(user, Qt::LeftButton);

    // Only 张三's row is there (the administrator's is added to an empty list only).
    ASSERT_EQ(loginName()->count(), 1);
    loginName()->setCurrentIndex(0);
    // Choosing by index from code sends no activated(), so the operator's pick is signalled by
    // hand. It brings in the login name, the stored password and the tick.
    emit loginName()->activated(0);
    EXPECT_EQ(loginName()->currentText(), "zhang");
    EXPECT_EQ(password()->text(), "123");
    EXPECT_TRUE(pw->isChecked());
    clickLogin();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(session().Code, "0001");
}

TEST_P(TFormLoginTest, ClearingTheListEmptiesTheDropDown)
{
    open();
    ASSERT_EQ(loginName()->count(), 1);
    prompter().answer(PromptButton::Yes);
    QTest::mouseClick(child<QToolButton>("spClearList"), Qt::LeftButton);
    EXPECT_EQ(prompter().last(), "您确信要清空[登录名称]列表吗?");
    EXPECT_EQ(loginName()->count(), 0);
    // The list is emptied, but the name already in the box stays there.
    EXPECT_EQ(loginName()->currentText(), "admin");
}

TEST_P(TFormLoginTest, TheDialogKeepsPaintingWhileASlowServerIsReached)
{
    // A server that takes the connection and never answers: the login waits for its time-out.
    QTcpServer silent;
    // No port is given, so the system assigns a free one. It also completes the connection by
    // itself; nothing here reads from it or replies.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    AccountSetCatalogue::open(env->dm());
    // The TimeOut of 3 seconds in this row sets how long the login waits. Host and port are joined
    // by a comma in ServerName.
    zt().exec("insert into GG_ZT(XH,MC,RQ,DBType,DBName2,ServerName,UserID,UserPass,TimeOut,LineNo,ZTType) "
              "values(?,?,?,1,'nowhere',?,'nobody','',3,1,0)",
              {nextXh(), QString("慢服务器"), QDateTime::currentDateTime(), "127.0.0.1," + QString::number(silent.serverPort())});
    zt().close();
    open();
    auto *zt = child<QComboBox>("ComboBox_ZT");
    zt->setCurrentIndex(zt->findText("慢服务器"));
    auto *progress = child<QLabel>("lbMsg");

    QStringList seen;
    int ticks = 0;
    bool waitCursorShown = false;
    QTimer watcher;
    // This runs inside btLoginClick() and only if the login keeps the event loop going. It notes
    // each change of the progress text and whether a wait cursor was up at some tick.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ++ticks;
        waitCursorShown = waitCursorShown || QApplication::overrideCursor() != nullptr;
        if (seen.isEmpty() || seen.last() != progress->text())
            seen << progress->text();
    });
    watcher.start(100);
    type("admin", "581");
    // Called directly: it returns when the attempt is over, so the watcher covers exactly the
    // wait.
    form->btLoginClick();
    watcher.stop();

    // Ticks of 100 ms over three seconds make about 30; half of that leaves room for a busy
    // machine.
    EXPECT_GE(ticks, 15); // the event loop ran through the wait
    EXPECT_TRUE(waitCursorShown);
    EXPECT_TRUE(seen.contains("33%")) << seen.join(' ').toStdString(); // one second of three
    // The progress runs to the end even when the connection fails, and the cursor must be given
    // back on that path too.
    EXPECT_EQ(progress->text(), "100%");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Makes sure there is a message before last() is read.
    ASSERT_FALSE(prompter().empty());
    EXPECT_TRUE(prompter().last().startsWith("数据库连接失败！原因：")) << prompter().last().toStdString();
    EXPECT_TRUE(form->isVisible());
}

TEST_P(TFormLoginTest, MessagesAreNotShownUnderTheWaitCursor)
{
    // The prompter sees the cursor as the operator would when the message comes.
    class CursorPrompter : public ScriptedPrompter {
    public:
        // Notes the cursor at the moment of the message and then passes the call on, so that
        // last() still finds the text. No override cursor counts as the plain arrow.
        void warn(const QString &t, const QString &c) override
        {
            cursorAtMessage = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            ScriptedPrompter::warn(t, c);
        }
        // Starts as a shape that the check does not accept, so a message that never came cannot
        // pass as an arrow.
        Qt::CursorShape cursorAtMessage = Qt::BlankCursor;
    };
    // Shared, so the test can still read the recorded cursor while the data module uses the
    // prompter. It replaces the usual one before the dialog is opened.
    auto cursors = std::make_shared<CursorPrompter>();
    env->dm().setPrompter(cursors);
    open();
    type("nobody-here", "x");
    form->btLoginClick();
    EXPECT_EQ(cursors->last(), "[登录名称]不存在,请重新填写!");
    EXPECT_EQ(cursors->cursorAtMessage, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

VM_INSTANTIATE_DB_TEST(TFormLoginTest);

// A plain TEST with its own SQLite environment, as no login and no second database kind is
// involved.
TEST(TFormLockScreenTest, OnlyTheLoginPasswordUnlocks)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    env.dm().SessionOperator.LoginPassword = "123";
    TFormLockScreen lock(env.dm());
    lock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lock));
    auto *edit = lock.findChild<QLineEdit *>("Edit_Password");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(lock.windowTitle(), "屏幕锁定");
    EXPECT_FALSE(lock.windowFlags() & Qt::WindowCloseButtonHint);

    // Neither Escape nor close() may get past the lock; the title bar has no close button either.
    QTest::keyClick(edit, Qt::Key_Escape);
    lock.close();
    EXPECT_TRUE(lock.isVisible());
    // Only the beginning of the password: a partial match must be refused, with the window still
    // up and the cursor back in the box.
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(env.prompter().last(), "密码错,请重新填写！");
    EXPECT_TRUE(lock.isVisible());
    EXPECT_TRUE(edit->hasFocus());
    edit->setText("123");
    // Key_Enter is the key on the number pad, where the attempt before used Return; it must press
    // the focused button as well.
    QTest::keyClick(lock.findChild<QPushButton *>("btOK"), Qt::Key_Enter);
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    EXPECT_FALSE(lock.isVisible());
}
