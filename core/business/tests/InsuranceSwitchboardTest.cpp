// Choosing the insurance vendor module and dispatching the card reading to it.
#include "TestEnv.h"

#include "InsuranceSwitchboard.h"
#include "RowSet.h"

namespace {

struct FakeModule : InsuranceModule {
    static inline int created = 0, reads = 0, closed = 0, lastMode = -1;
    FakeModule() { ++created; }
    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override
    {
        ++reads;
        lastMode = mode;
        customerCode = "HY0001";
        cardNo = "C123";
        return true;
    }
    void CloseInterface() override { ++closed; }
};

// A module that counts the instances alive.
struct Counted : FakeModule {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

class InsuranceSwitchboard : public testing::Test {
protected:
    void SetUp() override
    {
        FakeModule::created = FakeModule::reads = FakeModule::closed = 0;
        FakeModule::lastMode = -1;
        for (const QString &name : InsuranceModules::interfaceNames())
            InsuranceModules::registerModule(name, [] { return std::make_unique<FakeModule>(); });
    }
    void TearDown() override
    {
        for (const QString &name : InsuranceModules::interfaceNames())
            InsuranceModules::unregisterModule(name);
        DMForm::FreeInsuranceModules();
    }
    void configure(const QString &type)
    {
        env.dm().GlobalSettings.YBInterfaceType = type;
        DMForm::CreateInsuranceModule();
    }
    vmtest::TestEnv env{Db::Kind::SQLite};
};

} // namespace

TEST_F(InsuranceSwitchboard, NoneCreatesNothingAndSaysWhereToSetIt)
{
    configure("无");
    EXPECT_EQ(FakeModule::created, 0);
    EXPECT_FALSE(DMForm::IsInsuranceConfigured());
    ASSERT_NE(env.prompter().lastRecord(), nullptr);
    EXPECT_EQ(env.prompter().last(), "请在[系统维护-账套选项-医保]中设置[接口类型]！");
    EXPECT_EQ(env.prompter().lastRecord()->caption, "提示：");
}

TEST_F(InsuranceSwitchboard, UnknownNameCountsAsConfiguredButReadsNothing)
{
    configure("测试");
    EXPECT_EQ(FakeModule::created, 0);
    EXPECT_TRUE(DMForm::IsInsuranceConfigured());
    QString customer = "K1", card = "X";
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_TRUE(env.prompter().empty());
}

TEST_F(InsuranceSwitchboard, HuaBeiReadsInsideItsSettlement)
{
    configure("华倍");
    QString customer = "K1", card = "X";
    EXPECT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_EQ(customer, "K1");
    EXPECT_EQ(card, "X");
    EXPECT_EQ(FakeModule::reads, 0);
}

TEST_F(InsuranceSwitchboard, WondersGetsTheInstallationsDefaultPassword)
{
    env.dm().GlobalSettings.YBPassword.clear();
    configure("万达");
    EXPECT_EQ(env.dm().GlobalSettings.YBPassword, "736284");
    env.dm().GlobalSettings.YBPassword = "own";
    configure("万达");
    EXPECT_EQ(env.dm().GlobalSettings.YBPassword, "own");
}

TEST_F(InsuranceSwitchboard, DispatchAndShutDown)
{
    struct Case {
        const char *type;
        int expectedMode;
        int closes;
    } cases[] = {{"银海", 1, 1}, {"东软(重庆)", 1, 0}, {"中国医疗保障信息平台", 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        DMForm::FreeInsuranceModules();
        FakeModule::closed = 0;
        configure(QString::fromUtf8(c.type));
        QString customer, card;
        EXPECT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1));
        EXPECT_EQ(customer, "HY0001");
        EXPECT_EQ(card, "C123");
        EXPECT_EQ(FakeModule::lastMode, c.expectedMode);
        DMForm::CloseInsuranceSessions();
        EXPECT_EQ(FakeModule::closed, c.closes);
    }
}

TEST_F(InsuranceSwitchboard, AFailingModuleIsToldAndLeavesNoModule)
{
    InsuranceModules::registerModule("银海", []() -> std::unique_ptr<InsuranceModule> { throw std::runtime_error("no dll"); });
    configure("银海");
    EXPECT_EQ(env.prompter().last(), "创建[银海]医保接口失败！\rno dll");
    EXPECT_EQ(DMForm::InsuranceModuleOf("银海"), nullptr);
    QString customer, card;
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
}

TEST_F(InsuranceSwitchboard, CreatingAgainClosesAndFreesTheModuleBefore)
{
    Counted::alive = 0;
    InsuranceModules::registerModule("银海", [] { return std::make_unique<Counted>(); });
    configure("银海");
    configure("银海");
    EXPECT_EQ(Counted::alive, 1) << "the options' second creation frees the first module";
    EXPECT_EQ(FakeModule::closed, 1) << "its vendor session is closed first";
    configure("东软(重庆)");
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(DMForm::InsuranceModuleOf("银海"), nullptr);
    EXPECT_NE(DMForm::InsuranceModuleOf("东软(重庆)"), nullptr);
}
