// Loading the process-wide settings from Default.ini, GG_XTBL and the operator's rows.
#include "TestEnv.h"

#include "DataModule.h"
#include "DataProtection.h"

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

class GlobalSettingsTest : public DbTest {
protected:
    TFormDM &dm() { return env->dm(); }
    Db::Connection &db() { return env->db(); }
    TGlobalSettings &g() { return env->dm().GlobalSettings; }
    void setXtbl(const QString &column, const QVariant &value)
    {
        db().exec(QStringLiteral("update GG_XTBL set %1=?").arg(column), {value});
    }
    void dropXtblColumn(const QString &column)
    {
        db().exec(QStringLiteral("alter table GG_XTBL drop column %1").arg(column));
    }
};

TEST_P(GlobalSettingsTest, VersionGuard)
{
    struct Case {
        const char *stored;
        bool refused;
        const char *after;
    } cases[] = {
        {"Ver21.0702", true, "Ver21.0702"},
        {"Ver20.1201", false, "Ver21.0701"},
        {"Ver21.0701", false, "Ver21.0701"},
        {"", false, ""},
    };
    const QString updater = env->folder() + "/updater";
    QFile(updater).open(QIODevice::WriteOnly);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        auto runner = std::make_shared<FakeRunner>();
        dm().setRunner(runner);
        dm().InstallSettings.UpdaterProgram = updater;
        dm().RefusedMark = 0;
        g() = TGlobalSettings();
        env->prompter().clear();
        setXtbl("SoftVersion", QString::fromUtf8(c.stored));
        setXtbl("DEFAULT_GHS", "G001");
        DMForm::LoadGlobalSettings();
        EXPECT_EQ(dm().RefusedMark, c.refused ? 1 : 0);
        EXPECT_EQ(db().scalar("select SoftVersion from GG_XTBL").toString(), QString::fromUtf8(c.after));
        if (c.refused) {
            ASSERT_NE(env->prompter().lastRecord(), nullptr);
            EXPECT_EQ(env->prompter().last(), "当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。");
            EXPECT_EQ(env->prompter().lastRecord()->caption, "升级提示");
            EXPECT_EQ(runner->started, QStringList{updater});
            EXPECT_EQ(g().DEFAULT_GHS, ""); // nothing more is loaded
        } else {
            EXPECT_TRUE(env->prompter().empty());
            EXPECT_TRUE(runner->started.isEmpty());
            EXPECT_EQ(g().DEFAULT_GHS, "G001");
        }
    }
}

TEST_P(GlobalSettingsTest, WithoutAnUpdaterTheVersionGuardOnlyRefuses)
{
    auto runner = std::make_shared<FakeRunner>();
    dm().setRunner(runner);
    for (const QString &updater : {QString(), env->folder() + "/missing-updater"}) {
        SCOPED_TRACE(updater.toStdString());
        dm().InstallSettings.UpdaterProgram = updater;
        dm().RefusedMark = 0;
        env->prompter().clear();
        setXtbl("SoftVersion", "Ver21.0702");
        DMForm::LoadGlobalSettings();
        EXPECT_EQ(dm().RefusedMark, 1);
        EXPECT_EQ(env->prompter().texts(), QStringList{"当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"});
        EXPECT_TRUE(runner->started.isEmpty());
    }
}

TEST_P(GlobalSettingsTest, ValuesAndReplacements)
{
    IniFile &ini = *dm().DefaultIni;
    ini.WriteString("Public", "GXType", "无顾显");
    ini.WriteString("Public", "SeparatorL", "");
    ini.WriteString("Public", "AppKey", DataProtection::protect("k-123"));
    ini.WriteString("YB", "Password", "plain-from-old-file");
    setXtbl("JF", 0);
    setXtbl("SJ_GZFS", "");
    setXtbl("Adv_Word", "");
    setXtbl("RT", 17);
    setXtbl("profit_rate", 12.5);
    db().exec("delete from GG_TB_XS");
    db().exec("insert into GG_TB_XS(XH,FW,XSW) values(?,?,?)", {1, ",SL,JE,", 3});
    db().exec("insert into GG_TB_XS(XH,FW,XSW) values(?,?,?)", {2, ",DJ,", 4});
    db().exec("delete from BM_BM");
    db().exec("insert into BM_BM(BM,MC,LX) values(?,?,?)", {"02", "二店", "自营"});
    db().exec("insert into BM_BM(BM,MC,LX) values(?,?,?)", {"01", "总店", "总部"});

    DMForm::LoadGlobalSettings();

    EXPECT_EQ(g().GXType, "");
    EXPECT_EQ(g().SeparatorL, "[");
    EXPECT_EQ(g().SeparatorR, "]");
    EXPECT_EQ(g().QXBTL, "9600");
    EXPECT_EQ(g().JD, 2);
    EXPECT_EQ(g().YBInterfaceType, "无");
    EXPECT_EQ(g().DrugCodeInterfaceType, "1");
    EXPECT_EQ(g().msgFirst, "您在本店消费情况如下：");
    EXPECT_EQ(g().AppKey, "k-123");
    EXPECT_EQ(g().YBPassword, "plain-from-old-file");
    EXPECT_EQ(g().JF, 1);
    EXPECT_EQ(g().RT, 17);
    EXPECT_DOUBLE_EQ(g().profit_rate, 12.5);
    EXPECT_EQ(g().SJ_GZFS, "DJ");
    EXPECT_EQ(g().QuantityDecimals, 3);
    EXPECT_EQ(g().PriceDecimals, 4);
    EXPECT_EQ(g().DiscountDecimals, 0);
    EXPECT_EQ(g().PointsDecimals, 0); // no ",BCJF," row
    EXPECT_EQ(g().HeadOfficeDepartment, "01");
    EXPECT_TRUE(dm().AuditSuccessPrompt);
    EXPECT_EQ(db().scalar("select Adv_Word from GG_XTBL").toString(), "质量第一.信誉至上.用心服务.顾客满意!");
    EXPECT_EQ(db().scalar("select Adv_FontName from GG_XTBL").toString(), "华文新魏");
    EXPECT_EQ(db().scalar("select Adv_FontSize from GG_XTBL").toInt(), 18);
    EXPECT_EQ(db().scalar("select Adv_FontColor from GG_XTBL").toString(), "clGreen");
}

TEST_P(GlobalSettingsTest, MissingColumnsFallBackOrEndTheLoad)
{
    setXtbl("FH_NEED", "T");
    setXtbl("TS_AUTO", "T");
    setXtbl("ALLOW_FKC", "T");
    setXtbl("JG_NEED", "T");
    dropXtblColumn("FH_NEED");
    DMForm::LoadGlobalSettings();
    EXPECT_FALSE(g().FH_NEED);
    EXPECT_TRUE(g().TS_AUTO);
    EXPECT_TRUE(g().ALLOW_FKC);

    // Without TS_AUTO the load stops there: TS_AUTO and every later value keep what they had.
    g().TS_AUTO = false;
    g().ALLOW_FKC = false;
    g().JG_NEED = false;
    dropXtblColumn("TS_AUTO");
    setXtbl("ALLOW_FKC", "T");
    DMForm::LoadGlobalSettings();
    EXPECT_TRUE(g().JG_NEED); // read before TS_AUTO
    EXPECT_FALSE(g().TS_AUTO);
    EXPECT_FALSE(g().ALLOW_FKC);
    // the rights of the last step are still evaluated
    EXPECT_FALSE(g().CostsHidden);
}

TEST_P(GlobalSettingsTest, OperatorsDefaultCustomerAndRights)
{
    setXtbl("DEFAULT_KH", "K0001");
    db().exec("insert into BM_YG(BM,MC,MRKH,QY_FLAG) values(?,?,?,?)", {"0101", "张三", "", "T"});
    db().exec("insert into BM_YG(BM,MC,MRKH,QY_FLAG) values(?,?,?,?)", {"0102", "李四", "K0009", "T"});
    TSessionOperator &s = dm().SessionOperator;
    s.LoginName = "zhangsan";
    s.Code = "0101";
    s.QX_QT = "'SEE_ALL_HY','ChangeBillRQ_X'";
    DMForm::LoadGlobalSettings();
    EXPECT_EQ(g().DEFAULT_KH, "K0001");
    EXPECT_TRUE(g().CostsHidden);
    EXPECT_FALSE(g().AllMembersHidden);
    EXPECT_TRUE(g().BillDateLocked);
    EXPECT_TRUE(env->prompter().empty()); // the derived rights are silent

    s.Code = "0102";
    DMForm::LoadGlobalSettings();
    EXPECT_EQ(g().DEFAULT_KH, "K0009");
}

TEST_P(GlobalSettingsTest, ReconnectOnlyAfterALostConnection)
{
    // A temporary table lives as long as the connection: it tells whether it was reopened.
    db().exec("create temporary table T_PROBE(A integer)");
    dm().MainConnectionExecuteComplete(Db::Error("违反了 PRIMARY KEY 约束"));
    EXPECT_NO_THROW(db().scalar("select count(*) from T_PROBE"));
    dm().MainConnectionExecuteComplete(Db::Error("[DBNETLIB]一般性网络错误。连接失败"));
    EXPECT_TRUE(db().isOpen());
    EXPECT_THROW(db().exec("select count(*) from T_PROBE"), Db::Error);
    EXPECT_TRUE(env->prompter().empty());
}

VM_INSTANTIATE_DB_TEST(GlobalSettingsTest);

TEST(GlobalSettingsPlain, MakerServiceUrlFollowsTheLine)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    env.dm().InstallSettings.MakerDomain[1] = "one.example";
    env.dm().InstallSettings.MakerDomain[3] = "three.example";
    for (auto [line, url] : {std::pair{3, "http://ip.three.example"}, {0, "http://ip.one.example"},
                             {6, "http://ip.one.example"}, {1, "http://ip.one.example"}}) {
        env.dm().SessionOperator.LineNo = line;
        EXPECT_EQ(DMForm::BuildMakerServiceUrl("ip"), url);
    }
}

TEST(GlobalSettingsPlain, LocalHostHasANameAndAnAddress)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    DMForm::ReadLocalHost();
    EXPECT_FALSE(env.dm().SessionOperator.MachineName.isEmpty());
    EXPECT_FALSE(env.dm().SessionOperator.MachineAddress.isEmpty());
}
