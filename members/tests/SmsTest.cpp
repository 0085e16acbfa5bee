// The text-message gateway client against fake gateways on 127.0.0.1: batching and confirmations
// of both providers, a refusal ending the sending, the GBK form encoding, the reply rules of the
// account services, the length rule and the member messages' conditions.
#include "Sms.h"

#include "BillModel.h"
#include "MemberBills.h"

#include "FakeHttpServer.h"
#include "Gbk.h"
#include "IniFile.h"
#include "MD5.h"
#include "StockBillTest.h"

#include <memory>

namespace {

QStringList numbers(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString("139%1").arg(i, 8, 10, QChar('0'));
    return out;
}

} // namespace

class SmsTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        server = std::make_unique<vmtest::FakeHttpServer>([this](const vmtest::HttpRequest &r) {
            vmtest::HttpAnswer a;
            a.body = replies.empty() ? QByteArray("1") : replies.front();
            if (replies.size() > 1)
                replies.erase(replies.begin());
            (void)r;
            return a;
        });
        IniFile &ini = *env->dm().DefaultIni;
        const QString base = QString("http://127.0.0.1:%1").arg(server->port());
        ini.WriteString("SMS", "GatewayA", base + "/");
        ini.WriteString("SMS", "GatewayB", base);
        ini.WriteString("SMS", "UserId", "corp1");
        ini.WriteString("SMS", "UserName", "shop");
        ini.WriteString("SMS", "Pwd", SMS::StorePassword("s3cret"));
        useProvider(0);
        env->dm().GlobalSettings.DWMC = "康民";
    }
    void TearDown() override
    {
        SMS::settings() = {};
        SMS::accountDialog() = nullptr;
        server.reset();
        StockBillTest::TearDown();
    }
    void useProvider(int kind)
    {
        env->dm().DefaultIni->WriteInteger("SMS", "ProviderType", kind);
        SMS::LoadSettings(0);
    }
    std::vector<vmtest::HttpRequest> requests() { return server->requests(); }
    std::unique_ptr<vmtest::FakeHttpServer> server;
    std::vector<QByteArray> replies;
};

TEST_P(SmsTest, EachProviderSendsInItsBatchesAndConfirmsEachOne)
{
    struct Case {
        int provider;
        QByteArray ok;
        std::vector<int> batches;
        const char *path;
        const char *method;
        const char *key;
    };
    for (const Case &c : {Case{0, "1", {100, 100, 50}, "/", "GET", "MOBILE"}, Case{1, "100", {200, 50}, "/tx/", "POST", "mobile"}}) {
        SCOPED_TRACE(c.provider);
        useProvider(c.provider);
        replies = {c.ok};
        const size_t before = requests().size();
        prompter().clear();
        SMS::SendMessage(numbers(250), "你好 A", QString());
        const auto sent = requests();
        ASSERT_EQ(sent.size() - before, c.batches.size());
        QStringList expected;
        for (size_t i = 0; i < c.batches.size(); ++i) {
            const vmtest::HttpRequest &r = sent[before + i];
            EXPECT_EQ(r.method, c.method);
            EXPECT_EQ(r.path, c.path);
            EXPECT_EQ(r.params.value(c.key).split(',').size(), c.batches[i]);
            EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
            expected << QString("恭喜你第%1次成功发送%2条短信！").arg(i + 1).arg(c.batches[i]);
        }
        EXPECT_EQ(prompter().texts(), expected);
        const vmtest::HttpRequest &first = sent[before];
        if (c.provider == 0) {
            EXPECT_EQ(first.params.value("PASSWORD"), "s3cret");
            EXPECT_TRUE(first.target.contains("CONTENT=%c4%e3%ba%c3+A&", Qt::CaseInsensitive)) << first.target.toStdString();
        } else {
            EXPECT_EQ(first.params.value("pwd"), MD5::Md5Hex("s3cret"));
            EXPECT_TRUE(first.target.contains("content=%c4%e3%ba%c3+A&", Qt::CaseInsensitive)) << first.target.toStdString();
        }
    }
}

TEST_P(SmsTest, ARefusedOrUnreadableBatchEndsTheSending)
{
    struct Case {
        int provider;
        std::vector<QByteArray> replies;
        QString last;
    };
    const std::vector<Case> cases{
        {0, {"1", "-2:余额不足", "1"}, "不好意思，余额不足"},
        {1, {"100", "102", "100"}, "不好意思，短信不足"},
        {1, {"100", "999", "100"}, "不好意思，"},
        {1, {"100", "<html>busy</html>", "100"}, "短信网关的应答无法识别：<html>busy</html>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last.toStdString());
        useProvider(c.provider);
        replies = c.replies;
        const size_t before = requests().size();
        prompter().clear();
        SMS::SendMessage(numbers(c.provider == 0 ? 250 : 450), "x", "2024-06-01 08:00:00");
        EXPECT_EQ(requests().size() - before, 2u);
        EXPECT_EQ(prompter().texts().size(), 2);
        EXPECT_TRUE(prompter().texts().value(0).startsWith("恭喜你第1次成功发送"));
        EXPECT_EQ(prompter().last(), c.last);
        EXPECT_EQ(requests()[before].params.value("sendtime"), "2024-06-01 08:00:00");
    }
}

TEST_P(SmsTest, AFailedRequestIsReportedWithoutThePassword)
{
    env->dm().DefaultIni->WriteString("SMS", "GatewayA", "http://127.0.0.1:1");
    useProvider(0);
    prompter().clear();
    SMS::SendMessage(numbers(3), "x", QString());
    ASSERT_EQ(prompter().texts().size(), 1);
    EXPECT_TRUE(prompter().last().startsWith("提交数据失败！原因："));
    EXPECT_FALSE(prompter().last().contains("s3cret"));
}

TEST_P(SmsTest, TheAccountServicesReadTheirRepliesByTheirRules)
{
    struct Case {
        int provider;
        std::function<void()> call;
        QByteArray reply;
        QStringList shown;
    };
    const std::vector<Case> cases{
        {0, SMS::ShowBalance, "-1:帐号不存在", {"帐号不存在。"}},
        {0, SMS::ShowBalance, "57", {"到目前为止,您还剩余短信57条。"}},
        {1, SMS::ShowBalance, "100|ok|321", {"到目前为止,您还剩余短信321条。"}},
        {1, SMS::ShowBalance, "101|x|0", {"不好意思，验证失败!可能帐号或密码填写错误。"}},
        {1, SMS::ShowBalance, "100|x", {}},
        {0, SMS::ShowSentCount, "", {"不好意思，暂不支持该功能!"}},
        {1, SMS::ShowSentCount, "100|ok|42", {"到目前为止,您已发短信42条。"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        useProvider(c.provider);
        replies = {c.reply};
        prompter().clear();
        c.call();
        EXPECT_EQ(prompter().texts(), c.shown);
    }
    // The password change: provider A reads its reply whole, provider B its code.
    struct Change {
        int provider;
        QByteArray reply;
        QString shown;
        const char *key;
    };
    for (const Change &c : {Change{0, "1", "修改密码成功!", "NEWPASSWORD"},
                            Change{0, "-5", "不好意思，验证失败!可能帐号或密码填写错误。", "NEWPASSWORD"},
                            Change{0, "0", "请填写新密码!", "NEWPASSWORD"}, Change{1, "100", "修改密码成功!", "newpwd"},
                            Change{1, "103", "请填写新密码!", "newpwd"}}) {
        SCOPED_TRACE(c.reply.toStdString());
        useProvider(c.provider);
        replies = {c.reply};
        prompter().clear();
        prompter().answerText("n&w");
        SMS::ChangePassword();
        EXPECT_EQ(prompter().last(), c.shown);
        EXPECT_EQ(requests().back().params.value(c.key), "n&w");
    }
    EXPECT_EQ(SMS::FormEncode("你好 A!~"), "%c4%e3%ba%c3+A!%7e");
}

TEST_P(SmsTest, TheLengthRuleCountsChineseCharactersOnce)
{
    struct Case {
        int chinese;
        QString expected;
    };
    for (const Case &c : {Case{70, "一共包含70个字。移动手机按2条发送；电信和联通手机按1条发送。"},
                          Case{64, "一共包含64个字。移动手机按1条发送；电信和联通手机按1条发送。"},
                          Case{281, "一共包含281个字\r\r，超出规定长度1个字，需要精简。"}}) {
        const QString report = SMS::SmsLengthReport(QString(c.chinese, QChar(0x4E2D)));
        EXPECT_TRUE(report.contains(c.expected)) << report.toStdString();
        EXPECT_TRUE(report.endsWith("          2.电信和联通手机，短信内容最多280个字，每70个字1条，计费1次。"));
    }
    EXPECT_TRUE(SMS::SmsLengthReport(QString()).isEmpty());
}

TEST_P(SmsTest, MemberMessagesGoOnlyToMobileNumbersWithATemplateAndMode)
{
    IniFile &ini = *env->dm().DefaultIni;
    ini.WriteString("SMS", "Content1", "[会员姓氏][会员称谓]充值[充值金额]元余额[充值余额]卡[卡号尾号]【[公司简称]】");
    ini.WriteInteger("SMS", "SendWay1", 1);
    ini.WriteString("SMS", "Content2", "");
    ini.WriteInteger("SMS", "SendWay2", 1);
    db().exec("insert into BM_WLDW(BM,MC,DWLX,XB,CARD_YE,QY_FLAG) values('H1','李梅',3,'女',260,'T')");
    db().exec("insert into HY_CARD(CARD,KHBM,KHMC) values('88001234','H1','李梅')");
    const auto memberWith = [this](const QString &mobile) {
        db().exec("update BM_WLDW set SJ=? where BM='H1'", {mobile});
        return db().first("select * from BM_WLDW where BM='H1'");
    };
    for (const char *mobile : {"12900000000", "139000000001", "", "1390000000"}) {
        const size_t before = requests().size();
        SMS::BuildTopUpSms(memberWith(mobile), 110);
        EXPECT_EQ(requests().size(), before) << mobile;
    }
    const size_t before = requests().size();
    SMS::BuildTopUpSms(memberWith("13900000000"), 110);
    ASSERT_EQ(requests().size(), before + 1);
    const vmtest::HttpRequest &r = requests().back();
    EXPECT_EQ(r.params.value("MOBILE"), "13900000000");
    EXPECT_TRUE(r.target.contains(QString::fromLatin1(SMS::FormEncode("李女士充值110元余额260卡1234【康民】")), Qt::CaseInsensitive))
        << r.target.toStdString();

    // The purchase message keeps its own, empty template: never sent.
    SMS::BuildPurchaseSms(memberWith("13900000000"), "88001234", 5, 20);
    EXPECT_EQ(requests().size(), before + 1);
}

TEST_P(SmsTest, AMessageAskedFirstIsSentOnlyOnYes)
{
    IniFile &ini = *env->dm().DefaultIni;
    ini.WriteString("SMS", "Content2", "[会员姓名]消费[消费金额]积分[本次积分]剩余[剩余积分]");
    ini.WriteInteger("SMS", "SendWay2", 2);
    db().exec("insert into BM_WLDW(BM,MC,DWLX,SJ,SYJF,QY_FLAG) values('H2','王五',3,'18600000000',40,'T')");
    const Db::Row member = db().first("select * from BM_WLDW where BM='H2'");
    const size_t before = requests().size();
    prompter().answer(PromptButton::No);
    SMS::BuildPurchaseSms(member, "", 2.5, 19.9);
    EXPECT_EQ(requests().size(), before);
    prompter().answer(PromptButton::Yes);
    SMS::BuildPurchaseSms(member, "", 2.5, 19.9);
    ASSERT_EQ(requests().size(), before + 1);
    EXPECT_TRUE(requests().back().target.contains(QString::fromLatin1(SMS::FormEncode("王五消费19.9积分2.5剩余40")), Qt::CaseInsensitive));
}

TEST_P(SmsTest, ThePasswordIsStoredProtectedAndAnOlderScrambledOneIsStillRead)
{
    EXPECT_FALSE(env->dm().DefaultIni->ReadString("SMS", "Pwd").contains("s3cret"));
    EXPECT_EQ(SMS::ReadPassword(env->dm().DefaultIni->ReadString("SMS", "Pwd")), "s3cret");
    QByteArray scrambled;
    for (int i = 0; i < 4; ++i)
        scrambled += char("abcd"[i] ^ (i + 1));
    EXPECT_EQ(SMS::ReadPassword(Gbk::decode(scrambled)), "abcd");
}

TEST_P(SmsTest, AnAuditedTopUpSendsTheMemberOneMessageAndItsUnauditNone)
{
    IniFile &ini = *env->dm().DefaultIni;
    ini.WriteString("SMS", "Content1", "充值[充值金额]元余额[充值余额]");
    ini.WriteInteger("SMS", "SendWay1", 1);
    env->dm().SessionOperator.Department = "01";
    db().exec("delete from BM_BM");
    db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
    db().exec("delete from BM_JSFS");
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
    db().exec("delete from BM_CZLX");
    db().exec("insert into BM_CZLX(BM,MC,CZJE,ZSJE,QY_FLAG) values('01','充100送10',100,10,'T')");
    db().exec("insert into BM_WLDW(BM,MC,DWLX,SJ,CARD_CZ,CARD_YE,YUSYE,QY_FLAG) values('H5','赵六',3,'13700000000',0,0,0,'T')");
    MemberBills::services().topUpMessage = [](const Db::Row &member, double total) { SMS::BuildTopUpSms(member, total); };
    BillModel bill(MemberBills::TopUpKind());
    ASSERT_TRUE(bill.addNew());
    bill.header().edit(0, "DWBM", "H5");
    bill.header().setValue(0, "JBRBM", "001");
    bill.header().edit(0, "LXBM", "01");
    bill.header().edit(0, "JSFSBM", "01");
    const size_t before = requests().size();
    ASSERT_TRUE(bill.audit()) << prompter().last().toStdString();
    ASSERT_EQ(requests().size(), before + 1);
    EXPECT_TRUE(requests().back().target.contains(QString::fromLatin1(SMS::FormEncode("充值110元余额110")), Qt::CaseInsensitive));
    ASSERT_TRUE(bill.unaudit());
    EXPECT_EQ(requests().size(), before + 1);
    MemberBills::services() = {};
}

VM_INSTANTIATE_DB_TEST(SmsTest);
