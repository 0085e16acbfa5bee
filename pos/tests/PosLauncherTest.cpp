#include "CalendarExchange.h"
#include "DataModule.h"
#include "PosLauncher.h"
#include "PosShutdown.h"
#include "Rights.h"
#include "Startup.h"

#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>

namespace {

using vmtest::DbTest;

class PosLauncherTest : public DbTest {};

QString refusal(const QString &function)
{
    return "对不起，您没有[" + function + "]权！\r\r请在[系统维护->权限设置->菜单->前台]中设置！";
}

TEST_P(PosLauncherTest, TenButtonsInTheirOrder)
{
    QStringList captions;
    for (const PosLauncher::Function &f : PosLauncher::Functions())
        captions << f.caption;
    EXPECT_EQ(captions, QStringList({"1.前台销售", "2.前台退货", "3.前台交班", "4.销售明细", "5.会员管理", "6.修改密码",
                                     "7.上传下载", "8.断网重连", "9.参数配置", "0.退出系统"}));
    EXPECT_EQ(PosLauncher::FunctionOf(9)->rightCode, "QT_CSPZ");
    EXPECT_EQ(PosLauncher::FunctionOf(4)->rightCode, "QT_XSMX");
    EXPECT_EQ(PosLauncher::FunctionOf(10), nullptr);
}

// The administrator passes under any letter case; any other operator needs the quoted code
// itself, so a list holding 'QT_XSMX' does not grant QT_XS.
TEST_P(PosLauncherTest, RightsOfTheLauncherFunctions)
{
    const struct {
        const char *login, *rights;
        int key;
        bool refused;
    } cases[] = {
        {"admin", "", 1, false},           {"Admin", "", 5, false},
        {"ADMIN", "", 9, false},           {"zdz", "'QT_XSMX'", 1, true},
        {"zdz", "'QT_XSMX','QT_XS'", 1, false}, {"zdz", "'QT_XS'", 4, true},
        {"zdz", "", 8, false},             {"zdz", "", 0, false},
    };
    TSessionOperator &s = env->dm().SessionOperator;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.rights + " " + std::to_string(c.key));
        s.LoginName = c.login;
        s.QX_CD = c.rights;
        env->prompter().clear();
        const PosLauncher::Function *f = PosLauncher::FunctionOf(c.key);
        ASSERT_NE(f, nullptr);
        const bool refused = !f->rightCode.isEmpty() && DMForm::LacksPosRight(f->rightCode, f->functionName);
        EXPECT_EQ(refused, c.refused);
        if (c.refused) {
            EXPECT_EQ(env->prompter().last(), refusal(f->functionName));
            EXPECT_EQ(env->prompter().lastRecord()->caption, "提示：");
        } else {
            EXPECT_TRUE(env->prompter().empty());
        }
    }
}

// The notice counts the members whose birthday falls on the working date plus the alert days,
// by the Gregorian "mm-dd" or the lunar "mmdd"; a days text that is no number counts as 0.
TEST_P(PosLauncherTest, BirthdayNoticeLooksTheAlertDaysAhead)
{
    const QDate today(2024, 5, 14);
    const QString lunarIn3 = CalendarExchange::LunarDateString(today.addDays(3));
    env->db().exec("insert into BM_WLDW(BM,MC,DWLX,SR) values('M1','甲',3,'1980-05-17'),('M2','乙',3,?),"
                   "('M3','丙',3,'1975-05-14'),('S1','供',1,'1980-05-17')",
                   {"1960" + lunarIn3.right(4)});
    IniFile &ini = *env->dm().DefaultIni;
    const struct {
        const char *days; // null: the key is absent
        QString notice;
    } cases[] = {
        {nullptr, "今天共有[1]位过生日的会员"},
        {"3", "[3]天后将有[2]位会员过生日"},
        {"三天", "今天共有[1]位过生日的会员"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days ? c.days : "absent");
        if (c.days)
            ini.WriteString("Public", "Birthdy_Alert_Days", QString::fromUtf8(c.days));
        // Each refresh's log row takes the working date from the server again.
        env->dm().WorkDate = today;
        EXPECT_EQ(PosLauncher::RefreshStatusInfo(env->dm()).birthdays, c.notice);
    }
}

TEST_P(PosLauncherTest, StatusInfoShowsTheSessionAndLogsTheEntry)
{
    TFormDM &dm = env->dm();
    dm.WorkDate = QDate(2024, 5, 14);
    dm.SessionOperator.AccountSetName = "演示账套";
    dm.SessionOperator.MachineName = "till-1";
    dm.InstallSettings.PublisherName = "某软件";
    dm.InstallSettings.PublisherAddress.clear();
    dm.InstallSettings.PublisherTelephones = "123";
    dm.InstallSettings.PublisherWebAddress.clear();
    const PosLauncher::StatusInfo info = PosLauncher::RefreshStatusInfo(dm);
    // A label without its text shows nothing, not even its prefix.
    EXPECT_EQ(info.labels, QStringList({"版权：某软件", "", "电话：123", ""}));
    EXPECT_EQ(info.accountSet, "演示账套");
    EXPECT_EQ(info.operatorName, "管理员");
    EXPECT_EQ(info.computer, "till-1");
    EXPECT_EQ(env->db().scalar("select count(*) from GG_LOG where CONTENT='进入[前台]'").toInt(), 1);
    EXPECT_EQ(PosLauncher::Caption(), DMForm::ProductTitle() + "-前台销售 Ver21.0701");
}

TEST_P(PosLauncherTest, StoreExchangeOnlyInAStoreAccountSet)
{
    env->dm().SessionOperator.ZTType = 0;
    EXPECT_TRUE(PosLauncher::StoreExchangeRefused(env->dm()));
    EXPECT_EQ(env->prompter().last(), "您当前使用的是[总店帐套],禁止使用[上传下载]功能！");
    EXPECT_EQ(env->prompter().lastRecord()->caption, "提示：");
    env->prompter().clear();
    env->dm().SessionOperator.ZTType = 1;
    EXPECT_FALSE(PosLauncher::StoreExchangeRefused(env->dm()));
    EXPECT_TRUE(env->prompter().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PosLauncherTest, testing::ValuesIn(vmtest::kinds()), vmtest::kindName);

class PosShutdownTest : public DbTest {
protected:
    QString updater() const { return env->folder() + "/Tarnwell"; }
    void configure(int softType, int salesBills)
    {
        env->dm().DefaultIni->WriteInteger("Public", "SoftType", softType);
        env->dm().InstallSettings.UpdaterProgram = "Tarnwell";
        env->dm().GlobalSettings.SalesBillCount = salesBills;
    }
};

// Only SoftType 1 or 2 with more than 100 sales bills writes the updater, and only a missing
// one (or one older than the cut-off day); the keys are written on every shut-down.
TEST_P(PosShutdownTest, UpdaterRefreshedOnlyWhenDue)
{
    const struct {
        int softType, bills;
        bool written;
    } cases[] = {{0, 500, false}, {2, 100, false}, {1, 101, true}, {2, 101, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.softType) + "/" + std::to_string(c.bills));
        QFile::remove(updater());
        configure(c.softType, c.bills);
        EXPECT_EQ(PosShutdown::RefreshUpdater(env->dm()), c.written);
        EXPECT_EQ(QFileInfo::exists(updater()), c.written);
    }
    // A current updater is left alone.
    configure(2, 500);
    EXPECT_FALSE(PosShutdown::RefreshUpdater(env->dm()));
    // No updater path configured: nothing to refresh.
    QFile::remove(updater());
    env->dm().InstallSettings.UpdaterProgram.clear();
    EXPECT_FALSE(PosShutdown::RefreshUpdater(env->dm()));
}

TEST_P(PosShutdownTest, ShutdownLogsWritesTheKeysAndClosesTheDataModule)
{
    configure(0, 0);
    env->dm().DefaultIni->WriteString("Update2", "Path", "/opt/update");
    const QString iniPath = env->folder() + "/Default.ini";
    PosShutdown::Run(env->dm());
    EXPECT_EQ(env->dm().DefaultIni, nullptr);
    EXPECT_FALSE(env->db().isOpen());
    EXPECT_FALSE(QFileInfo::exists(updater()));

    env->db().open(env->database().params());
    EXPECT_EQ(env->db().scalar("select count(*) from GG_LOG where CONTENT='退出[前台]'").toInt(), 1);
    const IniFile ini(iniPath);
    EXPECT_FALSE(ini.ReadString("Update1", "URL").isEmpty());
    EXPECT_EQ(ini.ReadString("Update2", "URL"), ini.ReadString("Update1", "URL"));
    EXPECT_EQ(ini.ReadString("Update1", "Path"), "/opt/update");
    // The counter writes no FileName3.
    EXPECT_FALSE(ini.ValueExists("Update1", "FileName3"));
    EXPECT_FALSE(ini.ValueExists("Update2", "FileName3"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PosShutdownTest, testing::ValuesIn(vmtest::kinds()), vmtest::kindName);

} // namespace
