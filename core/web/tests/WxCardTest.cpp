// The WeChat card-coupon client against a fake peer: the coupon's value, its write-off (only an
// explicit success counts), the request's encoded query, and the missing shop account.
#include "DataModule.h"
#include "FakeHttpServer.h"
#include "WxCard.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Drives the coupon lookup and write-off against a peer whose reply each case chooses. The fixture
// gives the module a scripted prompter, so a test can read the messages a user would have seen,
// and an account name containing "&" to test the query's encoding. A test calls answer() before
// the client, since that starts the peer and points the base address at it. It then checks the
// result, the prompts and the recorded request together.
class WxCardTest : public testing::Test {
protected:
    void SetUp() override
    {
        prompter = std::make_shared<ScriptedPrompter>();
        dm = std::make_unique<TFormDM>(dir.path(), prompter);
        dm->GlobalSettings.msgCodeId = QStringLiteral("wx&shop");
    }
    // A peer that answers every request with `status` and `body`.
    void answer(int status, const QByteArray &body)
    {
        // Each call starts a new server with an empty request list, which is why the loops below
        // can expect exactly one request per case. The new port makes it necessary to set the base
        // address again.
        server = std::make_unique<vmtest::FakeHttpServer>(
            [status, body](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{status, body}; });
        dm->InstallSettings.MakerWebApiBase = QStringLiteral("http://127.0.0.1:%1/").arg(server->port());
    }
    QTemporaryDir dir;
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TFormDM> dm;
    std::unique_ptr<vmtest::FakeHttpServer> server;
};

} // namespace

TEST_F(WxCardTest, TheCouponValueIsReadUnlessTheServiceRefusesIt)
{
    // A retcode of 0 refuses the coupon, whether sent as text or as a number and even with a value
    // present: row two carries 30 and is still unusable. A missing retcode does not refuse. The
    // value may be a number or text ("12.5" reads as 12.5), but without one the coupon is
    // unusable.
    struct Case {
        int status;
        const char *body;
        bool usable;
        double value;
    } cases[] = {
        {200, R"({"retcode":"0","retmsg":"已核销"})", false, 0},
        {200, R"({"retcode":0,"privateInfo":{"reduce_cost":30}})", false, 0},
        {200, R"({"privateInfo":{"reduce_cost":30}})", true, 30},
        {200, R"({"retcode":"1","privateInfo":{"reduce_cost":"12.5"}})", true, 12.5},
        {200, R"({"retcode":"1","privateInfo":{}})", false, 0},
        {200, "<html>busy</html>", false, 0},
        {500, "boom", false, 0},
    };
    for (const Case &c : cases) {
        answer(c.status, c.body);
        // Starts at -1, which no case expects, so a usable coupon whose value was never written
        // would fail the comparison.
        double value = -1;
        EXPECT_EQ(WxCard::CouponValue(QStringLiteral("12345678901&type=x"), value), c.usable) << c.body;
        if (c.usable) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.body;
        }
        // A failed lookup stays silent here, even for HTML or status 500, in contrast to the
        // write-off, which reports its failures.
        EXPECT_TRUE(prompter->empty()) << c.body;
        // The values travel encoded: a code never adds parameters of its own.
        ASSERT_EQ(server->requests().size(), 1u);
        const vmtest::HttpRequest r = server->requests()[0];
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.path, "/api/WxCard/GetCardInfo");
        EXPECT_EQ(r.params.value("code"), "12345678901&type=x");
        EXPECT_EQ(r.params.value("type"), "cash");
        EXPECT_EQ(r.params.value("account_id"), "wx&shop");
        EXPECT_EQ(r.params.size(), 3);
    }
}

TEST_F(WxCardTest, ACouponIsWrittenOffOnlyOnTheServicesExplicitSuccess)
{
    // Stricter than the lookup: a reply without a retcode is not a success here. An empty message
    // on a failing row means that the reason's wording is left open and just the prefix is
    // compared.
    struct Case {
        int status;
        const char *body;
        bool consumed;
        QString message;
    } cases[] = {
        {200, R"({"retcode":"1","retmsg":"ok"})", true, ""},
        {200, R"({"retcode":"0","retmsg":"卡券已过期"})", false, "核销卡券失败，原因：卡券已过期"},
        {200, "not json", false, "核销卡券失败，原因：卡券服务的答复无法识别。"},
        {200, R"({"retmsg":"?"})", false, "核销卡券失败，原因：卡券服务的答复无法识别。"},
        {503, "", false, ""},
    };
    for (const Case &c : cases) {
        // The prompter is shared by all cases, so the previous failure must be cleared or it would
        // pass for this one's message.
        prompter->clear();
        answer(c.status, c.body);
        EXPECT_EQ(WxCard::ConsumeCoupon(QStringLiteral("12345678901")), c.consumed) << c.body;
        if (c.consumed) {
            EXPECT_TRUE(prompter->empty());
        } else {
            ASSERT_FALSE(prompter->empty()) << c.body;
            EXPECT_EQ(prompter->lastRecord()->caption, "提示：");
            if (!c.message.isEmpty())
                EXPECT_EQ(prompter->last(), c.message);
            else
                EXPECT_TRUE(prompter->last().startsWith("核销卡券失败，原因：")) << prompter->last().toStdString();
        }
        ASSERT_EQ(server->requests().size(), 1u);
        EXPECT_EQ(server->requests()[0].path, "/api/WxCard/Consume");
        EXPECT_EQ(server->requests()[0].params.value("code"), "12345678901");
        EXPECT_EQ(server->requests()[0].params.value("account_id"), "wx&shop");
    }
}

TEST_F(WxCardTest, WithoutTheShopsAccountNothingIsAsked)
{
    // The peer would report success, so a false result can come only from the missing account.
    answer(200, R"({"retcode":"1","privateInfo":{"reduce_cost":30}})");
    dm->GlobalSettings.msgCodeId.clear();
    double value = 0;
    EXPECT_FALSE(WxCard::CouponValue(QStringLiteral("12345678901"), value));
    EXPECT_EQ(prompter->last(), "请先在帐套选项中填写微信帐号");
    // Without this the lookup's message would still be there and the write-off's check could pass
    // on it.
    prompter->clear();
    EXPECT_FALSE(WxCard::ConsumeCoupon(QStringLiteral("12345678901")));
    EXPECT_EQ(prompter->last(), "请先在帐套选项中填写微信帐号");
    EXPECT_TRUE(server->requests().empty());
}
