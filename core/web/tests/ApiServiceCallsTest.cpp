// The calls to the maker's services, the online store, the drug-trace platform and the
// supervision exchange, against a fake peer that every host name reaches through the proxy.
#include "ApiService.h"
#include "DataModule.h"
#include "FakeHttpServer.h"
#include "TestEnv.h"
#include "UrlOpener.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

const QString kCaption = QStringLiteral("提示：");

// Stands in for the browser: notes each address as text and reports success, so a test can compare
// what would have been opened.
class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

// Gives each test its settings, a database and a recorder in place of the browser. A test calls
// answer() to start a peer with a fixed reply, makes the call, then checks requests() for what was
// sent and prompter() for what the operator saw. Nothing listens until the first answer().
class ApiServiceCallsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base ends only the base's SetUp, so this one has to stop by itself before
        // it uses `env`.
        if (IsSkipped())
            return;
        TFormDM &dm = env->dm();
        // Each of the five entries has its own host and the operator's line is 1, so the expected
        // addresses name maker1.test; a wrong choice of entry would show up as another host.
        for (int i = 1; i <= 5; ++i)
            dm.InstallSettings.MakerDomain[i] = QStringLiteral("maker%1.test").arg(i);
        dm.SessionOperator.LineNo = 1;
        dm.InstallSettings.StoreApiBase = QStringLiteral("http://store.test/api/Store/");
        // Ends in a slash like the store base. PostDownload adds "/Download" to it, which is where
        // the double slash in the exchange's expected address comes from.
        dm.InstallSettings.DrugTraceBase = QStringLiteral("http://trace.test/api/DrugTrace/");
        TGlobalSettings &s = dm.GlobalSettings;
        // The "&" here and the blank in the company id below need encoding, so queries show
        // "app%261" and "C%209"; an unencoded value would break the comparison.
        s.AppId = QStringLiteral("app&1");
        s.marlow_ent_id = QStringLiteral("C 9");
        s.alihealth_ent_id = QStringLiteral("E1");
        s.DrugCodeInterfaceType = QStringLiteral("1");
        s.msgCodeId = QStringLiteral("wid");
        s.msgFirst = QStringLiteral("您在本店消费情况如下：");
        s.msgRemark = QStringLiteral("欢迎您的再次光临！");
        opener = std::make_shared<RecordingUrlOpener>();
        // Ownership is shared: the fixture keeps its own pointer to read `opened` after the calls.
        UrlOpener::setCurrent(opener);
        // The list of synchronised stores outlives a single test, so one read from an earlier
        // test's departments must be dropped before this test adds its own.
        ApiService::ForgetSynchronisedStores();
    }
    void TearDown() override
    {
        // Null brings back the desktop opener, so the recorder does not stay installed for tests
        // outside this fixture.
        UrlOpener::setCurrent(nullptr);
        ApiService::ForgetSynchronisedStores();
        // The proxy leads to the server's port, so it goes first; otherwise requests would for a
        // moment be sent to a port nobody serves.
        proxy.reset();
        server.reset();
        DbTest::TearDown();
    }

    /// From now on every request is answered with this status and body.
    void answer(int status, const QByteArray &body)
    {
        // Replaces the peer in the same order as TearDown. The new server starts with an empty
        // log, so each call of answer() also sets the count of requests back to zero, and tests
        // rely on that.
        proxy.reset();
        server.reset();
        // Status and body are captured by value because the handler is called long after this
        // function has returned.
        server = std::make_unique<vmtest::FakeHttpServer>(
            [status, body](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{status, body}; });
        proxy = std::make_unique<vmtest::HttpProxyScope>(server->port());
    }
    void answer(const QByteArray &body) { answer(200, body); }
    // Needs an earlier answer(), as there is no server before it. Returns a copy, so an element
    // must be copied too and not kept by reference.
    std::vector<vmtest::HttpRequest> requests() const { return server->requests(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    TGlobalSettings &settings() { return env->dm().GlobalSettings; }

    // `externalId` is what other systems call the department and `code` is its own key; the last
    // two arguments are the flags that together make it a synchronised store.
    void addDepartment(const QString &code, const QString &externalId, int isStore, int isSyncStock)
    {
        env->db().exec(QStringLiteral("insert into BM_BM (BM, MC, DWBH, is_store, is_sync_stock) values (?,?,?,?,?)"),
                       {code, QStringLiteral("门店") + code, externalId, isStore, isSyncStock});
    }
    // Deletes the row first because a test may ask for the member many times with another OpenId.
    // The balance 30.5 and the points 120 and 80 are the figures that reappear in the notice
    // bodies.
    Db::Row member(const QString &openId)
    {
        env->db().exec(QStringLiteral("delete from BM_WLDW where BM='H1'"));
        env->db().exec(QStringLiteral("insert into BM_WLDW (BM, MC, DWLX, OpenId, CARD_YE, LJJF, SYJF) "
                                      "values ('H1', '张三', '3', ?, 30.5, 120, 80)"),
                       {openId});
        return env->db().first(QStringLiteral("select * from BM_WLDW where BM='H1'"));
    }

    std::shared_ptr<RecordingUrlOpener> opener;
    std::unique_ptr<vmtest::FakeHttpServer> server;
    std::unique_ptr<vmtest::HttpProxyScope> proxy;
};

// Tests written with TEST_P run only for an instantiated suite; without this line none of them
// would be executed.
VM_INSTANTIATE_DB_TEST(ApiServiceCallsTest);

// Builds rows from field/value maps. The first row is made current at the end because the notices
// read their header from the current row.
MapRowSet rowSet(const std::vector<QVariantMap> &rows)
{
    MapRowSet set;
    for (const QVariantMap &r : rows) {
        const int row = set.appendRow();
        for (auto it = r.begin(); it != r.end(); ++it)
            set.setValue(row, it.key(), it.value());
    }
    set.setCurrentRow(0);
    return set;
}

} // namespace

// ---- calls that hand the reply text to the caller --------------------------------------------

TEST_P(ApiServiceCallsTest, TextCallsSendTheirPathAndQuery)
{
    // The external id has blanks around it and is expected trimmed in the sales-out query. The
    // store calls are given "01", which has no row here, and send it as it stands.
    addDepartment(QStringLiteral("07"), QStringLiteral(" S-001 "), 1, 1);
    // The call is wrapped in a function so that it runs only after its peer is up. In the SMS
    // address the double slash before "erp" is part of the expected text.
    struct Case {
        const char *name;
        std::function<QString()> call;
        QString target;
    } cases[] = {
        {"sales-out list", [] { return ApiService::GetYonyouSalesOutList("07", "2024-01-01", "2024-01-31"); },
         "http://www.maker1.test/api/yonyou/GetSalesOutMainList?app_id=app%261&department_id=S-001&dt1=2024-01-01&dt2=2024-01-31"},
        // A value with "&" and "=" stays one value.
        {"sales-out lines", [] { return ApiService::GetYonyouSalesOutLines("XS 1&x=2"); },
         "http://www.maker1.test/api/yonyou/GetSalesOutProductList?app_id=app%261&bill_no=XS%201%26x%3D2"},
        {"sms user", [] { return ApiService::GetSmsUserId("张三"); },
         "http://wx.maker1.test/api//erp/GetSmsUserID?userName=%E5%BC%A0%E4%B8%89"},
        {"push orders", [] { return ApiService::GetPushOrders("01", "2024-01-01", "2024-01-31", 2); },
         "http://store.test/api/Store/GetPushOrders?status=2&date1=2024-01-01&date2=2024-01-31&department_id=01&company_id=C%209"},
        {"store order", [] { return ApiService::GetStoreOrder("01", "O1", "美团"); },
         "http://store.test/api/Store/GetOrder?order_id=O1&platform=%E7%BE%8E%E5%9B%A2&department_id=01&company_id=C%209"},
        {"order confirm", [] { return ApiService::ConfirmStoreOrder("01", "O1", "美团"); },
         "http://store.test/api/Store/OrderConfirm?order_id=O1&platform=%E7%BE%8E%E5%9B%A2&department_id=01&company_id=C%209"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is no JSON on purpose: these calls must hand the text over without trying to
        // parse it.
        answer("答复");
        EXPECT_EQ(c.call(), "答复");
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].method, "GET");
        // A client that talks to a proxy puts the whole address in the request line, so this also
        // checks scheme and host.
        EXPECT_EQ(requests()[0].target, c.target);
    }
    // The server of the last case is still in place, so this looks at the order confirmation and
    // sees the platform name decoded again.
    EXPECT_EQ(requests()[0].params.value("platform"), "美团");
    // The prompter is not cleared inside the loop, so this covers all the cases above.
    EXPECT_TRUE(prompter().empty());

    // The encoded address was compared above; here the peer's decoded view must show two
    // parameters, not a third one split off at the "&" in the bill number.
    answer("答复");
    ApiService::GetYonyouSalesOutLines("XS 1&x=2");
    EXPECT_EQ(requests()[0].params.value("bill_no"), "XS 1&x=2");
    EXPECT_EQ(requests()[0].params.size(), 2);

    // With these calls the failed transfer reaches the caller as an exception, unlike the
    // consultation calls below, which show it and return.
    answer(502, "bad gateway");
    EXPECT_THROW(ApiService::GetPushOrders("01", "2024-01-01", "2024-01-31", 0), ApiService::HttpError);
}

// ---- consultation ----------------------------------------------------------------------------

TEST_P(ApiServiceCallsTest, PrescriptionInfo)
{
    // The code for success differs between the services in these tests: 1 for consultation,
    // notices and the stock of single drugs, 200 for the whole stock and the drug trace, and 0 in
    // `code` for the supervision exchange. Here a refusal, an HTTP error and an unreadable reply
    // must all give an empty object and a message.
    struct Case {
        int status;
        QByteArray reply;
        QString name;    // of the item; empty: no item
        QString message; // prefix of the message; empty: none
    } cases[] = {
        {200, R"({"retcode":1,"retitem":{"name":"处方一"}})", "处方一", ""},
        {200, R"({"retcode":0,"retmsg":"无此处方"})", "", "操作失败，原因：无此处方"},
        {500, "boom", "", "操作失败，原因："},
        {200, "<html>", "", "操作失败，原因："},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answer(c.status, c.reply);
        // Records pile up over the cases, and the count of exactly one below holds only from an
        // empty start.
        prompter().clear();
        const QJsonObject item = ApiService::GetPrescriptionInfo("P 1");
        EXPECT_EQ(item.value("name").toString(), c.name);
        EXPECT_EQ(item.isEmpty(), c.name.isEmpty());
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].target, "http://www.maker1.test/api/qmv/GetPrescriptionInfo?id=P%201&app_id=app%261");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter().empty());
        } else {
            ASSERT_EQ(prompter().records().size(), 1u);
            // Only the prefix is fixed, because the reason for a failed transfer is worded by the
            // network library; the next check makes sure that some reason follows it.
            EXPECT_TRUE(prompter().last().startsWith(c.message)) << prompter().last().toStdString();
            EXPECT_GT(prompter().last().size(), QString("操作失败，原因：").size());
            EXPECT_EQ(prompter().lastRecord()->caption, kCaption);
        }
    }
}

TEST_P(ApiServiceCallsTest, UploadProductsPage)
{
    // -1 cannot be mistaken for the 57 of the reply, so it shows whether the call has written to
    // `total`.
    int total = -1;
    answer(R"({"retcode":1,"retval":57})");
    EXPECT_TRUE(ApiService::UploadProductsPage(2, 100, total));
    EXPECT_EQ(total, 57);
    EXPECT_EQ(requests()[0].target, "http://www.maker1.test/api/qmv/UploadProduct?curPage=2&pageSize=100&app_id=app%261");
    EXPECT_TRUE(prompter().empty());

    // Set back, since the accepted page left 57 here and an untouched value could not be told from
    // that.
    total = -1;
    answer(R"({"retcode":0,"retmsg":"未授权"})");
    EXPECT_FALSE(ApiService::UploadProductsPage(1, 100, total));
    EXPECT_EQ(total, -1);
    EXPECT_EQ(prompter().last(), "操作失败，原因：未授权");
    EXPECT_EQ(prompter().lastRecord()->caption, kCaption);

    prompter().clear();
    answer(500, "boom");
    EXPECT_FALSE(ApiService::UploadProductsPage(1, 100, total));
    EXPECT_TRUE(prompter().last().startsWith("操作失败，原因：")) << prompter().last().toStdString();
}

// ---- template messages -----------------------------------------------------------------------

TEST_P(ApiServiceCallsTest, TopUpNoticeBodyInMemberOrder)
{
    answer(R"({"retcode":1})");
    const MapRowSet topUp = rowSet({{{"BMMC", QStringLiteral("总店\"一\"\\")}}});
    // A fixed time replaces the default of now, so the body can be compared whole; hour, minute
    // and second below ten also show the padding, 09:07:08.
    ApiService::SendTopUpNotice(topUp, member("o-1"), 100, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 8)));
    ASSERT_EQ(requests().size(), 1u);
    // Copied, because requests() returns a temporary and a reference into it would dangle after
    // this statement.
    const vmtest::HttpRequest r = requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "http://wx.maker1.test/api//wx/SendTemplateMessage");
    EXPECT_EQ(r.contentType, "application/json");
    // Indented, non-ASCII as it is, quotes and backslashes escaped, members in this order.
    EXPECT_EQ(QString::fromUtf8(r.body), QStringLiteral("{\n"
                                                        "    \"codeId\": \"wid\",\n"
                                                        "    \"openId\": \"o-1\",\n"
                                                        "    \"messageType\": \"1\",\n"
                                                        "    \"version\": \"1\",\n"
                                                        "    \"first\": \"您在本店消费情况如下：\",\n"
                                                        "    \"xfsj\": \"2024-03-05 09:07:08\",\n"
                                                        "    \"bmmc\": \"总店\\\"一\\\"\\\\\",\n"
                                                        "    \"czje\": \"100\",\n"
                                                        "    \"czye\": \"30.5\",\n"
                                                        "    \"remark\": \"欢迎您的再次光临！\"\n"
                                                        "}\n"));
    // The comparison above fixes the exact text; parsing it again proves that the text is valid
    // JSON and that the escapes give back the name as it was stored.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.object().value("bmmc").toString(), QStringLiteral("总店\"一\"\\"));
    EXPECT_TRUE(prompter().empty());
}

TEST_P(ApiServiceCallsTest, PurchaseNoticeBodyInMemberOrder)
{
    answer(R"({"retcode":1})");
    // One sales header with amounts as numbers and the date as text. The body carries the amounts
    // as quoted text without padding: 88.8 becomes "88.8" and 50 becomes "50".
    const MapRowSet sale = rowSet({{{"ID", "XS240305-1"},
                                    {"BMMC", QStringLiteral("总店")},
                                    {"RQ", "2024-03-05 10:11:12"},
                                    {"ZHJ", 88.8},
                                    {"YHE", 1.2},
                                    {"YJS", 87.6},
                                    {"XJS", 50},
                                    {"BCJF", 8}}});
    ApiService::SendPurchaseNotice(sale, member("o-1"));
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].target, "http://wx.maker1.test/api//wx/SendTemplateMessage");
    // Mind `czje`: in this notice it carries the member's card balance, 30.5, while in the top-up
    // notice it is the amount paid in and the balance goes in `czye`. The order of the members is
    // part of what is compared.
    EXPECT_EQ(QString::fromUtf8(requests()[0].body), QStringLiteral("{\n"
                                                                    "    \"codeId\": \"wid\",\n"
                                                                    "    \"openId\": \"o-1\",\n"
                                                                    "    \"messageType\": \"2\",\n"
                                                                    "    \"version\": \"1\",\n"
                                                                    "    \"first\": \"您在本店消费情况如下：\",\n"
                                                                    "    \"djid\": \"XS240305-1\",\n"
                                                                    "    \"bmmc\": \"总店\",\n"
                                                                    "    \"xfsj\": \"2024-03-05 10:11:12\",\n"
                                                                    "    \"xfje\": \"88.8\",\n"
                                                                    "    \"yhje\": \"1.2\",\n"
                                                                    "    \"yjs\": \"87.6\",\n"
                                                                    "    \"xjs\": \"50\",\n"
                                                                    "    \"bcjf\": \"8\",\n"
                                                                    "    \"czje\": \"30.5\",\n"
                                                                    "    \"ljjf\": \"120\",\n"
                                                                    "    \"syjf\": \"80\",\n"
                                                                    "    \"remark\": \"欢迎您的再次光临！\"\n"
                                                                    "}\n"));
    EXPECT_TRUE(prompter().empty());
}

TEST_P(ApiServiceCallsTest, NoticeConditionsAndReplies)
{
    // This row has no department name and no amounts and serves both notices; fields that are
    // absent must not keep a notice from being sent.
    const MapRowSet sale = rowSet({{{"ID", "XS1"}, {"RQ", QDateTime(QDate(2024, 3, 5), QTime(10, 0))}}});
    // Two cases stop before the request: a missing account is told to the operator, a member
    // without OpenId is passed over in silence. Of the three that are sent, only the refusal by
    // the service produces a message.
    struct Case {
        const char *name;
        QString codeId;
        QString openId;
        int status;
        QByteArray reply;
        bool sent;
        QString message; // empty: nothing shown
    } cases[] = {
        {"no WeChat account", "", "o-1", 200, R"({"retcode":1})", false, "请先在帐套选项中填写微信帐号"},
        {"member without OpenId", "wid", "", 200, R"({"retcode":1})", false, ""},
        {"refused", "wid", "o-1", 200, R"({"retcode":0,"retmsg":"用户未关注"})", true, "发送消息失败，原因：用户未关注"},
        {"unreadable reply", "wid", "o-1", 200, "<html>", true, ""},
        {"failed transfer", "wid", "o-1", 500, "boom", true, ""},
    };
    for (const Case &c : cases) {
        // Both notices have to follow the same conditions, so every case runs once for each.
        for (const bool purchase : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (purchase ? " / purchase" : " / top-up"));
            settings().msgCodeId = c.codeId;
            const Db::Row m = member(c.openId);
            answer(c.status, c.reply);
            prompter().clear();
            if (purchase)
                ApiService::SendPurchaseNotice(sale, m);
            else
                ApiService::SendTopUpNotice(sale, m, 10);
            // Tells apart the silent cases: nothing shown because nothing was sent, and nothing
            // shown because the failure was ignored.
            EXPECT_EQ(requests().size(), c.sent ? 1u : 0u);
            if (c.message.isEmpty()) {
                EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
            } else {
                ASSERT_EQ(prompter().records().size(), 1u);
                EXPECT_EQ(prompter().last(), c.message);
                EXPECT_EQ(prompter().lastRecord()->caption, kCaption);
            }
        }
    }
}

// ---- online store ----------------------------------------------------------------------------

TEST_P(ApiServiceCallsTest, StockOfDrugsGoesOnlyForSynchronisedStores)
{
    // Only 11 has both flags. Department 2 is a store that is not synchronised and 3 is
    // synchronised but no store, so neither may enter the list.
    addDepartment("11", "", 1, 1);
    addDepartment("2", "", 1, 0);
    addDepartment("3", "", 0, 1);
    MapRowSet lines = rowSet({{{"YPBM", "A"}}, {{"YPBM", "B"}}, {{"YPBM", "C"}}});
    // Puts the current row in the middle, so that the check further down can see whether the walk
    // over the rows puts it back.
    lines.setCurrentRow(1);

    // The list is searched as text: department 1 is found in "11,null".
    answer(R"({"retcode":1})");
    ApiService::SyncStockOfDrugs(lines, "1");
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].target,
              "http://store.test/api/Store/Sync8ProductIds?department_id=1&product_ids=C%7CB%7CA%7C&company_id=C%209");
    // Three rows A, B, C give "C|B|A|": last row first, with the separator after each one, the
    // final one included.
    EXPECT_EQ(requests()[0].params.value("product_ids"), "C|B|A|");
    EXPECT_EQ(lines.currentRow(), 1);
    EXPECT_TRUE(prompter().empty());
    EXPECT_TRUE(opener->opened.isEmpty());

    // 2 and 3 each lack one flag and 4 does not exist. The empty code matters most: a plain text
    // search finds it in any list, so it has to be turned away separately.
    for (const char *department : {"2", "3", "4", ""}) {
        SCOPED_TRACE(department);
        answer(R"({"retcode":1})");
        ApiService::SyncStockOfDrugs(lines, department);
        EXPECT_TRUE(requests().empty());
    }

    // Even the synchronised store 11 must send nothing without a company id. answer() is called
    // again only to start from an empty log.
    settings().marlow_ent_id.clear();
    answer(R"({"retcode":1})");
    ApiService::SyncStockOfDrugs(lines, "11");
    EXPECT_TRUE(requests().empty());
}

TEST_P(ApiServiceCallsTest, StockOfDrugsRefusalOpensOnlyWebAddresses)
{
    addDepartment("11", "", 1, 1);
    const MapRowSet lines = rowSet({{{"YPBM", "A"}}});
    // Only the https address of these refusals may reach the browser; with the file: and
    // javascript: ones the message is still shown. The last two cases must pass without a word.
    // The delimiter j in one literal is needed because its text contains )" and would otherwise
    // end there.
    struct Case {
        int status;
        QByteArray reply;
        QString message;
        QString opened;
    } cases[] = {
        {200, R"({"retcode":0,"retmsg":"请先绑定网店","retdata":"https://shop.test/bind?x=1"})", "请先绑定网店",
         "https://shop.test/bind?x=1"},
        {200, R"({"retcode":0,"retmsg":"请先绑定网店","retdata":"file:///etc/passwd"})", "请先绑定网店", ""},
        {200, R"j({"retcode":0,"retmsg":"请先绑定网店","retdata":"javascript:alert(1)"})j", "请先绑定网店", ""},
        {200, "<html>", "", ""},
        {500, "boom", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answer(c.status, c.reply);
        prompter().clear();
        opener->opened.clear();
        ApiService::SyncStockOfDrugs(lines, "11");
        // One request in every case, so a refusal or failure is not tried again.
        EXPECT_EQ(requests().size(), 1u);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter().empty());
        } else {
            EXPECT_EQ(prompter().last(), c.message);
            EXPECT_EQ(prompter().lastRecord()->caption, kCaption);
        }
        EXPECT_EQ(opener->opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
}

TEST_P(ApiServiceCallsTest, SynchronisedStoresAreReadOncePerRun)
{
    addDepartment("11", "", 1, 1);
    const MapRowSet lines = rowSet({{{"YPBM", "A"}}});
    answer(R"({"retcode":1})");
    ApiService::SyncStockOfDrugs(lines, "11");
    EXPECT_EQ(requests().size(), 1u);

    // Added after the list was read by the first call, so the remembered list does not know
    // department 5 yet.
    addDepartment("5", "", 1, 1);
    answer(R"({"retcode":1})");
    ApiService::SyncStockOfDrugs(lines, "5");
    EXPECT_TRUE(requests().empty());

    // Forces a new read of the departments. No new peer is started, so the single request counted
    // below can only come from the call that follows.
    ApiService::ForgetSynchronisedStores();
    ApiService::SyncStockOfDrugs(lines, "5");
    EXPECT_EQ(requests().size(), 1u);
}

TEST_P(ApiServiceCallsTest, AllStock)
{
    const QString question = QStringLiteral("您确信要同步药品库存至网店中吗?");

    // Without a company id the routine has to return before asking, so not even the question may
    // appear.
    settings().marlow_ent_id.clear();
    answer(R"({"retcode":200})");
    ApiService::SyncAllStock("01");
    EXPECT_TRUE(prompter().empty());
    EXPECT_TRUE(requests().empty());
    settings().marlow_ent_id = QStringLiteral("C 9");

    // No is preselected.
    ApiService::SyncAllStock("01");
    ASSERT_EQ(prompter().records().size(), 1u);
    // No reply has been queued for this question, so it ends with its default button; the record
    // is checked for that button and the log for the absence of a request.
    const PromptRecord q = prompter().records()[0];
    EXPECT_EQ(q.kind, PromptKind::Ask);
    EXPECT_EQ(q.text, question);
    EXPECT_EQ(q.caption, kCaption);
    EXPECT_EQ(q.buttons, PromptButton::Yes | PromptButton::No);
    EXPECT_EQ(q.defaultButton, PromptButton::No);
    EXPECT_TRUE(requests().empty());

    // `status` is the HTTP status and is separate from the `retcode` in the body: the refusal has
    // retcode 500 but arrives with HTTP 200, and only the last case is a failed transfer.
    struct Case {
        int status;
        QByteArray reply;
        QString message;
        QString opened;
    } cases[] = {
        {200, R"({"retcode":200})", "同步任务已提交成功！", ""},
        {200, R"({"retcode":500,"retmsg":"门店未绑定","retdata":"http://shop.test/bind"})", "门店未绑定", "http://shop.test/bind"},
        {500, "boom", "操作失败，原因：", ""}, // a failed transfer is told, not swallowed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answer(c.status, c.reply);
        prompter().clear();
        opener->opened.clear();
        // The operator's Yes, queued for each round because each round asks once. This is the
        // prompter's answer(), not the fixture's, which sets the peer's reply.
        prompter().answer(PromptButton::Yes);
        ApiService::SyncAllStock("01");
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].target, "http://store.test/api/Store/SyncAll?department_id=01&company_id=C%209");
        QStringList shown = prompter().texts();
        ASSERT_FALSE(shown.isEmpty());
        // Takes the question off the list, so what remains is only the outcome shown after it.
        EXPECT_EQ(shown.takeFirst(), question);
        if (c.status == 500) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(c.message) && shown[0].size() > c.message.size()) << shown[0].toStdString();
        } else {
            EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        }
        EXPECT_EQ(prompter().lastRecord()->caption, kCaption);
        EXPECT_EQ(opener->opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
}

// ---- drug trace ------------------------------------------------------------------------------

TEST_P(ApiServiceCallsTest, TraceCodeBatchAndDrugInfo)
{
    answer(R"({"retcode":200,"retdata":{"batch_no":"B1","manufacture_date":"2023-01-01","expires_date":"2025-12-31"}})");
    // Filled with "x" so that a field the call leaves alone is noticed.
    QString batch = "x", made = "x", expires = "x";
    EXPECT_TRUE(ApiService::GetTraceCodeBatch("8123 45", "", batch, made, expires));
    // The blank in the code is encoded and the query has just two parameters; the second argument
    // of the call does not appear in it.
    EXPECT_EQ(requests()[0].target, "http://trace.test/api/DrugTrace/GetDrugInfo?code=8123%2045&enterprise_id=E1");
    EXPECT_EQ(batch, "B1");
    EXPECT_EQ(made, "2023-01-01");
    EXPECT_EQ(expires, "2025-12-31");

    // The member name comes from the constant in the header, so the reply always matches it. The
    // first piece is a QByteArray because two plain literals cannot be joined with +.
    answer(QByteArray(R"({"retcode":200,"retdata":{"product_name":"感冒灵","common_name":"感冒灵颗粒",")")
           + ApiService::kPackageSizeMember
           + R"(":"10g*9袋","form":"颗粒剂","manufacturer":"某药业","approval_number":"国药准字Z1","unit":"盒"}})");
    // Filled in the order of the parameters, so comparing the whole list also reveals two outputs
    // that were swapped.
    QString info[7];
    EXPECT_TRUE(ApiService::GetTraceCodeDrugInfo("81", "", info[0], info[1], info[2], info[3], info[4], info[5], info[6]));
    EXPECT_EQ(QStringList(std::begin(info), std::end(info)),
              QStringList({"感冒灵", "感冒灵颗粒", "10g*9袋", "颗粒剂", "某药业", "国药准字Z1", "盒"}));
    EXPECT_TRUE(prompter().empty());
}

TEST_P(ApiServiceCallsTest, TraceCodeFailures)
{
    // The refusal carries a batch number as well; it must not reach the output, since the
    // `retcode` decides before the data is used. The empty reply comes with HTTP 200 and so is no
    // failed transfer.
    struct Case {
        const char *name;
        QByteArray reply;
        QString message;
    } cases[] = {
        {"refused", R"({"retcode":500,"retmsg":"追溯码不存在","retdata":{"batch_no":"B1"}})", "追溯码不存在"},
        {"empty reply", "", "网络不通！"},
    };
    for (const Case &c : cases) {
        for (const bool drugInfo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (drugInfo ? " / drug" : " / batch"));
            answer(c.reply);
            prompter().clear();
            QString out[7] = {"x", "x", "x", "x", "x", "x", "x"};
            const bool ok = drugInfo ? ApiService::GetTraceCodeDrugInfo("81", "", out[0], out[1], out[2], out[3],
                                                                        out[4], out[5], out[6])
                                     : ApiService::GetTraceCodeBatch("81", "", out[0], out[1], out[2]);
            EXPECT_FALSE(ok);
            // The "x" must have been wiped: a caller that ignores the result should not find old
            // data in the field.
            EXPECT_EQ(out[0], "");
            ASSERT_EQ(prompter().records().size(), 1u);
            EXPECT_EQ(prompter().last(), c.message);
            EXPECT_EQ(prompter().lastRecord()->caption, kCaption);
        }
    }

    // An installation without a drug-trace base is no error to report: the call returns false with
    // neither a request nor a message.
    env->dm().InstallSettings.DrugTraceBase.clear();
    answer(R"({"retcode":200,"retdata":{}})");
    prompter().clear();
    QString a, b, c;
    EXPECT_FALSE(ApiService::GetTraceCodeBatch("81", "", a, b, c));
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(prompter().empty());
}

// ---- supervision exchange --------------------------------------------------------------------

TEST_P(ApiServiceCallsTest, SupervisionUnitId)
{
    // In this exchange `message` holds the result on success, here the id, and the reason on a
    // refusal, so its meaning depends on `code`.
    answer(R"({"code":0,"message":"U123"})");
    EXPECT_EQ(ApiService::GetSupervisionUnitId(QStringLiteral("某某药业\"有限\"")), "U123");
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].method, "POST");
    EXPECT_EQ(requests()[0].target, "http://trace.test/api/DrugTrace//Download");
    // PostDownload passes no content type and the client then sends no such header, which a form
    // post through Qt's own post() would have added.
    EXPECT_EQ(requests()[0].contentType, "");
    EXPECT_EQ(QString::fromUtf8(requests()[0].body), QStringLiteral("{\n"
                                                                    "    \"SoftType\": \"1\",\n"
                                                                    "    \"action\": \"Get_DWBH\",\n"
                                                                    "    \"dwmc\": \"某某药业\\\"有限\\\"\"\n"
                                                                    "}\n"));
    EXPECT_TRUE(prompter().empty());

    // The last case has a plausible id but no `code`. Reading an absent number as 0 would turn it
    // into a success; it must count as a refusal, and its text is shown as one.
    struct Case {
        QByteArray reply;
        QString message;
    } cases[] = {
        {R"({"code":1,"message":"单位不存在"})", "单位不存在"},
        {"", "网络不通或<<中国药品电子监管网数据交换平台>>未启动！"},
        {R"({"message":"U123"})", "U123"}, // no code: no success
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answer(c.reply);
        prompter().clear();
        EXPECT_EQ(ApiService::GetSupervisionUnitId("某某药业"), "");
        ASSERT_EQ(prompter().records().size(), 1u);
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(prompter().lastRecord()->caption, kCaption);
    }
}

TEST_P(ApiServiceCallsTest, UpstreamOutboundList)
{
    // Two bills whose values all differ, so a field filled from the wrong member or the wrong row
    // is seen.
    const QByteArray list = R"([{"billType":"101","billId":"B1","storeInOutDate":"2024-03-01","entStoreInoutId":"IO1",)"
                            R"("entSendName":"上游一","refEntId":"R1"},{"billType":"102","billId":"B2",)"
                            R"("storeInOutDate":"2024-03-02","entStoreInoutId":"IO2","entSendName":"上游二","refEntId":"R2"}])";
    // The list as an array and as the text of one.
    const QByteArray replies[] = {
        R"({"code":0,"message":)" + list + "}",
        QJsonDocument(QJsonObject{{"code", 0}, {"message", QString::fromUtf8(list)}}).toJson(),
    };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        // Checks the test's own reply, so that a typing error in the literal is not blamed on the
        // call.
        ASSERT_TRUE(QJsonDocument::fromJson(reply).isObject());
        answer(reply);
        // New for each reply, because the call appends: with a shared set the second round would
        // find four rows instead of two.
        MapRowSet rows;
        ASSERT_TRUE(ApiService::GetUpstreamOutboundList("2024-03-01", "2024-03-31", "E 1", rows));
        ASSERT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(rows.currentRow(), 0);
        // In the order of the expected lists: LX comes from billType, ID from billId, RQ from
        // storeInOutDate, InoutId from entStoreInoutId, EntName from entSendName and EntId from
        // refEntId.
        const char *fields[] = {"LX", "ID", "RQ", "InoutId", "EntName", "EntId"};
        QStringList first, second;
        for (const char *f : fields) {
            first << rows.value(0, f).toString();
            second << rows.value(1, f).toString();
        }
        EXPECT_EQ(first, QStringList({"101", "B1", "2024-03-01", "IO1", "上游一", "R1"}));
        EXPECT_EQ(second, QStringList({"102", "B2", "2024-03-02", "IO2", "上游二", "R2"}));
        // The blank in "E 1" stays as it is in a JSON body; percent-encoding belongs to queries
        // only.
        EXPECT_EQ(QString::fromUtf8(requests()[0].body), QStringLiteral("{\n"
                                                                        "    \"SoftType\": \"1\",\n"
                                                                        "    \"action\": \"Get_UperEntChkOutList\",\n"
                                                                        "    \"beginDate\": \"2024-03-01\",\n"
                                                                        "    \"endDate\": \"2024-03-31\",\n"
                                                                        "    \"shippingEntId\": \"E 1\"\n"
                                                                        "}\n"));
    }

    answer(R"({"code":3,"message":"无权限"})");
    // Starts empty, so a count of 0 after the refusal shows that nothing was appended.
    MapRowSet rows;
    EXPECT_FALSE(ApiService::GetUpstreamOutboundList("2024-03-01", "2024-03-31", "E1", rows));
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(prompter().last(), "无权限");
}

TEST_P(ApiServiceCallsTest, OutboundCodes)
{
    // Both codes come back as the one text that was sent; splitting it at the comma is left to the
    // caller.
    answer(R"({"code":0,"message":"81000001,81000002"})");
    QString reply;
    EXPECT_TRUE(ApiService::GetOutboundCodes("101", "B1", "R1", reply));
    EXPECT_EQ(reply, "81000001,81000002");
    EXPECT_EQ(QString::fromUtf8(requests()[0].body), QStringLiteral("{\n"
                                                                    "    \"SoftType\": \"1\",\n"
                                                                    "    \"action\": \"Get_ChkOutPhysicInfo\",\n"
                                                                    "    \"billType\": \"101\",\n"
                                                                    "    \"billId\": \"B1\",\n"
                                                                    "    \"refEntId\": \"R1\"\n"
                                                                    "}\n"));

    // An empty body with HTTP 200 raises no exception, so the routine itself has to turn it into
    // the message and false.
    answer("");
    EXPECT_FALSE(ApiService::GetOutboundCodes("101", "B1", "R1", reply));
    EXPECT_EQ(prompter().last(), "网络不通或<<中国药品电子监管网数据交换平台>>未启动！");
}
