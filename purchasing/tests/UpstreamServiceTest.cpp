// The upstream supplier's web-service client against a fake peer on 127.0.0.1: the address,
// the quoting of values in the supplier's conditions, the stock query, the order submission and
// its replies, pages, and a peer that never answers.
#include "ReceiptTestBase.h"

#include "FakeHttpServer.h"
#include "HttpClient.h"
#include "RowSetModel.h"
#include "UpstreamService.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <thread>

// The fixture stores two drugs, one with a product id and one without, and an upstream address.
// Each test then starts a fake peer, sends the client's traffic to it through a proxy scope, and
// checks both the request the peer received and the result the client made of the reply.
class UpstreamServiceTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        UseReceiptSettings(env->dm());
        // The doubled quote is SQL escaping: the stored SKBM of Y001 is P'1, chosen to exercise
        // quoting. Y002 has an empty SKBM, the case of a drug the supplier doesn't know.
        db().exec("insert into BM_YP(BM,MC,SKBM,QY_FLAG) values('Y001','阿莫西林胶囊','P''1','T'),('Y002','棉签','','T')");
        // The blanks around W01 are deliberate; the requests below must carry the code trimmed.
        db().exec("update BM_BM set DWBH=' W01 ' where BM='01'");
        setAddress("upstream.example");
    }
    // Writing the setting is not enough on its own: InitServerAddress() has to run afterwards to
    // turn it into the address in use.
    void setAddress(const QString &address)
    {
        env->dm().DefaultIni->WriteString("SK", "ServerAddr", address);
        BLL_3::InitServerAddress();
    }
    static QJsonObject json(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

    // An order header and lines as the window holds them.
    void order(RowSetModel &header, RowSetModel &lines, const QStringList &drugs)
    {
        for (const char *f : {"ID", "RQ", "BMBM", "BMMC", "JBRBM", "JBRMC", "ZDR"}) {
            DataField d;
            d.name = f;
            header.addField(d);
        }
        for (const char *f : {"XH", "YPBM", "SL"}) {
            DataField d;
            d.name = f;
            lines.addField(d);
        }
        for (RowSetModel *m : {&header, &lines}) {
            m->setClientDataSet(true);
            m->open();
        }
        const int h = header.appendRow();
        header.setValue(h, "ID", "DH1");
        header.setValue(h, "RQ", QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        header.setValue(h, "BMBM", "01");
        header.setValue(h, "BMMC", "总店");
        header.setValue(h, "JBRBM", "0000");
        header.setValue(h, "JBRMC", "管理员");
        header.setValue(h, "ZDR", "张三");
        int xh = 0;
        for (const QString &drug : drugs) {
            const int r = lines.appendRow();
            lines.setValue(r, "XH", ++xh);
            lines.setValue(r, "YPBM", drug);
            lines.setValue(r, "SL", 5);
        }
    }
};

TEST_P(UpstreamServiceTest, TheAddressGetsItsSchemeAndThePort)
{
    const std::pair<const char *, const char *> cases[] = {{"", ""},
                                                           {"10.0.0.5", "http://10.0.0.5:9119/"},
                                                           {"HTTP://Up", "HTTP://Up:9119/"},
                                                           {"up:8080", "http://up:8080:9119/"}};
    for (const auto &[address, expected] : cases) {
        SCOPED_TRACE(address);
        setAddress(address);
        EXPECT_EQ(BLL_3::ServerAddress(), expected);
        // The return value tells whether an address is configured: false for the empty setting,
        // true for the others.
        EXPECT_EQ(BLL_3::InitServerAddress(), QString(expected) != "");
        EXPECT_EQ(BLL_3::UpstreamBaseAddress(), expected);
    }
}

TEST_P(UpstreamServiceTest, TheStockOfADrugIsAskedByItsQuotedProductIdAndReadAsANumber)
{
    struct Case {
        const char *drug;
        int status;
        QByteArray reply;
        double expected;
        size_t requests;
    };
    // Two results must stay distinct: -1 means the drug has no product id and no request was made,
    // while 0 also covers an unreadable number and an HTTP error.
    const Case cases[] = {{"Y002", 200, "9", -1, 0}, // no product id: nothing is sent
                          {"Y001", 200, "12", 12, 1},
                          {"Y001", 200, "abc", 0, 1},
                          {"Y001", 500, "", 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drug + std::string(" ") + c.reply.toStdString());
        vmtest::FakeHttpServer peer([&c](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{c.status, c.reply}; });
        // The peer acts as the HTTP proxy, so upstream.example never has to resolve. The request
        // line then carries the full address, which is why the path check below can include host
        // and port.
        vmtest::HttpProxyScope proxy(peer.port());
        EXPECT_DOUBLE_EQ(BLL_3::GetUpstreamStock(db(), c.drug), c.expected);
        const auto requests = peer.requests();
        // This has to be an ASSERT, since requests[0] is read next and would be out of range on an
        // empty list.
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests == 0)
            continue;
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_TRUE(requests[0].path.endsWith("upstream.example:9119/webService/GetString")) << requests[0].path.toStdString();
        EXPECT_TRUE(requests[0].contentType.isEmpty());
        const QJsonObject sent = json(requests[0].body);
        EXPECT_EQ(sent.value("action").toString(), "Get_Table_Recorders");
        EXPECT_EQ(sent.value("table").toString(), "hwspgx");
        EXPECT_EQ(sent.value("limit").toString(), "spid='P''1'") << "the quote inside the value is doubled";
    }
}

TEST_P(UpstreamServiceTest, AnOrderIsSubmittedWithTheLinesOfDrugsThatHaveAProductId)
{
    struct Case {
        QStringList drugs;
        QByteArray reply;
        bool saved;
        QString message;
        int rows;
    };
    // Y002 is dropped from the rows for want of a product id, so two drugs give one row and Y002
    // alone gives none, yet the order is still sent. Code 1 means saved, code 0 passes on the
    // supplier's message, and an empty reply becomes 网络不通.
    const Case cases[] = {{{"Y001", "Y002"}, R"({"code":1,"message":"ok"})", true, "ok", 1},
                          {{"Y002"}, R"({"code":0,"message":"库存不足"})", false, "库存不足", 0},
                          {{"Y001"}, "", false, "网络不通", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        vmtest::FakeHttpServer peer([&c](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, c.reply}; });
        vmtest::HttpProxyScope proxy(peer.port());
        RowSetModel header, lines;
        order(header, lines, c.drugs);
        QString message;
        EXPECT_EQ(BLL_3::SubmitPurchaseOrder(db(), header, lines, message), c.saved);
        EXPECT_EQ(message, c.message);
        ASSERT_EQ(peer.requests().size(), 1u);
        EXPECT_TRUE(peer.requests()[0].path.endsWith("/webService/ExecSave"));
        const QJsonObject sent = json(peer.requests()[0].body);
        EXPECT_EQ(sent.value("action").toString(), "Save_SK_DHD");
        EXPECT_EQ(sent.value("djbh").toString(), "DH1");
        // Department 01 of the header is translated to its DWBH, W01, without the stored blanks.
        EXPECT_EQ(sent.value("dwbh").toString(), "W01");
        EXPECT_EQ(sent.value("is_zx").toString(), "否");
        EXPECT_EQ(sent.value("username").toString(), "张三");
        EXPECT_EQ(sent.value("rq").toString(), "2024-03-05 09:30:00");
        const QJsonArray rows = sent.value("rows").toArray();
        ASSERT_EQ(rows.size(), c.rows);
        if (c.rows > 0) {
            // Here the id is a JSON value and not part of a condition, so its quote stays single:
            // P'1, against 'P''1' in the stock query. Line number and quantity travel as strings.
            EXPECT_EQ(rows[0].toObject().value("spid").toString(), "P'1");
            EXPECT_EQ(rows[0].toObject().value("dj_sn").toString(), "1");
            EXPECT_EQ(rows[0].toObject().value("shl").toString(), "5");
        }
    }
}

TEST_P(UpstreamServiceTest, APageGivesItsRowsAndTotalAndAnUnreadableReplyNoRows)
{
    // An unreadable reply is reported as a total of -1 together with an empty rows text.
    const std::pair<QByteArray, int> cases[] = {{R"({"total":42,"rows":[{"spid":"1"}]})", 42}, {"not json", -1}};
    for (const auto &[reply, total] : cases) {
        vmtest::FakeHttpServer peer([reply](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, reply}; });
        vmtest::HttpProxyScope proxy(peer.port());
        int got = -1;
        const QString rows = BLL_3::GetPageTable("spkfk", "1=1", "spid", "", 21, 20, got);
        EXPECT_EQ(got, total);
        EXPECT_EQ(rows.isEmpty(), total < 0);
        const QJsonObject sent = json(peer.requests()[0].body);
        // toInt() yields 0 for a JSON string, so these checks also prove that the paging values
        // are sent as numbers, unlike the order's quantities.
        EXPECT_EQ(sent.value("startRecord").toInt(), 21);
        EXPECT_EQ(sent.value("maxRecords").toInt(), 20);
    }
    {
        vmtest::FakeHttpServer peer([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, "x"}; });
        vmtest::HttpProxyScope proxy(peer.port());
        // Only the request matters here, not the reply "x". The quote in the end date is doubled,
        // so the trailing -- remains inside the literal instead of starting an SQL comment.
        BLL_3::ListOutboundBills("01", "2024-03-01", "2024-03-05'--");
        EXPECT_EQ(json(peer.requests()[0].body).value("limit").toString(),
                  "dwbh='W01' and rq between '2024-03-01' and '2024-03-05''--'");
    }
}

TEST_P(UpstreamServiceTest, APeerThatNeverAnswersIsAbandonedAfterTheTimeOut)
{
    // The setting is in seconds and must be written before the order is submitted.
    env->dm().DefaultIni->WriteString("SK", "TimeOut", "1");
    std::atomic<bool> release{false};
    vmtest::FakeHttpServer peer([&release](const vmtest::HttpRequest &) {
        // The handler holds its answer for up to 500 × 10 ms, about 5 seconds. That exceeds the
        // 4000 ms limit checked below, so a client that simply waited for the reply would fail the
        // test.
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return vmtest::HttpAnswer{200, "1"};
    });
    vmtest::HttpProxyScope proxy(peer.port());
    // Remembered because the submission applies its own time-out to a process-wide value, which
    // has to be restored even when the call ends in an exception.
    const int before = BLL_2::HttpTimeout();
    QElapsedTimer clock;
    clock.start();
    try {
        RowSetModel header, lines;
        order(header, lines, {"Y001"});
        QString message;
        BLL_3::SubmitPurchaseOrder(db(), header, lines, message);
        // A time-out must throw HttpError; it is not reported through the return value and message
        // as an empty reply is.
        ADD_FAILURE() << "no time-out";
    } catch (const BLL_2::HttpError &e) {
        EXPECT_TRUE(e.message().contains("超时")) << e.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(BLL_2::HttpTimeout(), before) << "the process's own time-out is back";
    // Lets the waiting handler return early instead of sleeping out its 5 seconds.
    release = true;
    EXPECT_EQ(BLL_3::TimeoutSeconds(), 1);
    // A setting that is not a number falls back to 30 seconds.
    env->dm().DefaultIni->WriteString("SK", "TimeOut", "x");
    EXPECT_EQ(BLL_3::TimeoutSeconds(), 30);
}

VM_INSTANTIATE_DB_TEST(UpstreamServiceTest);
