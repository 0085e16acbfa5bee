// The decisions of the close sequence and the operation log entries of the main window.
#include "DatabaseAway.h"
#include "OperationLog.h"
#include "OutsidePrograms.h"
#include "ShutdownSequence.h"
#include "TestEnv.h"

#include <QFile>

using vmtest::DbTest;

namespace {
class FakeRunner : public ProgramRunner {
public:
    bool startDetached(const QString &program, const QStringList &) override
    {
        started << program;
        return true;
    }
    int runAndWait(const QString &, const QStringList &) override { return 0; }
    QStringList started;
};
} // namespace

class ShutdownSequenceTest : public DbTest {};

TEST_P(ShutdownSequenceTest, BackupIsOfferedForFileSetsAndOnTheServersComputer)
{
    // The test server runs on this computer (127.0.0.1), so both kinds offer the backup here.
    EXPECT_TRUE(ShutdownSequence::BackupOffered(env->dm()));
    vmtest::DatabaseAway away(*env); // the reconnect fails too
    // A failing query counts as not this computer; the file kind asks nothing of the database.
    EXPECT_EQ(ShutdownSequence::BackupOffered(env->dm()), env->kind() == Db::Kind::SQLite);
}

TEST_P(ShutdownSequenceTest, UpdaterSettings)
{
    IniFile &ini = *env->dm().DefaultIni;
    ini.WriteString("Update2", "Path", "/opt/update");
    env->dm().SessionOperator.LineNo = 2;
    ShutdownSequence::WriteUpdaterSettings(env->dm());
    const QString url = "http://dl." + env->dm().InstallSettings.MakerDomain[2];
    EXPECT_EQ(ini.ReadString("Update1", "URL"), url);
    EXPECT_EQ(ini.ReadString("Update1", "Path"), "/opt/update");
    EXPECT_EQ(ini.ReadString("Update1", "FileName3"), "Resources.dll");
    EXPECT_EQ(ini.ReadString("Update2", "URL"), url);
    EXPECT_EQ(ini.ReadString("Update2", "FileName3"), "Resources.dll");
}

TEST_P(ShutdownSequenceTest, OutsideProgramsFromTheSettings)
{
    auto runner = std::make_shared<FakeRunner>();
    env->dm().setRunner(runner);
    env->dm().InstallSettings.UpdaterProgram = "Tarnwell";
    EXPECT_EQ(ShutdownSequence::UpdaterPath(env->dm()), env->folder() + "/Tarnwell");
    EXPECT_FALSE(ShutdownSequence::StartUpdater(env->dm()));
    EXPECT_TRUE(env->prompter().empty()); // a missing updater fails silently
    env->dm().InstallSettings.UpdaterProgram.clear();
    EXPECT_FALSE(ShutdownSequence::StartUpdater(env->dm()));
    EXPECT_TRUE(env->prompter().empty());
    EXPECT_TRUE(runner->started.isEmpty());
    env->dm().InstallSettings.UpdaterProgram = "Tarnwell";
    QFile(env->folder() + "/Tarnwell").open(QIODevice::WriteOnly);
    EXPECT_TRUE(ShutdownSequence::StartUpdater(env->dm()));
    EXPECT_EQ(runner->started, QStringList{env->folder() + "/Tarnwell"});
    EXPECT_EQ(OutsidePrograms::Resolve(env->dm(), "/usr/bin/x"), "/usr/bin/x");
    EXPECT_EQ(OutsidePrograms::Resolve(env->dm(), ""), "");
}

TEST_P(ShutdownSequenceTest, LogEntriesUnderTheSession)
{
    TSessionOperator &s = env->dm().SessionOperator;
    s.MachineName = "pc1";
    s.MachineAddress = "10.0.0.7";
    DMForm::WriteOperationLog("进入[后台]");
    const Db::Row row = env->db().first("select * from GG_LOG");
    ASSERT_GT(row.count(), 0);
    EXPECT_EQ(row.text("CONTENT"), "进入[后台]");
    EXPECT_EQ(row.text("BM"), "0000");
    EXPECT_EQ(row.text("MC"), "管理员");
    EXPECT_EQ(row.text("COMPUTER_NAME"), "pc1");
    EXPECT_EQ(row.text("COMPUTER_IP"), "10.0.0.7");
    EXPECT_EQ(row.text("ID").size(), 17);
    EXPECT_EQ(row.dateTime("SJ").date(), env->dm().WorkDate);

    // Entries written back to back (as the re-login writes them) are both kept.
    DMForm::WriteOperationLog("退出[后台]");
    DMForm::WriteOperationLog("进入[后台]");
    EXPECT_EQ(env->db().scalar("select count(*) from GG_LOG").toInt(), 3);

    env->db().close();
    DMForm::WriteOperationLog("退出[后台]"); // no account set: nothing, and no error
}

VM_INSTANTIATE_DB_TEST(ShutdownSequenceTest);
