// The naming of the program, its single-instance lock and the closing of the data module.
#include "TestEnv.h"

#include "InsuranceSwitchboard.h"
#include "ProductTitle.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Needs no database: a test has its own temporary folder, and so its own Default.ini, and a
// prompter that records the messages.
class StartupTest : public testing::Test {
protected:
    // Returns a new object on the same path each time, so a value written through one has to reach
    // the file before another can read it.
    IniFile ini() { return IniFile(dir.filePath("Default.ini")); }
    // A title of this test process alone, so a running Velmora on this machine cannot interfere.
    void uniqueTitle()
    {
        IniFile i = ini();
        // SoftType is left unset by this helper; the start then takes type 2, whose name is
        // SoftName2.
        i.WriteString("Public", "SoftName2", QStringLiteral("测试%1").arg(QCoreApplication::applicationPid()));
    }
    QTemporaryDir dir;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(StartupTest, SoftTypeOutOfRangeEndsSilently)
{
    IniFile i = ini();
    i.WriteString("Public", "SoftType", "3");
    // Type 3 ends the start without any message, unlike a second start, which tells the user.
    EXPECT_EQ(DMForm::StartupNamingAndSingleInstance(i, DMForm::kBackOfficeSuffix, prompter),
              DMForm::StartupResult::EndSilently);
    EXPECT_TRUE(prompter.empty());
}

TEST_F(StartupTest, SecondStartWithTheSameTitleIsRefused)
{
    uniqueTitle();
    const IniFile i = ini();
    // The lock stays held after this call returns; the refusal below depends on that.
    ASSERT_EQ(DMForm::StartupNamingAndSingleInstance(i, DMForm::kBackOfficeSuffix, prompter),
              DMForm::StartupResult::Continue);
    EXPECT_EQ(DMForm::ProductTitle(), QStringLiteral("Tavrin测试%1").arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(DMForm::SoftType(), 2);
    EXPECT_TRUE(prompter.empty());

    // The lock is held by a live process (this one): a second back-office start is refused.
    EXPECT_EQ(DMForm::StartupNamingAndSingleInstance(i, DMForm::kBackOfficeSuffix, prompter),
              DMForm::StartupResult::AlreadyRunning);
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.last(), "程序已经运行!");
    EXPECT_EQ(prompter.lastRecord()->caption, "提示");

    // The counter program's suffix is another lock.
    EXPECT_EQ(DMForm::StartupNamingAndSingleInstance(i, QStringLiteral("前台"), prompter),
              DMForm::StartupResult::Continue);
}

TEST_F(StartupTest, ALockLeftByAnEndedProcessIsTakenOver)
{
    uniqueTitle();
    const IniFile i = ini();
    // Works out the path the start will use, so that a stale lock can be put there beforehand.
    const QString file = DMForm::SingleInstanceLockFile(ProductTitle::Text(i), DMForm::kBackOfficeSuffix);
    QProcess gone;
    gone.start("sleep", {"0.1"});
    ASSERT_TRUE(gone.waitForStarted());
    // Has to be read while the process runs, since QProcess gives 0 once it has finished. Waiting
    // for the end afterwards makes sure the number belongs to no live child.
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    {
        // The block closes the file, and so flushes it, before the start looks at it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Follows QLockFile's layout of process number, program name and host name, one to a line.
        // The host must be this machine, because a process number can only be checked locally.
        f.write(QByteArray::number(pid) + "\nVelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    EXPECT_EQ(DMForm::StartupNamingAndSingleInstance(i, DMForm::kBackOfficeSuffix, prompter),
              DMForm::StartupResult::Continue);
    EXPECT_TRUE(prompter.empty());
}

TEST_F(StartupTest, LockFileNameDependsOnTitleAndSuffix)
{
    const QString a = DMForm::SingleInstanceLockFile("Tavrin医药管理系统", "后台");
    EXPECT_NE(a, DMForm::SingleInstanceLockFile("Tavrin医药管理系统", "前台"));
    EXPECT_NE(a, DMForm::SingleInstanceLockFile("Dravik医药管理系统", "后台"));
    // Two starts find each other only if equal title and suffix give the same path every time.
    EXPECT_EQ(a, DMForm::SingleInstanceLockFile("Tavrin医药管理系统", "后台"));
    // Free text from Default.ini never becomes part of the path.
    EXPECT_FALSE(DMForm::SingleInstanceLockFile("../../x", "后台").contains(".."));
}

namespace {

// Stands in for a vendor's module and counts calls of CloseInterface() in an int owned by the
// test, which has to outlive the module.
class SessionModule : public InsuranceModule {
public:
    explicit SessionModule(int *closed) : m_closed(closed) {}
    bool ReadInsuredPerson(QString &, QString &, int) override { return false; }
    void CloseInterface() override { ++*m_closed; }

private:
    int *m_closed;
};

} // namespace

TEST(CloseDataModuleTest, ClosesTheAccountSetAndTheSettingsFileAndVendorSessions)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    int closed = 0;
    // The registration is global and the factory refers to the local closed, so it is taken out
    // again at the end of the test.
    InsuranceModules::registerModule("银海", [&closed] { return std::make_unique<SessionModule>(&closed); });
    // The setting selects the module by the name it was registered under.
    env.dm().GlobalSettings.YBInterfaceType = "银海";
    DMForm::CreateInsuranceModule();
    // Opened on the same database only to show that closing the data module leaves the catalogue
    // connection open.
    env.dm().ZTConnection.open(env.database().params());

    DMForm::CloseDataModule();
    EXPECT_FALSE(env.db().isOpen());
    // The pointer itself becomes null, so DefaultIni can't be used after this call, while
    // PrintFormatIni remains.
    EXPECT_EQ(env.dm().DefaultIni, nullptr);
    EXPECT_NE(env.dm().PrintFormatIni, nullptr);
    EXPECT_TRUE(env.dm().ZTConnection.isOpen());
    EXPECT_EQ(closed, 1);
    // The module still points at closed, so it is freed while that variable exists.
    DMForm::FreeInsuranceModules();
    InsuranceModules::unregisterModule("银海");
}

TEST(QtTranslationsTest, StandardButtonsReadChinese)
{
    // Without the translations the lookups below would return the English source texts, so the
    // test stops here.
    ASSERT_TRUE(DMForm::LoadQtTranslations()) << "qt6-translations-l10n (tools/setup) is missing";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}
