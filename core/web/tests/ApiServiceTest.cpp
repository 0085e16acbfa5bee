// The maker-service transport and the resolution of dynamic server names, against a fake peer.
#include "ApiService.h"
#include "DataModule.h"
#include "FakeHttpServer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Checks ApiGet and ResolveDynamicServer end to end over real sockets, with a fake server in the
// peer's place. Each test gets a fresh data module whose five maker domains are test names, and
// then points a domain or the proxy at its own FakeHttpServer. The calls under test take no
// address of the peer, so these settings have to be written before the call.
class ApiServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TFormDM>(dir.path(), std::make_shared<ScriptedPrompter>());
        for (int i = 1; i <= 5; ++i)
            dm->InstallSettings.MakerDomain[i] = QStringLiteral("maker%1.test").arg(i);
    }
    // Declared before dm and so destroyed after it: the directory outlives the module that was
    // given its path.
    QTemporaryDir dir;
    std::unique_ptr<TFormDM> dm;
};

} // namespace

TEST_F(ApiServiceTest, GetSendsPathAndQueryAndReturnsTheBody)
{
    vmtest::FakeHttpServer server([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, "答复 ok"}; });
    // "http://" + "127" + "." + "0.0.1:PORT" is the fake peer itself.
    dm->InstallSettings.MakerDomain[1] = QStringLiteral("0.0.1:%1").arg(server.port());
    EXPECT_EQ(ApiService::ApiGet("127", "ErpUser/Some", "a=1&b=%E4%B8%AD"), "答复 ok");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/api/ErpUser/Some");
    EXPECT_EQ(server.requests()[0].params.value("a"), "1");
    EXPECT_EQ(server.requests()[0].params.value("b"), "中");
}

TEST_F(ApiServiceTest, TransferErrorsReachTheCaller)
{
    vmtest::FakeHttpServer server([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{500, "boom"}; });
    dm->InstallSettings.MakerDomain[1] = QStringLiteral("0.0.1:%1").arg(server.port());
    // The peer answers 500 here, so a completed exchange with an error status has to throw just as
    // the refused connection below does.
    EXPECT_THROW(ApiService::ApiGet("127", "x", "y=1"), ApiService::HttpError);

    dm->InstallSettings.MakerDomain[1] = QStringLiteral("0.0.1:1"); // nobody listens there
    EXPECT_THROW(ApiService::ApiGet("127", "x", "y=1"), ApiService::HttpError);
}

TEST_F(ApiServiceTest, ResolveDynamicServer)
{
    struct Case {
        const char *server;
        int lineNo;
        const char *reply;
        bool unknown;
        const char *result;
        const char *askedName; // nullptr: no request
        const char *askedHost;
    } cases[] = {
        {"  Shop1.ORG,1433 ", 1, "10.0.0.5", false, "10.0.0.5,1433", "shop1.org", "ip.maker1.test"},
        {"shop-2.top", 3, "10.0.0.6\r\n", false, "10.0.0.6", "shop-2.top", "ip.maker3.test"},
        {"a&b.org", 9, "10.0.0.7", false, "10.0.0.7", "a&b.org", "ip.maker1.test"},
        {"Unknown.Org,1433", 2, "null", true, "unknown.org,1433", "unknown.org", "ip.maker2.test"},
        {" Plain.Example.COM,1433 ", 1, "10.9.9.9", false, "plain.example.com,1433", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        const QByteArray reply = c.reply;
        vmtest::FakeHttpServer server([reply](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, reply}; });
        // The ip.makerN.test hosts are not real, so the proxy brings their requests to the fake
        // peer, which records the host asked for.
        vmtest::HttpProxyScope proxy(server.port());
        dm->SessionOperator.LineNo = c.lineNo;
        QString name = QString::fromUtf8(c.server);
        EXPECT_EQ(ApiService::ResolveDynamicServer(name), c.unknown);
        EXPECT_EQ(name, QString::fromUtf8(c.result));
        const auto requests = server.requests();
        if (!c.askedName) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].host, c.askedHost);
        EXPECT_TRUE(requests[0].path.endsWith("/api//ErpUser/GetServerDynIp")) << requests[0].path.toStdString();
        EXPECT_EQ(requests[0].params.value("compCode"), c.askedName);
        // One parameter in all: the "&" in "a&b.org" must not split the name into two.
        EXPECT_EQ(requests[0].params.size(), 1);
    }
}
