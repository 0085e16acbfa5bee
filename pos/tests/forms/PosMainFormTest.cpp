// The launcher worked by its digit keys as a cashier does: each key opens its window (the
// program's own, shared with the back office), a refused function opens nothing, Ctrl+Alt+L
// locks, a handover shows the successor, and Escape closes with the shut-down.
#include "SalesTestBase.h"

#include "MD5.h"
#include "PosLauncher.h"
#include "WindowRegistry.h"
#include "forms/PosMainForm.h"
#include "forms/PosWindows.h"
#include "forms/SessionWindows.h"
#include "forms/ShiftHandoverForms.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class PosMainFormTest : public SalesTestBase {
protected:
    // The base class prepares first; the working date and account set name are then set over its
    // result, before a test builds its launcher.
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().WorkDate = QDate::currentDate();
        env->dm().SessionOperator.AccountSetName = "演示账套";
    }

    /// Presses `key` on the launcher and closes the window that opens; its class name, or empty.
    QString press(TFormPosMain &launcher, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QString opened;
        // Scheduled before the key is sent: a modal window keeps keyClick from returning, and the
        // timer fires inside that window's own event loop.
        QTimer::singleShot(100, [&opened] {
            QWidget *w = QApplication::activeModalWidget();
            // With no window opened, the active modal widget is null or the launcher itself, and
            // `opened` stays empty. That is how a refused function is recognised.
            if (!w || w->inherits("TFormPosMain"))
                return;
            opened = QString::fromLatin1(w->metaObject()->className());
            // Closing the window ends its modal loop and lets keyClick below return.
            w->close();
        });
        QTest::keyClick(&launcher, key, modifiers);
        // Outlasts the 100 ms timer when the key opened nothing. Without the wait the lambda could
        // run later, after `opened` has gone out of scope, and close a window of the next step.
        QTest::qWait(150);
        return opened;
    }
};

TEST_P(PosMainFormTest, DigitKeysOfBothKeyboardsOpenTheirWindows)
{
    TFormPosMain launcher(env->dm());
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    EXPECT_EQ(launcher.windowTitle(), PosLauncher::Caption());
    EXPECT_EQ(launcher.panel(0)->text(), "演示账套");
    EXPECT_EQ(launcher.panel(1)->text(), "管理员");
    // Only the prefix is compared, so the number of birthdays in the test data does not matter.
    EXPECT_TRUE(launcher.panel(3)->text().startsWith("今天共有["));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *window;
        int yes; // questions answered on the way out
    } cases[] = {
        {Qt::Key_1, Qt::NoModifier, "TFormXS_XSD_POS", 1},
        {Qt::Key_2, Qt::KeypadModifier, "TFormXS_THD_POS", 1},
        {Qt::Key_3, Qt::NoModifier, "TFormXS_JBD", 0},
        {Qt::Key_5, Qt::KeypadModifier, "TFormHY_POS", 0},
        {Qt::Key_9, Qt::NoModifier, "TFormSetupPosCS", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        // Queued before the key is pressed, because the question comes up while press() is still
        // closing the window.
        for (int i = 0; i < c.yes; ++i)
            prompter().answer(PromptButton::Yes);
        EXPECT_EQ(press(launcher, c.key, c.modifiers), c.window);
        EXPECT_TRUE(launcher.isVisible());
    }
}

TEST_P(PosMainFormTest, ARefusedFunctionOpensNothing)
{
    TSessionOperator &op = env->dm().SessionOperator;
    op.LoginName = "wsy";
    // 'QT_XSMX' begins like the code of the sales function but is a different one, so key 1 must
    // still be refused.
    op.QX_CD = "'QT_XSMX','QT_TH'";
    TFormPosMain launcher(env->dm());
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    EXPECT_EQ(press(launcher, Qt::Key_1, Qt::KeypadModifier), "");
    EXPECT_EQ(prompter().last(), "对不起，您没有[前台销售]权！\r\r请在[系统维护->权限设置->菜单->前台]中设置！");
    EXPECT_EQ(press(launcher, Qt::Key_5, Qt::NoModifier), "");
    EXPECT_EQ(prompter().last(), "对不起，您没有[会员管理]权！\r\r请在[系统维护->权限设置->菜单->前台]中设置！");
}

// The counter's own registration brings the store upload and download window: on a store's
// account set button 7 is enabled and its key opens the real window.
TEST_P(PosMainFormTest, StoreExchangeKeyOpensTheUploadAndDownloadWindow)
{
    // The registrations and the store account set are both in place before the launcher is built,
    // and button 7 is checked on the finished launcher.
    SessionWindows::Register();
    PosWindows::Register();
    ASSERT_TRUE(WindowRegistry::instance().contains(PosLauncher::kStoreExchange));
    env->dm().SessionOperator.ZTType = 1;
    TFormPosMain launcher(env->dm());
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    EXPECT_TRUE(launcher.button(7)->isEnabled());
    EXPECT_EQ(press(launcher, Qt::Key_7, Qt::KeypadModifier), "TFormZT_Up_DownData");
}

TEST_P(PosMainFormTest, CtrlAltLLocksUntilThePasswordIsTyped)
{
    SessionWindows::Register();
    env->dm().SessionOperator.LoginPassword = "581";
    TFormPosMain launcher(env->dm());
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    QString locked;
    // Works the lock window from inside its modal loop: notes its class, types the password into
    // the first line edit found and clicks btOK. If no modal window is up it does nothing and
    // `locked` stays empty.
    QTimer::singleShot(100, [&locked] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        locked = QString::fromLatin1(w->metaObject()->className());
        if (auto *edit = w->findChild<QLineEdit *>())
            QTest::keyClicks(edit, "581");
        if (auto *ok = w->findChild<QPushButton *>("btOK"))
            ok->click();
    });
    // Returns once the lock window has closed, so the checks follow without a wait.
    QTest::keyClick(&launcher, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(locked, "TFormLockScreen");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(launcher.isVisible());
}

TEST_P(PosMainFormTest, AHandoverShowsTheSuccessorAsCashier)
{
    // The password is stored as the MD5 of "secret", while the handover form below is given the
    // plain text.
    db().exec("insert into BM_YG(BM,MC,BMBM,DLMC,MM,QY_FLAG,CSJE) values('Y02','李接班','01','ljb',?,'T',0)",
              {MD5::Md5Hex("secret")});
    TFormPosMain launcher(env->dm());
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    QTimer::singleShot(100, [this] {
        auto *form = qobject_cast<TFormXS_JBD *>(QApplication::activeModalWidget());
        // Inside the lambda a failed assertion leaves only the lambda; the test body goes on to
        // its own checks.
        ASSERT_NE(form, nullptr);
        form->DBLookupComboboxEh_GBR->setCurrentIndex(form->DBLookupComboboxEh_GBR->findData("Y02"));
        QTest::keyClicks(form->Edit_Password, "secret");
        // The answer has to be waiting before btJB is clicked, since the click asks its question
        // at once.
        prompter().answer(PromptButton::Yes);
        form->btJB->click();
        // Ends the form's modal loop so that the click on button 3 can return.
        form->reject();
    });
    launcher.button(3)->click();
    EXPECT_EQ(env->dm().SessionOperator.Code, "Y02");
    // Panel 0 held the account set name when the launcher opened in the first test; after a
    // handover it names the new cashier by code.
    EXPECT_EQ(launcher.panel(0)->text(), "收银员：Y02");
}

TEST_P(PosMainFormTest, EscapeClosesTheLauncherWithItsShutdown)
{
    TFormPosMain launcher(env->dm());
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    QTest::keyClick(&launcher, Qt::Key_Escape);
    EXPECT_FALSE(launcher.isVisible());
    EXPECT_EQ(env->dm().DefaultIni, nullptr);
    // The shut-down closed the connection, so it is opened again before the log can be counted.
    // One row each for entry and exit shows that neither was logged twice.
    db().open(env->database().params());
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG where CONTENT='进入[前台]'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG where CONTENT='退出[前台]'").toInt(), 1);
}

VM_INSTANTIATE_DB_TEST(PosMainFormTest);
