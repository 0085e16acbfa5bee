// Backup and restore of the open account set on both kinds, the backup log and its deletion.
#include "AccountSetBackup.h"

#include "IniFile.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using vmtest::DbTest;
namespace B = AccountSetBackup;

namespace {

class AccountSetBackupTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        ASSERT_TRUE(folder.isValid());
        env->dm().SessionOperator.Code = "0001";
        env->dm().SessionOperator.MachineName = "PC-1";
        env->dm().SessionOperator.DatabaseName = "test";
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    B::Options localTo(const QString &path) const
    {
        B::Options o;
        o.Folder = path;
        return o;
    }
    static B::Options remoteTo(const QString &server, const QString &share)
    {
        B::Options o;
        o.Local = false;
        o.ServerName = server;
        o.ShareName = share;
        return o;
    }
    QStringList stores()
    {
        QStringList out;
        for (const Db::Row &r : db().select("select BM,MC from BM_CK order by BM"))
            out << r.text("BM") + "=" + r.text("MC");
        return out;
    }
    QTemporaryDir folder;
};

} // namespace

TEST(AccountSetBackupNames, FileNameAndFolders)
{
    EXPECT_EQ(B::FileName("总店", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 59))), "总店(202403051430).bak");
    EXPECT_EQ(B::FileName("A", QDateTime(QDate(2024, 12, 31), QTime(9, 5))), "A(202412310905).bak");
}

TEST_P(AccountSetBackupTest, TargetFolderOfEachChoice)
{
    const QString def = env->dm().programPath("backup") + "/";
    struct Case {
        bool local;
        QString folder, server, share, expected;
    } cases[] = {
        {true, "", "", "", def},
        {true, "  ", "", "", def},
        {true, "/srv/bak", "", "", "/srv/bak/"},
        {true, "/srv/bak/", "", "", "/srv/bak/"},
        {false, "/ignored", "S", "B", "//S/B/"},
    };
    for (const Case &c : cases) {
        B::Options o;
        o.Local = c.local;
        o.Folder = c.folder;
        o.ServerName = c.server;
        o.ShareName = c.share;
        EXPECT_EQ(B::TargetFolder(env->dm(), o), c.expected) << c.folder.toStdString();
    }
}

TEST_P(AccountSetBackupTest, OptionsRoundTripThroughTheIni)
{
    B::Options o = B::ReadOptions(*env->dm().DefaultIni);
    EXPECT_TRUE(o.Local);
    EXPECT_FALSE(o.CopyToThisComputer);
    o.Local = false;
    o.CopyToThisComputer = true;
    o.ServerName = "S";
    o.ShareName = "B";
    o.Folder = "/x";
    B::WriteOptions(*env->dm().DefaultIni, o);
    const B::Options back = B::ReadOptions(*env->dm().DefaultIni);
    EXPECT_FALSE(back.Local);
    EXPECT_TRUE(back.CopyToThisComputer);
    EXPECT_EQ(back.ServerName + back.ShareName + back.Folder, "SB/x");
}

TEST_P(AccountSetBackupTest, RefusedInputWritesNothing)
{
    B::Options remoteNoServer;
    remoteNoServer.Local = false;
    remoteNoServer.ShareName = "B";
    B::Options remoteNoShare;
    remoteNoShare.Local = false;
    remoteNoShare.ServerName = "S";
    struct Case {
        QString name;
        B::Options options;
        QString message;
    } cases[] = {
        {"  ", localTo(folder.path()), "[备份文件名称]还没有填写呢！"},
        {"a.bak", remoteNoServer, "[SQLServer服务器名称]还没有填写呢！"},
        {"a.bak", remoteNoShare, "[Backup 目录共享名称]还没有填写呢！"},
        {"a.bak", localTo(folder.path() + "/none"), "备份文件存放位置[" + folder.path() + "/none/]不存在。"},
        {"a.bak", remoteTo("NOSUCHSERVER", "B"),
         "备份文件存放位置[//NOSUCHSERVER/B/]不存在。\r异地备份时，须先把服务器[NOSUCHSERVER]的共享目录[B]挂载到本机的/NOSUCHSERVER/B。"},
    };
    for (const Case &c : cases) {
        prompter().clear();
        EXPECT_FALSE(B::Run(env->dm(), c.name, c.options));
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(prompter().records().at(0).caption, "提示：");
    }
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG_BF").toInt(), 0);
}

// The default folder beside the program is made on the first backup into it, so the defaults
// work on a fresh installation.
TEST_P(AccountSetBackupTest, TheDefaultFolderIsMadeOnTheFirstBackup)
{
    const QString defaultFolder = B::DefaultFolder(env->dm());
    QDir(defaultFolder).removeRecursively();
    ASSERT_FALSE(QFileInfo(defaultFolder).isDir());
    B::Options defaults;
    defaults.Local = true;
    ASSERT_TRUE(B::Run(env->dm(), "first.bak", defaults)) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "数据备份成功！");
    EXPECT_TRUE(QFileInfo(defaultFolder + "first.bak").isFile());
}

TEST_P(AccountSetBackupTest, ARestoredBackupGivesTheRowsOfItsTime)
{
    db().exec("insert into BM_CK(BM,MC) values('01','一库'),('02','二库')");
    ASSERT_TRUE(B::Run(env->dm(), "set.bak", localTo(folder.path())));
    EXPECT_EQ(prompter().last(), "数据备份成功！");
    const QString file = folder.path() + "/set.bak";
    EXPECT_TRUE(QFileInfo(file).isFile());

    db().exec("delete from BM_CK where BM='01'");
    db().exec("insert into BM_CK(BM,MC) values('03','三库')");
    prompter().clear();
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(B::RunRestore(env->dm(), file)) << prompter().last().toStdString();
    EXPECT_EQ(prompter().records().at(0).text, "执行恢复后，当前数据库[test]的数据将被删除！\r\r您确信要恢复吗?");
    EXPECT_EQ(prompter().records().at(0).defaultButton, PromptButton::No);
    EXPECT_EQ(prompter().last(), "数据恢复成功！");
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(stores(), QStringList({"01=一库", "02=二库"}));
    // The log lives in the account set: the backup holds the rows written before it.
    EXPECT_TRUE(B::ReadLog(env->dm()).empty());
}

TEST_P(AccountSetBackupTest, ABackupOfTheSameNameReplacesTheFileAndAddsALogRow)
{
    ASSERT_TRUE(B::Run(env->dm(), "same.bak", localTo(folder.path()))) << prompter().last().toStdString();
    db().exec("insert into BM_CK(BM,MC) values('09','后库')");
    ASSERT_TRUE(B::Run(env->dm(), "same.bak", localTo(folder.path()))) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG_BF").toInt(), 2);
    db().exec("delete from BM_CK");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(B::RunRestore(env->dm(), folder.path() + "/same.bak"));
    EXPECT_EQ(stores(), QStringList({"09=后库"}));
    const auto log = B::ReadLog(env->dm());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].File, folder.path() + "/same.bak");
    EXPECT_EQ(log[0].Machine, "PC-1");
    EXPECT_EQ(log[0].Operator, "0001");
    EXPECT_FALSE(log[0].Selected);
}

TEST_P(AccountSetBackupTest, RestoreRefusalsAndFailuresKeepTheDatabase)
{
    db().exec("insert into BM_CK(BM,MC) values('01','一库')");
    const QString junk = folder.path() + "/junk.bak";
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    EXPECT_FALSE(B::RunRestore(env->dm(), ""));
    EXPECT_EQ(prompter().last(), "请选择备件文件！");
    EXPECT_FALSE(B::RunRestore(env->dm(), folder.path() + "/none.bak"));
    EXPECT_EQ(prompter().last(), "备件文件[" + folder.path() + "/none.bak]不存在！");
    // No is preselected: without an answer nothing happens.
    prompter().clear();
    EXPECT_FALSE(B::RunRestore(env->dm(), junk));
    EXPECT_EQ(prompter().records().size(), 1u);

    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(B::RunRestore(env->dm(), junk));
    EXPECT_TRUE(prompter().last().startsWith("数据恢复失败！原因：")) << prompter().last().toStdString();
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(stores(), QStringList({"01=一库"}));
}

TEST_P(AccountSetBackupTest, DeletingSelectedBackupsRemovesExactlyTheirFilesAndRows)
{
    B::WriteOptions(*env->dm().DefaultIni, localTo(folder.path())); // as the backup dialog leaves it
    for (const char *name : {"a.bak", "b.bak", "c.bak"})
        ASSERT_TRUE(B::Run(env->dm(), name, localTo(folder.path()))) << prompter().last().toStdString();
    auto log = B::ReadLog(env->dm());
    ASSERT_EQ(log.size(), 3u);
    B::SetSelected(env->dm(), log[0], true);
    B::SetSelected(env->dm(), log[2], true);

    prompter().clear();
    EXPECT_FALSE(B::DeleteSelected(env->dm())); // No preselected
    EXPECT_EQ(prompter().last(), "您确信要删除吗?");
    EXPECT_EQ(B::ReadLog(env->dm()).size(), 3u);

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(B::DeleteSelected(env->dm()));
    log = B::ReadLog(env->dm());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].File.endsWith("/b.bak"));
    EXPECT_FALSE(QFile::exists(folder.path() + "/a.bak"));
    EXPECT_TRUE(QFile::exists(folder.path() + "/b.bak"));
    EXPECT_FALSE(QFile::exists(folder.path() + "/c.bak"));

    B::Choice(env->dm(), true);
    EXPECT_TRUE(B::ReadLog(env->dm())[0].Selected);
    B::Choice(env->dm(), false);
    EXPECT_FALSE(B::ReadLog(env->dm())[0].Selected);
}

TEST_P(AccountSetBackupTest, ALogRowNamingAFileOutsideTheBackupFoldersCannotDeleteIt)
{
    TFormDM &dm = env->dm();
    B::WriteOptions(*dm.DefaultIni, localTo(folder.path()));
    const QString backup = B::DefaultFolder(dm);
    ASSERT_TRUE(QDir().mkpath(backup) && QDir().mkpath(dm.programPath("data")) && QDir().mkpath(backup + "old"));
    const QString precious = dm.programPath("data") + "/precious.db";
    auto make = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    ASSERT_TRUE(make(precious) && make(backup + "old/a.bak") && make(backup + "own.bak") && make(folder.path() + "/box.bak"));
    ASSERT_TRUE(QFile::link(precious, backup + "link.bak"));
    struct Case {
        QString file;
        bool removed;
    } cases[] = {
        {precious, false},
        {backup + "../data/precious.db", false},
        {"data/precious.db", false},
        {backup + "old/a.bak", false},       // below a backup folder, not in it
        {backup + "own.bak", true},          // the program folder's backup
        {folder.path() + "/box.bak", true},  // the folder box of Default.ini
        {backup + "link.bak", true},         // the link goes, what it points to stays
        {backup + "gone.bak", true},         // already gone: only the row
    };
    int second = 0;
    for (const Case &c : cases)
        db().exec("insert into GG_LOG_BF(BF_TIME,BF_FILE,JQH,CZY,XZ) values(?,?,'PC-1','0001','T')",
                  {QDateTime(QDate(2024, 1, 1), QTime(8, 0, second++)), c.file});

    prompter().clear();
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(B::DeleteSelected(dm));
    QStringList left;
    for (const B::LogRow &r : B::ReadLog(dm))
        left << r.File;
    for (const Case &c : cases)
        EXPECT_EQ(left.contains(c.file), !c.removed) << c.file.toStdString();
    EXPECT_TRUE(QFile::exists(precious));
    EXPECT_TRUE(QFile::exists(backup + "old/a.bak"));
    EXPECT_FALSE(QFile::exists(backup + "own.bak"));
    EXPECT_FALSE(QFile::exists(folder.path() + "/box.bak"));
    EXPECT_FALSE(QFileInfo(backup + "link.bak").isSymLink());
    EXPECT_EQ(prompter().last(), "以下文件不在备份文件存放位置，没有删除：\r" + backup + "old/a.bak\rdata/precious.db\r" + backup
                                     + "../data/precious.db\r" + precious);
}

VM_INSTANTIATE_DB_TEST(AccountSetBackupTest);
