// The main window: menus by rights, single-window children with their tabs, the account-set
// switch and re-login follow-ups, the close sequence and the start-up tick.
#include "forms/TFormMain.h"

#include "MainWindowHooks.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/MdiTabs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

using vmtest::DbTest;

namespace {

// Runs the real main window against a test database while programs, dialogs and prompts around it
// are faked. The fixture fills in the session, a test registers the fake windows it needs, open()
// builds the main window, and the test then triggers actions and reads the status panels, tabs,
// prompts and GG_LOG. Fake items are registered before open() where a test needs their menu item
// enabled. WindowRegistry and MainWindowHooks are singletons that outlive a test, so TearDown
// takes the fake items and startup hooks out again.
class FakeRunner : public ProgramRunner {
public:
    bool startDetached(const QString &program, const QStringList &) override
    {
        // The arguments are dropped, so the tests can compare program paths only.
        started << program;
        return true;
    }
    int runAndWait(const QString &, const QStringList &) override { return 0; }
    QStringList started;
};

// The items that tests register. TearDown removes each of them, registered or not, so a newly
// faked item has to be added here or it stays registered for the tests that follow.
const QStringList kFakeItems{"XT_ChangeZT", "XT_ReLogin", "XT_LockScreen", "XT_Backup", "Help_OperationGuide", "Navigator"};

// Carries out the deletions that closing a window has only queued, so that instances, tabs and
// child counts can be checked straight afterwards.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Holds the runner and the main window for one test. SetUp does not create the window, which
// leaves a test free to set rights, settings and registrations before calling open().
class TFormMainTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        runner = std::make_shared<FakeRunner>();
        env->dm().setRunner(runner);
        env->dm().SessionOperator.AccountSetName = "演示账套";
        env->dm().SessionOperator.MachineName = "pc1";
        env->dm().GlobalSettings.DWMC = "示范医药";
    }
    void TearDown() override
    {
        // The window and its queued deletions go first, while the registry entries and the
        // database still exist. The base class is torn down last.
        main.reset();
        settle();
        for (const QString &item : kFakeItems)
            WindowRegistry::instance().remove(item);
        MainWindowHooks::instance().clearStartupHooks();
        DbTest::TearDown();
    }
    TFormMain &open()
    {
        main = std::make_unique<TFormMain>();
        main->show();
        return *main;
    }
    // The rights are one string of quoted item names separated by commas, such as
    // 'Help_About','XT_ReLogin'. A change made after open() shows in the menus only after
    // RefreshMenuRights().
    void asOperator(const QString &rights)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = "0007";
        s.Name = "张三";
        s.QX_CD = rights;
    }
    // Needs an open main window. An item that does not exist counts as disabled, so a misspelt
    // name would pass a check for false.
    bool enabled(const QString &item) { return main->menuItem(item) && main->menuItem(item)->isEnabled(); }
    int logCount(const QString &content)
    {
        return env->db().scalar("select count(*) from GG_LOG where CONTENT=?", {content}).toInt();
    }
    /// A modal item whose dialog only counts its runs and returns `result`.
    void fakeModal(const QString &item, int *runs, std::function<int()> result)
    {
        // The counter is kept as a pointer and must live as long as the dialog can be run. The
        // callback is copied, but one that captures by reference can still give a different result
        // on each run.
        WindowRegistry::instance().registerModal(item, [runs, result](QWidget *) {
            ++*runs;
            return result();
        });
    }

    std::shared_ptr<FakeRunner> runner;
    std::unique_ptr<TFormMain> main;
};

TEST_P(TFormMainTest, CaptionStatusAndTheAdministratorsMenus)
{
    // Set before open(), so that the accounting period is known when the status panels are first
    // written.
    env->dm().GlobalSettings.QYBJ = true;
    env->dm().GlobalSettings.QYND = 2024;
    env->dm().GlobalSettings.DQYF = 3;
    TFormMain &m = open();
    EXPECT_EQ(m.windowTitle(), "Tavrin医药管理系统 Ver21.0701 \uFF0D 示范医药");
    EXPECT_EQ(m.statusText(1), "账套名称：演示账套");
    EXPECT_EQ(m.statusText(2), "操作员：管理员");
    EXPECT_EQ(m.statusText(3), "机器号：pc1");
    EXPECT_EQ(m.statusText(4), "会计期间：2024年3月");
    EXPECT_EQ(logCount("进入[后台]"), 1);
    EXPECT_EQ(m.tabBar()->count(), 1);
    EXPECT_EQ(m.tabBar()->tabText(0), "导航窗口");

    // The administrator gets these without any rights string. The items in the next loop stay
    // disabled even for him, because a right alone is not enough: there must also be something
    // registered to open.
    for (const char *item : {"XT", "FZ", "Help", "Help_About", "Help_Rjyl", "Help_OperationGuide", "XT_PrinterSetup",
                             "XT_UpdateSoft", "FZ_JSQ"})
        EXPECT_TRUE(enabled(item)) << item;
    // Nothing registered opens these yet.
    for (const char *item : {"XT_ChangeZT", "XT_ReLogin", "XT_LockScreen", "XT_Backup", "XT_ChangePass"})
        EXPECT_FALSE(enabled(item)) << item;
}

TEST_P(TFormMainTest, AnOperatorSeesOnlyTheItemsOfHisRights)
{
    int locks = 0;
    fakeModal("XT_LockScreen", &locks, [] { return QDialog::Accepted; });
    // The longer name begins with the real one, so a search for XT_LockScreen that ignored the
    // closing quote would wrongly enable the item.
    asOperator("'Help_About','XT_LockScreenX','XT_ReLogin'");
    TFormMain &m = open();
    EXPECT_TRUE(enabled("Help_About"));
    EXPECT_FALSE(enabled("Help_Rjyl"));
    EXPECT_FALSE(enabled("XT_LockScreen")); // 'XT_LockScreenX' is another name
    EXPECT_FALSE(enabled("FZ_JSQ"));
    EXPECT_TRUE(enabled("Help")); // top menus are never disabled

    // The action is separate from the menu item, so it has to respect the right as well. The
    // counter shows that the dialog was never run.
    m.findChild<QAction *>("Action_LockScreen")->trigger();
    EXPECT_EQ(locks, 0);

    // The tips window and the calculator act without the item's right (menu item stays disabled).
    m.Help_RjylClick();
    EXPECT_NE(m.instance("Help_Rjyl"), nullptr);
    m.findChild<QAction *>("TB_Calculate")->trigger();
    EXPECT_EQ(env->prompter().last(), "计算器程序[" + env->folder() + "/Calc]不存在！");
    // An empty file is enough, since the launch needs only its existence and the runner merely
    // records the path. The recorded list has one entry, so the earlier attempt without the file
    // started nothing.
    QFile(env->folder() + "/Calc").open(QIODevice::WriteOnly);
    m.findChild<QAction *>("TB_Calculate")->trigger();
    EXPECT_EQ(runner->started, QStringList{env->folder() + "/Calc"});

    // Swaps one right for another in the running window: after the refresh the lock item is
    // enabled and Help_About is disabled.
    env->dm().SessionOperator.QX_CD = "'XT_LockScreen'";
    m.RefreshMenuRights();
    EXPECT_TRUE(enabled("XT_LockScreen"));
    EXPECT_FALSE(enabled("Help_About"));
    m.findChild<QAction *>("Action_LockScreen")->trigger();
    EXPECT_EQ(locks, 1);
}

TEST_P(TFormMainTest, ASingleWindowItemKeepsOneInstanceAndItsTab)
{
    TFormMain &m = open();
    m.menuItem("Help_Rjyl")->trigger();
    // The address is kept so that the second trigger can be shown to return the same window and
    // not just an equal one.
    QWidget *first = m.instance("Help_Rjyl");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.mdiChildCount(), 1);
    ASSERT_EQ(m.tabBar()->count(), 2);
    EXPECT_EQ(m.tabBar()->tabText(1), "日积月累");
    EXPECT_EQ(DMForm::TabNameAt(1), "ts_FormRjyl");
    EXPECT_EQ(m.tabBar()->currentIndex(), 1);

    // Going back to the first page makes it visible that the second trigger brings the existing
    // tab to the front.
    m.tabBar()->setCurrentIndex(0);
    m.menuItem("Help_Rjyl")->trigger();
    EXPECT_EQ(m.instance("Help_Rjyl"), first);
    EXPECT_EQ(m.mdiChildCount(), 1);
    EXPECT_EQ(m.tabBar()->count(), 2);
    EXPECT_EQ(m.tabBar()->currentIndex(), 1);

    // Closing from inside the window must clear the instance, its tab and its MDI child together.
    // Otherwise the next trigger would find a stale entry in place of opening a new window.
    first->findChild<QPushButton *>("BitBtn1")->click();
    settle();
    EXPECT_EQ(m.instance("Help_Rjyl"), nullptr);
    EXPECT_EQ(m.tabBar()->count(), 1);
    EXPECT_EQ(m.mdiChildCount(), 0);

    m.menuItem("Help_Rjyl")->trigger();
    EXPECT_NE(m.instance("Help_Rjyl"), nullptr);
    EXPECT_EQ(m.tabBar()->count(), 2);
}

TEST_P(TFormMainTest, TheFirstTabBringsBackTheNavigator)
{
    // The factory returns a parentless widget, which the main window then places in a subwindow of
    // its MDI area.
    WindowRegistry::instance().registerSingle("Navigator", [] {
        auto *w = new QWidget;
        w->setObjectName("FormNavigator");
        w->setWindowTitle("导航窗口");
        return w;
    });
    TFormMain &m = open();
    m.Help_RjylClick();
    // The same release is sent twice at the same spot, so only the active page makes the
    // difference: with page 1 active nothing happens, with page 0 active the navigator is created.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(m.tabBar(), &release); // page 1 is active: nothing
    EXPECT_EQ(m.instance("Navigator"), nullptr);
    m.tabBar()->setCurrentIndex(0);
    QCoreApplication::sendEvent(m.tabBar(), &release);
    QWidget *navigator = m.instance("Navigator");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(m.tabBar()->count(), 2); // it lives on the first page, not a tab of its own
    // A tab is tied to its window by a tag. The first page takes over the navigator's tag, and the
    // switches below activate the window that belongs to the chosen tab.
    EXPECT_EQ(DMForm::TabTagAt(0), DMForm::TabTag(navigator));

    m.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(m.mdiArea()->activeSubWindow()->widget(), m.instance("Help_Rjyl"));
    m.tabBar()->setCurrentIndex(0);
    EXPECT_EQ(m.mdiArea()->activeSubWindow()->widget(), navigator);
}

TEST_P(TFormMainTest, AccountSetSwitch)
{
    int runs = 0;
    // Captured by reference in the fake dialog, so one registration can return 2 on the first run
    // and 1 on the second.
    int result = 0;
    fakeModal("XT_ChangeZT", &runs, [&result] { return result; });
    TFormMain &m = open();
    ASSERT_TRUE(enabled("XT_ChangeZT"));

    // The tips window and the navigator are both open when the switch is first asked for. It is
    // refused before the dialog runs, so the counter stays at 0.
    m.Help_RjylClick();
    WindowRegistry::instance().registerSingle("Navigator", [] { return new QWidget; });
    m.ShowNavigator();
    m.XT_ChangeZTClick();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(env->prompter().last(), "[切换账套]前，请先关闭所有已打开的窗口!");
    EXPECT_EQ(env->prompter().lastRecord()->kind, PromptKind::Warn);

    // Only the tips window is closed. The navigator is still open when the switch goes ahead, so
    // it does not count as an open window here.
    DMForm::CloseForm(m.instance("Help_Rjyl"));
    settle();
    result = 2;
    // The new name is written straight to the table, so the caption can show it only if the window
    // reads the settings again. The second entry row in the log comes from the switch, the first
    // from open().
    env->db().exec("update GG_XTBL set DWMC='新公司'");
    m.XT_ChangeZTClick();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(m.windowTitle().endsWith("新公司"));
    EXPECT_EQ(logCount("进入[后台]"), 2);

    result = 1; // nothing logged in: the program ends, without the exit question
    // Cleared so that the later check for no prompts covers this call alone and not the warning
    // above.
    env->prompter().clear();
    m.XT_ChangeZTClick();
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(env->prompter().empty());
    EXPECT_EQ(logCount("退出[后台]"), 1);
}

TEST_P(TFormMainTest, ReLoginRewritesTheOperatorPanel)
{
    int runs = 0;
    bool accept = false;
    // The captured flag decides each run. A rejected login leaves the session untouched, while an
    // accepted one replaces the operator and his rights before the main window reacts.
    fakeModal("XT_ReLogin", &runs, [&] {
        if (!accept)
            return int(QDialog::Rejected);
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "lisi";
        s.Name = "李四";
        s.QX_CD = "'XT_ReLogin'";
        return int(QDialog::Accepted);
    });
    TFormMain &m = open();
    m.XT_ReLoginClick();
    EXPECT_EQ(m.statusText(2), "操作员：管理员");
    EXPECT_TRUE(enabled("Help_About"));
    accept = true;
    m.menuItem("XT_ReLogin")->trigger();
    EXPECT_EQ(runs, 2);
    // The text written after a new login has a half-width colon, unlike the full-width one written
    // at opening, so the two expected strings differ in more than the name.
    EXPECT_EQ(m.statusText(2), "操作员:李四");
    // The rights are applied again as well: the new operator holds only XT_ReLogin, so an item
    // that was open to the administrator is now disabled.
    EXPECT_FALSE(enabled("Help_About"));
    EXPECT_TRUE(enabled("XT_ReLogin"));
}

TEST_P(TFormMainTest, ExitQuestionWithBackupOffer)
{
    int backups = 0;
    // With the backup item registered and the administrator logged in, closing has a backup to
    // offer and therefore asks.
    fakeModal("XT_Backup", &backups, [] { return QDialog::Accepted; });
    int released = 0;
    MainWindowHooks::instance().setCloseDataModule([&released] { ++released; });
    TFormMain &m = open();

    // Each answer is queued before the close that asks for it. Cancel must leave the window open,
    // write no exit row and run no backup.
    env->prompter().answer(PromptButton::Cancel);
    m.findChild<QAction *>("TB_Exit")->trigger();
    ASSERT_FALSE(env->prompter().empty());
    // Copied, so that the checks do not depend on the prompter's own record staying as it is.
    const PromptRecord question = *env->prompter().lastRecord();
    EXPECT_EQ(question.text, "退出时备份数据吗(是-备份；否-不备份；取消-不退出)?");
    EXPECT_EQ(question.caption, "提示");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(logCount("退出[后台]"), 0);

    // Yes runs the backup once and then lets the close go on: the window hides, one exit row is
    // logged and the data module hook is called once.
    env->prompter().answer(PromptButton::Yes);
    m.close();
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(logCount("退出[后台]"), 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(env->dm().DefaultIni->ReadString("Update1", "FileName3"), "Resources.dll");
    // The hook refers to the local counter, so it must be gone before this function returns.
    MainWindowHooks::instance().setCloseDataModule(nullptr);
}

TEST_P(TFormMainTest, WithoutTheBackupRightTheProgramClosesWithoutAQuestion)
{
    // The rights string does not contain XT_Backup, so there is no backup to offer and the window
    // closes directly.
    asOperator("'Help_About'");
    TFormMain &m = open();
    m.close();
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(env->prompter().empty());
}

TEST_P(TFormMainTest, UpgradeRequest)
{
    TFormMain &m = open();
    // After No the tag stays 0 and the window stays open, so nothing has been prepared for an
    // upgrade.
    env->prompter().answer(PromptButton::No);
    m.XT_UpdateSoftClick();
    EXPECT_EQ(env->prompter().last(), "升级前必须先关闭软件。\r\r您确信要升级吗？");
    EXPECT_EQ(m.upgradeTag(), 0);
    EXPECT_TRUE(m.isVisible());

    // The updater needs only to exist at the configured path. The runner records its start, and
    // the single entry shows that it was started once.
    const QString updater = env->folder() + "/updater";
    QFile(updater).open(QIODevice::WriteOnly);
    env->dm().InstallSettings.UpdaterProgram = updater;
    env->prompter().answer(PromptButton::Yes);
    m.XT_UpdateSoftClick(); // the backup item is not registered: no exit question
    EXPECT_EQ(m.upgradeTag(), 88);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(runner->started, QStringList{updater});
}

TEST_P(TFormMainTest, StartupTickRunsOnceWithTheGuideHooksAndGspPrompts)
{
    QStringList order;
    int guides = 0;
    WindowRegistry::instance().registerModal("Help_OperationGuide", [&](QWidget *) {
        ++guides;
        order << "guide";
        return int(QDialog::Accepted);
    });
    MainWindowHooks::instance().addStartupHook([&] { order << "reminders"; });
    IniFile &ini = *env->dm().DefaultIni;
    // The value works opposite to its name: false lets the guide open at start-up and true keeps
    // it away.
    ini.WriteBool("Public", "ShowOperationGuide", false);
    ini.WriteBool("GSP", "ExecuteRepair", true);
    TFormMain &m = open();
    // Written after open(), because opening the main window sets the working date. Taking the
    // alert day from that date makes the reminder due on whichever day the test runs.
    ini.WriteInteger("GSP", "Repair_Alert_Days", env->dm().WorkDate.day());

    QTimer timer;
    // The timer repeats every 10 ms, and the tick itself has to stop it. If it did not, the guide
    // and the reminders would run again and again.
    QObject::connect(&timer, &QTimer::timeout, &m, &TFormMain::StartupTimerTick);
    timer.start(10);
    QElapsedTimer waited;
    waited.start();
    // Waits for the guide while events are handled, but for 5 seconds at most, so a tick that
    // never comes fails the checks and does not hang the run.
    while (guides == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A further 50 ms spans several timer intervals, enough for an unwanted second tick to show up
    // in the counts.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(guides, 1);
    // The guide comes first and the startup hooks follow, each exactly once.
    EXPECT_EQ(order, QStringList({"guide", "reminders"}));
    ASSERT_FALSE(env->prompter().empty());
    const PromptRecord prompt = *env->prompter().lastRecord();
    EXPECT_EQ(prompt.text, "今天该做药品养护了，您打算现在开始养护吗?");
    EXPECT_EQ(prompt.caption, "提示：");
    EXPECT_EQ(prompt.defaultButton, PromptButton::No);

    // With the box ticked the guide stays away.
    ini.WriteBool("Public", "ShowOperationGuide", true);
    // Called directly this time, with no timer behind it. The count staying at 1 shows that the
    // ini value is read again on each tick.
    m.StartupTimerTick();
    EXPECT_EQ(guides, 1);
}

VM_INSTANTIATE_DB_TEST(TFormMainTest);
