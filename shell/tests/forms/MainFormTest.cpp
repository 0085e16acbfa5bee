// The main window: menus by rights, single-window children with their tabs, the account-set
// switch and re-login follow-ups, the close sequence and the start-up tick.
#include "forms/MainForm.h"

#include "MainMenuTable.h"
#include "MainWindowHooks.h"
#include "TestEnv.h"
#include "UrlOpener.h"
#include "WindowRegistry.h"
#include "DateTexts.h"
#include "forms/BillFormBase.h"
#include "forms/MdiTabs.h"
#include "../../../core/bill/tests/TestBillKind.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QTimer>

using vmtest::DbTest;

namespace {

// Records launches instead of starting processes. The two lists grow together, so started[i]
// belongs to startedArguments[i]. Each launch reports success, so the code under test takes its
// success path.
class FakeRunner : public ProgramRunner {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started << program;
        startedArguments << arguments;
        return true;
    }
    // Not recorded: a program run this way leaves started unchanged, and the caller sees exit code
    // 0.
    int runAndWait(const QString &, const QStringList &) override { return 0; }
    QStringList started;
    QList<QStringList> startedArguments;
};

// Collects the URLs and reports success, so no browser opens. It takes effect through
// UrlOpener::setCurrent, which TearDown does not undo, so the test that installs it has to reset
// it with a null opener.
class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Every item a test here registers has to be in this list, because SetUp and TearDown clean up
// just these names. A fake left out would stay in the process-wide registry after its test, with a
// lambda that may refer to dead locals. Items can also be listed merely to be absent, as
// XT_ChangePass is for the check that it is disabled.
const QStringList kFakeItems{"XT_ChangeZT", "XT_ReLogin",  "XT_LockScreen", "XT_Backup", "Help_OperationGuide",
                             "Navigator",   "CG_RKD",      "KC_KCMX",       "FZ_MSG",    "JS_YSYFKFXB",
                             "JS_YSYFKMXB", "ZT_YPKC",     "KC_DRSH",       "SP_DHD",    "SP_XDD",
                             "XT_Option",   "XT_Restore",  "XT_JZ",         "ZW_JZ",     "FZ_JB",
                             "XT_UpdateDB", "CG_DHD",      "XT_ChangePass"};

// Qt's processEvents() does not by itself deliver deletions requested with deleteLater() outside a
// running event loop, so these are sent explicitly first. The second call then handles what the
// deletions and closes have queued. Call it before checking that a closed window and its tab are
// gone.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Each test sets up rights, settings and fake windows first and then calls open(), because the
// window takes its menus, caption and panels from that state. Later changes to the rights reach
// the menus through RefreshMenuRights() or a dialog's follow-up.
class TFormMainTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base class goes first because env is used right below. A skip in the base SetUp
        // returns from that function alone, so it has to be tested here again before going on.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        runner = std::make_shared<FakeRunner>();
        env->dm().setRunner(runner);
        env->dm().SessionOperator.AccountSetName = "演示账套";
        env->dm().SessionOperator.MachineName = "pc1";
        env->dm().GlobalSettings.DWMC = "示范医药";
        // The registry is the process's: each test starts with these items unregistered, and the
        // windows other suites registered for them come back afterwards.
        WindowRegistry &registry = WindowRegistry::instance();
        for (const QString &item : kFakeItems)
            if (const TWindowEntry *e = registry.find(item)) {
                // find() returns a pointer to the entry, so a copy goes into the hash before
                // remove() can drop what it points to.
                kept.insert(item, *e);
                registry.remove(item);
            }
    }
    void TearDown() override
    {
        // The window goes first and its pending deletions are run while the registry entries, the
        // hooks and the test environment still exist. DbTest::TearDown() therefore has to stay
        // last.
        main.reset();
        settle();
        WindowRegistry &registry = WindowRegistry::instance();
        for (const QString &item : kFakeItems)
            registry.remove(item);
        // Runs after the fakes have been removed, so the earlier entries replace them. Kind
        // decides which function is handed back: Create for a single window, Run for a modal one.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            if (it->Kind == TWindowKind::Single)
                registry.registerSingle(it.key(), it->Create);
            else
                registry.registerModal(it.key(), it->Run);
        kept.clear();
        // Startup hooks are kept by a process-wide object and may capture a test's locals by
        // reference, so they must not outlive the test. The setCloseDataModule hook is not covered
        // here; tests that set it reset it themselves.
        MainWindowHooks::instance().clearStartupHooks();
        DbTest::TearDown();
    }
    TFormMain &open()
    {
        main = std::make_unique<TFormMain>();
        main->show();
        return *main;
    }
    // Turns the session into an ordinary operator; tests that skip this run as the administrator.
    // Rights are a comma-separated list of names in single quotes, for example
    // "'CG_RKD','XT_ReLogin'". Call it before open(), or follow it with RefreshMenuRights().
    void asOperator(const QString &rights)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = "0007";
        s.Name = "张三";
        s.QX_CD = rights;
    }
    // Also false for a name that has no menu item, so a negative check does not show that the item
    // exists. Needs open() to have been called.
    bool enabled(const QString &item) { return main->menuItem(item) && main->menuItem(item)->isEnabled(); }
    QHash<QString, TWindowEntry> kept;
    // Compares the whole CONTENT text, so an entry with anything added is not counted.
    int logCount(const QString &content)
    {
        return env->db().scalar("select count(*) from GG_LOG where CONTENT=?", {content}).toInt();
    }
    /// A modal item whose dialog only counts its runs and returns `result`.
    void fakeModal(const QString &item, int *runs, std::function<int()> result)
    {
        // The run is counted before result() is asked, so cancelled dialogs count too. The counter
        // is held by pointer and must live as long as the window can call the item.
        WindowRegistry::instance().registerModal(item, [runs, result](QWidget *) {
            ++*runs;
            return result();
        });
    }
    /// A single item whose window is a plain widget captioned like the item.
    void fakeSingle(const QString &item)
    {
        // The factory keeps its own copy of the item name, so it may run long after this call.
        // Find() is used without a null check: the item has to be in the menu table. The caption
        // set here is the text the tab shows.
        WindowRegistry::instance().registerSingle(item, [item] {
            auto *w = new QWidget;
            w->setObjectName("Form" + item);
            w->setWindowTitle(MainMenuTable::Find(item)->Caption);
            return w;
        });
    }

    std::shared_ptr<FakeRunner> runner;
    std::unique_ptr<TFormMain> main;
};

TEST_P(TFormMainTest, CaptionStatusAndTheAdministratorsMenus)
{
    // With the flag set, year 2024 and month 3 give the period text in panel 4. With the flag off
    // the panel says the account set is not in use, as the follow-up test shows.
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
    // The lock screen gets a window here so that its disabled state below can come from the
    // missing right alone, not from a missing window.
    fakeModal("XT_LockScreen", &locks, [] { return QDialog::Accepted; });
    asOperator("'Help_About','XT_LockScreenX','XT_ReLogin'");
    TFormMain &m = open();
    EXPECT_TRUE(enabled("Help_About"));
    EXPECT_FALSE(enabled("Help_Rjyl"));
    EXPECT_FALSE(enabled("XT_LockScreen")); // 'XT_LockScreenX' is another name
    EXPECT_FALSE(enabled("FZ_JSQ"));
    EXPECT_TRUE(enabled("Help")); // top menus are never disabled

    // This action is a second way to the lock screen besides the menu item. The counter staying at
    // 0 shows that the right is checked on this way too.
    m.findChild<QAction *>("Action_LockScreen")->trigger();
    EXPECT_EQ(locks, 0);

    // The tips window and the calculator act without the item's right (menu item stays disabled).
    m.Help_RjylClick();
    EXPECT_NE(m.instance("Help_Rjyl"), nullptr);
    m.findChild<QAction *>("TB_Calculate")->trigger();
    EXPECT_EQ(env->prompter().last(), "计算器程序[" + env->folder() + "/Calc]不存在！");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. That is enough for the same button to start the program instead of reporting
    // it missing.
    QFile(env->folder() + "/Calc").open(QIODevice::WriteOnly);
    m.findChild<QAction *>("TB_Calculate")->trigger();
    EXPECT_EQ(runner->started, QStringList{env->folder() + "/Calc"});

    // The new list replaces the old one, so the lock screen is gained and Help_About is lost in
    // the same refresh.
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
    QWidget *first = m.instance("Help_Rjyl");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.mdiChildCount(), 1);
    ASSERT_EQ(m.tabBar()->count(), 2);
    EXPECT_EQ(m.tabBar()->tabText(1), "日积月累");
    EXPECT_EQ(DMForm::TabNameAt(1), "ts_FormRjyl");
    EXPECT_EQ(m.tabBar()->currentIndex(), 1);

    // Moving to the first page makes the second trigger meaningful: it has to bring the existing
    // tab forward again, not merely leave it in front.
    m.tabBar()->setCurrentIndex(0);
    m.menuItem("Help_Rjyl")->trigger();
    EXPECT_EQ(m.instance("Help_Rjyl"), first);
    EXPECT_EQ(m.mdiChildCount(), 1);
    EXPECT_EQ(m.tabBar()->count(), 2);
    EXPECT_EQ(m.tabBar()->currentIndex(), 1);

    first->findChild<QPushButton *>("BitBtn1")->click();
    settle();
    EXPECT_EQ(m.instance("Help_Rjyl"), nullptr);
    EXPECT_EQ(m.tabBar()->count(), 1);
    EXPECT_EQ(m.mdiChildCount(), 0);

    // The old pointer refers to a closed window by now, so the check is for a non-null instance
    // and not for a different address, which the allocator could reuse.
    m.menuItem("Help_Rjyl")->trigger();
    EXPECT_NE(m.instance("Help_Rjyl"), nullptr);
    EXPECT_EQ(m.tabBar()->count(), 2);
}

TEST_P(TFormMainTest, TheFirstTabBringsBackTheNavigator)
{
    WindowRegistry::instance().registerSingle("Navigator", [] {
        auto *w = new QWidget;
        w->setObjectName("FormNavigator");
        w->setWindowTitle("导航窗口");
        return w;
    });
    TFormMain &m = open();
    m.Help_RjylClick();
    // sendEvent() delivers at once and does not take ownership, so one event on the stack can be
    // sent twice. The first time page 1 is current and nothing opens; the second time page 0 is
    // current and the navigator is created.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(m.tabBar(), &release); // page 1 is active: nothing
    EXPECT_EQ(m.instance("Navigator"), nullptr);
    m.tabBar()->setCurrentIndex(0);
    QCoreApplication::sendEvent(m.tabBar(), &release);
    QWidget *navigator = m.instance("Navigator");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(m.tabBar()->count(), 2); // it lives on the first page, not a tab of its own
    // The first page's tag now matches the navigator's. The page changes below show the link at
    // work: page 1 activates the tips window, page 0 the navigator.
    EXPECT_EQ(DMForm::TabTagAt(0), DMForm::TabTag(navigator));

    m.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(m.mdiArea()->activeSubWindow()->widget(), m.instance("Help_Rjyl"));
    m.tabBar()->setCurrentIndex(0);
    EXPECT_EQ(m.mdiArea()->activeSubWindow()->widget(), navigator);
}

TEST_P(TFormMainTest, AccountSetSwitch)
{
    int runs = 0;
    int result = 0;
    // The result is read through a reference at each run, so the test can change it between
    // clicks: 2 lets the switch go through, 1 ends the program.
    fakeModal("XT_ChangeZT", &runs, [&result] { return result; });
    TFormMain &m = open();
    ASSERT_TRUE(enabled("XT_ChangeZT"));

    m.Help_RjylClick();
    // The navigator is open as well and stays open. Below, just the tips window is closed and the
    // switch then goes ahead, so an open navigator does not count as a window to be closed first.
    WindowRegistry::instance().registerSingle("Navigator", [] { return new QWidget; });
    m.ShowNavigator();
    m.XT_ChangeZTClick();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(env->prompter().last(), "[切换账套]前，请先关闭所有已打开的窗口!");
    EXPECT_EQ(env->prompter().lastRecord()->kind, PromptKind::Warn);

    DMForm::CloseForm(m.instance("Help_Rjyl"));
    settle();
    result = 2;
    // The name is changed in the table, not in GlobalSettings. The new caption therefore shows
    // that the switch reads the settings again, and the second log entry that it counts as a new
    // entry into the program.
    env->db().exec("update GG_XTBL set DWMC='新公司'");
    m.XT_ChangeZTClick();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(m.windowTitle().endsWith("新公司"));
    EXPECT_EQ(logCount("进入[后台]"), 2);

    result = 1; // nothing logged in: the program ends, without the exit question
    // Empties the record so that the check after the click speaks for this click alone: the window
    // closes and logs the exit without asking anything.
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
    // The colon differs on purpose of the comparison: the panel starts with a full-width one and
    // is rewritten with an ASCII one after a re-login. The strings are compared exactly, so the
    // two must not be unified in the test alone.
    EXPECT_EQ(m.statusText(2), "操作员:李四");
    EXPECT_FALSE(enabled("Help_About"));
    EXPECT_TRUE(enabled("XT_ReLogin"));
}

TEST_P(TFormMainTest, ExitQuestionWithBackupOffer)
{
    int backups = 0;
    fakeModal("XT_Backup", &backups, [] { return QDialog::Accepted; });
    int released = 0;
    MainWindowHooks::instance().setCloseDataModule([&released] { ++released; });
    TFormMain &m = open();

    // Answers are queued before the action that asks, because the prompt is answered inside
    // trigger() or close(). Several answers are used up in the order of the questions.
    env->prompter().answer(PromptButton::Cancel);
    m.findChild<QAction *>("TB_Exit")->trigger();
    ASSERT_FALSE(env->prompter().empty());
    const PromptRecord question = *env->prompter().lastRecord();
    EXPECT_EQ(question.text, "退出时备份数据吗(是-备份；否-不备份；取消-不退出)?");
    EXPECT_EQ(question.caption, "提示");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(logCount("退出[后台]"), 0);

    env->prompter().answer(PromptButton::Yes);
    m.close();
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(logCount("退出[后台]"), 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(env->dm().DefaultIni->ReadString("Update1", "FileName3"), "Resources.dll");
    // The hook refers to the local counter and the object holding it outlives the test, so it has
    // to be taken out before the counter goes away.
    MainWindowHooks::instance().setCloseDataModule(nullptr);
}

TEST_P(TFormMainTest, LeavingAsksTheUnsavedBillFirstAndItsNoKeepsTheProgramRunning)
{
    testbill::createTables(env->db());
    env->dm().GlobalSettings.JD = 2;
    DMForm::ServerNow();
    // QPointer becomes null when the widget is deleted. This lets the test tell a bill that
    // survived the refused exit from one that was really destroyed, without touching a dangling
    // pointer.
    QPointer<BillFormBase> bill;
    WindowRegistry::instance().registerSingle("CG_RKD", [&bill] {
        bill = new BillFormBase(testbill::kind(), "TFormTST");
        bill->addHeaderEdit("DWBM", "客户");
        return bill.data();
    });
    int released = 0;
    MainWindowHooks::instance().setCloseDataModule([&released] { ++released; });
    TFormMain &m = open();
    m.MenuItemClick("CG_RKD");
    ASSERT_TRUE(bill);
    // A new bill with edited header fields is what makes the form unsaved; without this the exit
    // would have nothing to ask about the bill.
    ASSERT_TRUE(bill->model().addNew());
    bill->model().header().edit(0, "DWBM", "C1");
    bill->model().header().edit(0, "BZ", "未保存");

    env->prompter().clear();
    env->prompter().answer(PromptButton::No);
    m.findChild<QAction *>("TB_Exit")->trigger();
    settle();
    ASSERT_EQ(env->prompter().texts().size(), 1); // the bill's question only; no exit question
    EXPECT_EQ(env->prompter().texts().first(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(m.isVisible());
    ASSERT_TRUE(bill);
    EXPECT_EQ(m.instance("CG_RKD"), bill.data());
    EXPECT_EQ(bill->model().header().text("BZ"), "未保存");
    EXPECT_EQ(logCount("退出[后台]"), 0);
    EXPECT_EQ(released, 0);

    // Yes leaves the bill unsaved; the exit question follows and No (without backup) ends the program.
    env->prompter().clear();
    // Two answers in the order of the two questions: Yes leaves the bill without saving, No
    // declines the backup. Swapped, the first No would stop the exit as in the first half of the
    // test.
    env->prompter().answer(PromptButton::Yes);
    env->prompter().answer(PromptButton::No);
    m.findChild<QAction *>("TB_Exit")->trigger();
    settle();
    ASSERT_EQ(env->prompter().texts().size(), 2);
    EXPECT_EQ(env->prompter().texts().at(0), "数据还没有保存，您确信要退出吗？");
    EXPECT_EQ(env->prompter().texts().at(1), "退出时备份数据吗(是-备份；否-不备份；取消-不退出)?");
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(bill);
    EXPECT_EQ(env->db().scalar("select count(*) from TST_ZB").toInt(), 0);
    EXPECT_EQ(released, 1);
    MainWindowHooks::instance().setCloseDataModule(nullptr);
}

TEST_P(TFormMainTest, TheExitQuestionFollowsTheBackupRightWhetherOrNotTheBackupWindowIsBuilt)
{
    // Pins the premise that SetUp has removed the backup window. The administrator still holds the
    // right, so the question has to come although the menu item is disabled.
    ASSERT_EQ(WindowRegistry::instance().find("XT_Backup"), nullptr);
    TFormMain &m = open();
    EXPECT_FALSE(enabled("XT_Backup")); // nothing to open yet
    env->prompter().answer(PromptButton::Cancel);
    m.close();
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(env->prompter().last(), "退出时备份数据吗(是-备份；否-不备份；取消-不退出)?");
}

TEST_P(TFormMainTest, WithoutTheBackupRightTheProgramClosesWithoutAQuestion)
{
    // The list lacks XT_Backup, which is what removes the question. No answer is queued, as none
    // should be needed.
    asOperator("'Help_About'");
    TFormMain &m = open();
    m.close();
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(env->prompter().empty());
}

TEST_P(TFormMainTest, UpgradeRequest)
{
    TFormMain &m = open();
    env->prompter().answer(PromptButton::No);
    m.XT_UpdateSoftClick();
    EXPECT_EQ(env->prompter().last(), "升级前必须先关闭软件。\r\r您确信要升级吗？");
    EXPECT_EQ(m.upgradeTag(), 0);
    EXPECT_TRUE(m.isVisible());

    const QString updater = env->folder() + "/updater";
    QFile(updater).open(QIODevice::WriteOnly);
    env->dm().InstallSettings.UpdaterProgram = updater;
    env->prompter().answer(PromptButton::Yes);
    // Agreeing to the upgrade goes through the normal close sequence, so the exit question comes
    // second and needs its own answer. Cancelling there would keep the window open.
    env->prompter().answer(PromptButton::No); // the exit question: leave without a backup
    m.XT_UpdateSoftClick();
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
    // The flag works opposite to its name: false lets the guide open at start-up, true keeps it
    // away, as the end of the test checks.
    ini.WriteBool("Public", "ShowOperationGuide", false);
    ini.WriteBool("GSP", "ExecuteRepair", true);
    TFormMain &m = open();
    // Taking the day from WorkDate makes the maintenance due whenever the test runs: a work date
    // of the 17th writes 17.
    ini.WriteInteger("GSP", "Repair_Alert_Days", env->dm().WorkDate.day());

    // A repeating timer drives the slot, and the test does not stop it. That it is inactive
    // afterwards shows that the tick ends its own timer, without which the guide would come up
    // again every 10 ms.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &m, &TFormMain::StartupTimerTick);
    timer.start(10);
    QElapsedTimer waited;
    waited.start();
    // Waits for the guide, but for five seconds at most, so a tick that never comes fails the
    // checks instead of hanging the suite. The extra pass afterwards lets a second tick that is
    // already due show up as a count of 2.
    while (guides == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(guides, 1);
    EXPECT_EQ(order, QStringList({"guide", "reminders"}));
    ASSERT_FALSE(env->prompter().empty());
    const PromptRecord prompt = *env->prompter().lastRecord();
    EXPECT_EQ(prompt.text, "今天该做药品养护了，您打算现在开始养护吗?");
    EXPECT_EQ(prompt.caption, "提示：");
    EXPECT_EQ(prompt.defaultButton, PromptButton::No);

    // With the box ticked the guide stays away.
    ini.WriteBool("Public", "ShowOperationGuide", true);
    m.StartupTimerTick();
    EXPECT_EQ(guides, 1);
}

// The start-up question about key-maintenance drugs due is their own, not the ordinary drugs'.
TEST_P(TFormMainTest, TheKeyDrugsStartupQuestionIsTheirOwn)
{
    IniFile &ini = *env->dm().DefaultIni;
    // Keeps the operation guide out of this test, so the tick goes on to the maintenance question.
    ini.WriteBool("Public", "ShowOperationGuide", true);
    ini.WriteBool("GSP", "RepairImportant", true);
    env->dm().SessionOperator.Department = "D1";
    env->db().exec("insert into BM_YP(BM) values('Y5')");
    // The date is counted back 20 days from today, so the stock row does not depend on the day the
    // test runs. Department D1 and drug Y5 are the same in this row, in GSP_ZDYHPZ and, for the
    // department, in the session; all three have to agree.
    env->db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,YHRQ) values('D1','01','Y5','P1',5,?)",
                   {QDateTime(QDate::currentDate().addDays(-20), QTime(10, 0))});
    env->db().exec("insert into GSP_ZDYHPZ(BMBM,YPBM) values('D1','Y5')");
    TFormMain &m = open();
    env->prompter().answer(PromptButton::No);
    m.StartupTimerTick();
    ASSERT_FALSE(env->prompter().empty());
    const PromptRecord prompt = *env->prompter().lastRecord();
    EXPECT_EQ(prompt.text, "今天有需要做养护的重点养护药品，您打算现在开始养护吗?");
    EXPECT_EQ(prompt.caption, "提示：");
    EXPECT_EQ(prompt.defaultButton, PromptButton::No);
}

TEST_P(TFormMainTest, TheMenuBarIsTheTable)
{
    fakeSingle("CG_DHD");
    TFormMain &m = open();
    QStringList captions;
    // The captions are collected in table order, so the comparison covers the order of the menus
    // as well as their texts.
    for (const TMenuRow &r : MainMenuTable::Rows())
        if (r.Shape == TMenuShape::TopMenu)
            captions << m.menuItem(r.Name)->text();
    EXPECT_EQ(captions, QStringList({"系统维护(&X)", "基础资料(&J)", "业务管理(&Y)", "审批管理", "业务报表(&B)",
                                     "固定资产(&A)", "账务管理(&Z)", "GSP管理(&G)", "外部数据(&W)", "辅助功能(&F)",
                                     "帮助(&H)"}));
    const QMenu *xt = m.menuItem("XT")->menu();
    ASSERT_NE(xt, nullptr);
    // actions() includes separators, such as the one at index 4, so these counts change when
    // either an item or a separator is added to the table.
    EXPECT_EQ(xt->actions().size(), 25);
    EXPECT_EQ(xt->actions().at(0)->text(), "账套选项");
    EXPECT_TRUE(xt->actions().at(4)->isSeparator());
    EXPECT_EQ(m.menuItem("XT_QCJZ")->menu()->actions().size(), 4);
    EXPECT_EQ(m.menuItem("GSP")->menu()->actions().size(), 10);
    EXPECT_EQ(m.menuItem("CG_RKD")->shortcut(), QKeySequence("Ctrl+Alt+R"));

    // The administrator holds every item; only the items whose window is built are enabled.
    EXPECT_TRUE(enabled("CG_DHD"));
    EXPECT_FALSE(enabled("CG_SHD"));
    EXPECT_TRUE(enabled("FZ_MSG"));
    EXPECT_TRUE(enabled("FZ_LOG"));
    EXPECT_TRUE(enabled("XT_QCJZ"));
    EXPECT_TRUE(enabled("XT_MENU1"));
    EXPECT_TRUE(enabled("GSP_YJJK"));
    EXPECT_FALSE(enabled("YB_Mlxz"));
    EXPECT_EQ(m.findChild<QToolBar *>("ToolBar2")->actions().size(), 15); // 14 buttons and the separator
}

TEST_P(TFormMainTest, AnItemTheOperatorLacksIsReachedByNoPath)
{
    int messages = 0, locks = 0;
    // All these items get windows, including JS_YSYFKMXB, whose right is never given. Whatever
    // stays closed below is therefore stopped by the rights and not by a missing window.
    for (const char *item : {"CG_RKD", "KC_KCMX", "JS_YSYFKFXB", "JS_YSYFKMXB", "ZT_YPKC"})
        fakeSingle(item);
    fakeModal("FZ_MSG", &messages, [] { return int(QDialog::Accepted); });
    fakeModal("XT_LockScreen", &locks, [] { return int(QDialog::Accepted); });
    asOperator("'XT_ReLogin'");
    TFormMain &m = open();
    // Qt matches shortcuts against the active window, so without this the simulated key press
    // could be ignored and the check without rights would prove nothing.
    QApplication::setActiveWindow(&m);
    for (const char *item : {"CG_RKD", "KC_KCMX", "JS_YSYFKFXB", "FZ_MSG", "XT_LockScreen", "ZT_YPKC"})
        EXPECT_FALSE(enabled(item)) << item;

    // Each path calls another item, so that each is seen to work once the right is given.
    auto tryEveryPath = [&] {
        // The buttons lead to KC_KCMX and FZ_MSG, Ctrl+Alt+R to CG_RKD, the action to the lock
        // screen, link 4805 to JS_YSYFKFXB and the last call to ZT_YPKC. With all rights that
        // makes four windows and two dialogs, each run once, which is what the second pass counts.
        for (const char *button : {"TB_KCCX", "TB_MSG"})
            m.findChild<QAction *>(button)->trigger();
        QTest::keyClick(&m, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
        m.findChild<QAction *>("Action_LockScreen")->trigger();
        m.MenuItemClick(MainMenuTable::ItemOfLink(4805)); // the navigator's link
        m.MenuItemClick("ZT_YPKC");
    };
    tryEveryPath();
    EXPECT_EQ(m.mdiChildCount(), 0);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(locks, 0);

    // The analysis without the detail list; a sub-menu the operator lacks does not stop its
    // item's handler.
    env->dm().SessionOperator.QX_CD = "'CG_RKD','KC_KCMX','JS_YSYFKFXB','FZ_MSG','XT_LockScreen','ZT_YPKC'";
    m.RefreshMenuRights();
    EXPECT_FALSE(enabled("XT_QCJZ"));
    EXPECT_TRUE(enabled("ZT_YPKC"));
    tryEveryPath();
    for (const char *item : {"CG_RKD", "KC_KCMX", "JS_YSYFKFXB", "ZT_YPKC"})
        EXPECT_NE(m.instance(item), nullptr) << item;
    EXPECT_EQ(m.mdiChildCount(), 4);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(locks, 1);
    m.MenuItemClick(MainMenuTable::ItemOfLink(4804));
    EXPECT_EQ(m.instance("JS_YSYFKMXB"), nullptr);
}

TEST_P(TFormMainTest, ToolButtonsAreLiveOnlyWhereTheirHandlerActs)
{
    fakeSingle("CG_RKD");
    asOperator("'CG_RKD','XT_ReLogin'");
    TFormMain &m = open();
    auto live = [&m](const char *button) { return m.findChild<QAction *>(button)->isEnabled(); };
    EXPECT_TRUE(live("TB_RKD"));
    EXPECT_FALSE(live("TB_XSD"));  // no window is built for the item
    EXPECT_FALSE(live("TB_KCCX")); // neither the right nor the window
    // The calculator, printer set-up and manual act without the item's right.
    for (const char *button : {"TB_Calculate", "TB_PrinterSetup", "TB_Help", "TB_Exit"})
        EXPECT_TRUE(live(button)) << button;

    fakeSingle("KC_KCMX");
    // CG_RKD keeps its window and loses its right, while KC_KCMX now has both. The first button
    // thus goes off because of the right alone.
    env->dm().SessionOperator.QX_CD = "'KC_KCMX'";
    m.RefreshMenuRights();
    EXPECT_FALSE(live("TB_RKD"));
    EXPECT_TRUE(live("TB_KCCX"));
    EXPECT_EQ(m.itemActs("KC_KCMX"), live("TB_KCCX"));
    EXPECT_FALSE(m.itemActs("XT")); // a top menu has no handler
    // An unknown name gives a plain false, so callers need not check that the item exists.
    EXPECT_FALSE(m.itemActs("NoSuchItem"));
    EXPECT_TRUE(m.itemActs("FZ_JSQ")); // open to all, without the right
}

TEST_P(TFormMainTest, EveryToolButtonShowsOnItsRowAt1400Pixels)
{
    TFormMain &m = open();
    // A maximised window would not take its size from resize(), so the normal state is set first.
    // settle() then lets the layout run before any geometry is read.
    m.setWindowState(Qt::WindowNoState);
    m.resize(1400, 900);
    settle();
    auto *bar = m.findChild<QToolBar *>("ToolBar2");
    for (const TToolButtonRow &b : MainMenuTable::ToolButtons()) {
        QWidget *button = bar->widgetForAction(m.findChild<QAction *>(b.Name));
        ASSERT_NE(button, nullptr) << b.Name.toStdString();
        EXPECT_TRUE(button->isVisible()) << b.Name.toStdString(); // none in the overflow menu
        // right() is the last pixel inside the button, in the bar's coordinates: one starting at
        // 1300 with width 100 ends at 1399 and fits a bar 1400 wide.
        EXPECT_LE(button->geometry().right(), bar->width()) << b.Name.toStdString();
    }
}

TEST_P(TFormMainTest, TransferReceiptFollowsTheOption)
{
    fakeSingle("KC_DRSH");
    // The window exists and the administrator holds the right, so this option alone decides. Both
    // the menu state and the direct MenuItemClick() are tried, since the latter does not go
    // through the disabled menu item.
    env->dm().GlobalSettings.QR_DBD = false;
    TFormMain &m = open();
    EXPECT_FALSE(enabled("KC_DRSH"));
    m.MenuItemClick("KC_DRSH");
    EXPECT_EQ(m.instance("KC_DRSH"), nullptr);

    env->dm().GlobalSettings.QR_DBD = true;
    m.RefreshMenuRights();
    EXPECT_TRUE(enabled("KC_DRSH"));
    m.MenuItemClick("KC_DRSH");
    EXPECT_NE(m.instance("KC_DRSH"), nullptr);
}

TEST_P(TFormMainTest, ApprovalCentresOfTwoKindsAreOpenAtOnce)
{
    for (const char *item : {"SP_DHD", "SP_XDD"})
        WindowRegistry::instance().registerSingle(item, [item] {
            // One class, created with the item's kind, caption and action caption.
            const QStringList args = MainMenuTable::Find(item)->Arguments;
            // The first argument makes the object name different for each kind, and the second
            // becomes the tab text, so the table row must have at least two arguments.
            auto *w = new QWidget;
            w->setObjectName("FormCheckCenter" + args[0]);
            w->setWindowTitle(args[1]);
            return w;
        });
    TFormMain &m = open();
    m.MenuItemClick("SP_DHD");
    m.MenuItemClick("SP_XDD");
    // The third click has to find the first window again: the count stays at 2 and SP_DHD becomes
    // active in front of SP_XDD.
    m.MenuItemClick("SP_DHD");
    ASSERT_NE(m.instance("SP_DHD"), nullptr);
    ASSERT_NE(m.instance("SP_XDD"), nullptr);
    EXPECT_NE(m.instance("SP_DHD"), m.instance("SP_XDD"));
    EXPECT_EQ(m.mdiChildCount(), 2);
    EXPECT_EQ(m.tabBar()->tabText(1), "采购订货审核");
    EXPECT_EQ(m.tabBar()->tabText(2), "销售订货审核");
    EXPECT_EQ(m.mdiArea()->activeSubWindow()->widget(), m.instance("SP_DHD"));

    DMForm::CloseForm(m.instance("SP_DHD"));
    settle();
    EXPECT_EQ(m.instance("SP_DHD"), nullptr);
    EXPECT_NE(m.instance("SP_XDD"), nullptr);
    EXPECT_EQ(m.tabBar()->count(), 2);
}

TEST_P(TFormMainTest, FollowUpsOfTheDialogs)
{
    env->db().exec("update GG_XTBL set QYBJ='F', QYND=2024, DQYF=3");
    fakeSingle("KC_DRSH");
    // One counter serves all the dialogs. The total of 6 is one run each of XT_Option, XT_JZ,
    // ZW_JZ and XT_UpdateDB and two of FZ_JB.
    int runs = 0;
    // Options (A): settings, transfer items and caption; the status panels stay.
    fakeModal("XT_Option", &runs, [this] {
        env->db().exec("update GG_XTBL set DWMC='新选项公司', QR_DBD='T'");
        // Changed so that a rewrite of panel 1 would show. The panel is expected to keep the old
        // name after the options dialog.
        env->dm().SessionOperator.AccountSetName = "别的账套";
        return int(QDialog::Accepted);
    });
    // Year-end carry-forward (D): the go-live flag is read again.
    fakeModal("XT_JZ", &runs, [this] {
        env->db().exec("update GG_XTBL set QYBJ='T'");
        return int(QDialog::Accepted);
    });
    fakeModal("ZW_JZ", &runs, [] { return int(QDialog::Accepted); });
    bool accept = false;
    fakeModal("FZ_JB", &runs, [&] {
        // The name changes even when the dialog is cancelled, so the unchanged panel shows that
        // the window acts on the result and not on the session data.
        env->dm().SessionOperator.Name = "接班人";
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    fakeModal("XT_UpdateDB", &runs, [this] {
        env->db().exec("update GG_XTBL set DWMC='升级后'");
        return int(QDialog::Accepted);
    });
    TFormMain &m = open();
    EXPECT_FALSE(enabled("KC_DRSH"));

    m.MenuItemClick("XT_Option");
    EXPECT_TRUE(m.windowTitle().endsWith("新选项公司"));
    EXPECT_TRUE(enabled("KC_DRSH"));
    EXPECT_EQ(m.statusText(1), "账套名称：演示账套");

    EXPECT_EQ(m.statusText(4), "会计期间：账套未启用");
    m.MenuItemClick("XT_JZ");
    EXPECT_EQ(m.statusText(4), "会计期间：2024年3月");
    EXPECT_EQ(m.menuItem("XT_ZTQY")->text(), "账套取消启用");

    // The count is taken as a baseline, so the check asks for exactly one more entry and does not
    // depend on how many came before.
    const int entries = logCount("进入[后台]");
    m.MenuItemClick("ZW_JZ");
    EXPECT_EQ(logCount("进入[后台]"), entries + 1);

    m.MenuItemClick("FZ_JB"); // a cancelled handover changes nothing
    EXPECT_EQ(m.statusText(2), "操作员：管理员");
    accept = true;
    m.MenuItemClick("FZ_JB");
    EXPECT_EQ(m.statusText(2), "操作员:接班人");

    m.MenuItemClick("XT_UpdateDB"); // the settings only
    EXPECT_EQ(env->dm().GlobalSettings.DWMC, "升级后");
    EXPECT_TRUE(m.windowTitle().endsWith("新选项公司"));
    EXPECT_EQ(runs, 6);
}

TEST_P(TFormMainTest, ARestoreOfANewerDatabaseEndsTheProgramAtOnce)
{
    int runs = 0, released = 0;
    fakeModal("XT_Restore", &runs, [this] {
        // A version above the program's own, which the caption gives as Ver21.0701, makes the
        // program refuse the restored database. It then releases the data module and closes
        // without a question or an exit entry in the log.
        env->db().exec("update GG_XTBL set SoftVersion='Ver99.1231'");
        return int(QDialog::Accepted);
    });
    MainWindowHooks::instance().setCloseDataModule([&released] { ++released; });
    TFormMain &m = open();
    m.MenuItemClick("XT_Restore");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(env->dm().RefusedMark, 1);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(env->prompter().texts().contains("您确认要退出系统吗?"));
    EXPECT_EQ(logCount("退出[后台]"), 0);
    MainWindowHooks::instance().setCloseDataModule(nullptr);
    // The end told the application to quit; without its loop running that would stop every later
    // dialog of the suite at once. Running the loop takes the request and leaves it running again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // The zero-delay quit queued just above makes this loop return even if no earlier request is
    // pending, so it cannot hang the suite.
    QCoreApplication::exec();
}

TEST_P(TFormMainTest, SpecialActions)
{
    auto opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setCurrent(opener);
    TInstallSettings &install = env->dm().InstallSettings;
    install.OnlineStoreAddress = "http://shop.test";
    install.ManualSuffix = "V21";
    // A bare name, looked up in the program folder as the message below shows, while the screen
    // saver is given with its full path.
    install.RegulatorUploadProgram = "Fessaly";
    install.ScreenSaverProgram = env->folder() + "/saver";
    asOperator("'XT_ReLogin'");
    TFormMain &m = open();

    // Open to every operator: the online-store page, the manual, the screen saver.
    m.MenuItemClick("FZ_DD");
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toString(), "http://shop.test/#/SalesOrderDownload");
    m.MenuItemClick("Help_Help");
    const QString manual = env->folder() + "/Tavrin医药管理系统操作手册-V21.doc";
    EXPECT_EQ(env->prompter().last(), "操作手册[" + manual + "]不存在！");
    QFile(manual).open(QIODevice::WriteOnly);
    m.findChild<QAction *>("TB_Help")->trigger();
    // The count goes from 1 to 2, so the earlier attempt with the missing manual showed its
    // message and opened nothing.
    ASSERT_EQ(opener->opened.size(), 2);
    EXPECT_EQ(opener->opened[1], QUrl::fromLocalFile(manual));
    QFile(install.ScreenSaverProgram).open(QIODevice::WriteOnly);
    m.MenuItemClick("XT_Protect");
    ASSERT_EQ(runner->started, QStringList{install.ScreenSaverProgram});
    EXPECT_EQ(runner->startedArguments[0], QStringList{"activate"});

    // The regulator's tool needs the item.
    env->prompter().clear();
    m.MenuItemClick("GSP_YJJK");
    EXPECT_TRUE(env->prompter().empty());
    // No RefreshMenuRights() follows: MenuItemClick() goes by the rights in the session at the
    // time of the click, not by the state the menu was last given.
    env->dm().SessionOperator.QX_CD = "'GSP_YJJK'";
    m.MenuItemClick("GSP_YJJK");
    EXPECT_EQ(env->prompter().last(), "药监局数据上报程序[" + env->folder() + "/Fessaly]不存在！");
    QFile(env->folder() + "/Fessaly").open(QIODevice::WriteOnly);
    m.MenuItemClick("GSP_YJJK");
    EXPECT_EQ(runner->started.last(), env->folder() + "/Fessaly");
    UrlOpener::setCurrent(nullptr);
}

// TEST_P only defines the bodies; they run once the suite is instantiated with its parameters,
// which this line does.
VM_INSTANTIATE_DB_TEST(TFormMainTest);
