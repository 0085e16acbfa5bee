// The messages and files one bill's supervision codes become, checked against what a fake
// exchange service receives and what lands in the input folder.
#include "GspTestBase.h"

#include "FakeHttpServer.h"
#include "SupervisionCodeMessages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using SupervisionMessages::PostResult;

namespace {

/// The members of a JSON body in the order written.
QList<QPair<QString, QString>> membersOf(const QByteArray &body)
{
    QList<QPair<QString, QString>> out;
    // Matches only string values with exactly one space after the colon, so the tests pin the
    // spacing of the body too. A member written as a number would be skipped and show up as
    // missing from the list.
    static const QRegularExpression re(QStringLiteral("\"(\\w+)\": \"([^\"]*)\""));
    for (auto it = re.globalMatch(QString::fromUtf8(body)); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1), m.captured(2)});
    }
    return out;
}

} // namespace

// Runs bills through PostBill, PostTest and WriteFile against real tables and a local HTTP server.
// code() gives a bill its supervision codes, exchange() starts the server and points base at it,
// and post() sends to base and collects errors in memo. exchange() therefore has to come before
// post(), and the tests then read the server's requests to see what was sent.
class SupervisionCodeMessagesTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        // Two partners cover the lookup: S1 has a regulator identifier in DWBH, S2 has a blank
        // one. Codes such as S9 and S404 are left out on purpose of this table, so they stand for
        // a partner that cannot be found.
        insert("BM_WLDW", "BM,MC,DWBH", {"S1", "华东医药", "REG001"});
        insert("BM_WLDW", "BM,MC,DWBH", {"S2", "无编号公司", ""});
    }
    // Codes of one bill differ only in CODE, SJ and zt, the state. The tests use 1 for goods
    // coming in, 2 for goods going out and 9 for a withdrawn code.
    void code(const QString &kind, const QString &id, const QString &code, const QString &time, int zt = 1)
    {
        insert("JG_JGDTB", "DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload",
               {kind, id, "1", code, "01", "Y1", "P1", zt, "T", QDateTime::fromString(time, Qt::ISODate), "张三", 0});
    }
    /// Starts a fake exchange answering every post with `body` (status `status`).
    void exchange(const QByteArray &body, int status = 200)
    {
        // The handler outlives this call, so it captures body and status by value; references to
        // the arguments would dangle by the time a request arrives.
        server = std::make_unique<vmtest::FakeHttpServer>(
            [=](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{status, body}; });
        // Each server has its own port, so base is rebuilt with it. Replacing the server also
        // drops the requests recorded by the one before.
        base = QStringLiteral("http://127.0.0.1:%1/api/DrugTrace").arg(server->port());
    }
    PostResult post(const QString &kind, const QString &id)
    {
        // The "1" is the software type, which the tests expect back as the SoftType member.
        return SupervisionMessages::PostBill(db(), kind, id, base, "1", memo);
    }
    std::unique_ptr<vmtest::FakeHttpServer> server;
    QString base;
    // PostBill appends to this and post() does not clear it, so a test that posts several bills
    // sees their errors one after another.
    QStringList memo;
};

TEST_P(SupervisionCodeMessagesTest, EachKindPostsItsMembersInOrder)
{
    insert("RKD_ZB", "ID,DWBM,DWMC,PJHM", {"R1", "S1", "华东医药", "FP-9"});
    code("RKD", "R1", "81000000000000000001", "2024-03-01T09:00:00");
    // The later of the two sent codes gives ActDate, 10:30:05. The withdrawn code at 11:00:00
    // affects neither the date nor CodeList.
    code("RKD", "R1", "81000000000000000002", "2024-03-01T10:30:05");
    code("RKD", "R1", "81000000000000000009", "2024-03-01T11:00:00", 9); // withdrawn: not sent
    insert("THD_ZB", "ID,DWBM,DWMC", {"T1", "S1", "华东医药"});
    code("THD", "T1", "81000000000000000003", "2024-03-02T08:00:00", 2);
    // S9 has no partner row, yet this kind is still accepted: its message carries no partner
    // members, so the lookup that stops RKD and THD does not matter here.
    insert("XTD_ZB", "ID,DWBM,DWMC", {"X1", "S9", "某客户"});
    code("XTD", "X1", "81000000000000000004", "2024-03-03T08:00:00");
    insert("XSD_ZB", "ID,DWBM,SFZH", {"S-ID", "K1", "110101199001011234"});
    code("XSD", "S-ID", "81000000000000000005", "2024-03-04T13:14:15", 2);
    // Without an identity number the customer is sent as CustomerID 1 with type 9; with one, as in
    // S-ID, the number itself goes out with type 1.
    insert("XSD_ZB", "ID,DWBM,SFZH", {"S-NO", "K1", ""});
    code("XSD", "S-NO", "81000000000000000006", "2024-03-04T20:00:00", 2);

    using M = QList<QPair<QString, QString>>;
    const struct {
        const char *kind, *id;
        M members;
    } cases[] = {
        {"RKD", "R1",
         {{"SoftType", "1"}, {"BillID", "102_R1"}, {"BillName", "102"}, {"FromCorpID", "REG001"},
          {"FromCorpName", "华东医药"}, {"CodeList", "81000000000000000001,81000000000000000002"},
          {"ActDate", "2024-03-01 10:30:05"}}},
        {"THD", "T1",
         {{"SoftType", "1"}, {"BillID", "202_T1"}, {"BillName", "202"}, {"ToCorpID", "REG001"},
          {"ToCorpName", "华东医药"}, {"CodeList", "81000000000000000003"}, {"ActDate", "2024-03-02 08:00:00"}}},
        {"XTD", "X1",
         {{"SoftType", "1"}, {"BillID", "103_X1"}, {"BillName", "103"}, {"CodeList", "81000000000000000004"},
          {"ActDate", "2024-03-03 08:00:00"}}},
        {"XSD", "S-ID",
         {{"SoftType", "1"}, {"BillID", "321_S-ID"}, {"BillName", "321"}, {"CustomerID", "110101199001011234"},
          {"CustomerIDType", "1"}, {"CodeList", "81000000000000000005"}, {"ActDate", "2024-03-04 13:14:15"}}},
        {"XSD", "S-NO",
         {{"SoftType", "1"}, {"BillID", "321_S-NO"}, {"BillName", "321"}, {"CustomerID", "1"},
          {"CustomerIDType", "9"}, {"CodeList", "81000000000000000006"}, {"ActDate", "2024-03-04 20:00:00"}}},
    };
    exchange(R"({"code":1,"message":"ok"})");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(post(c.kind, c.id), PostResult::Accepted);
        // One server answers all the cases and keeps their requests, so the last one belongs to
        // the post just made.
        const vmtest::HttpRequest last = server->requests().back();
        EXPECT_TRUE(last.path.endsWith("/api/DrugTrace/Upload")) << last.path.toStdString();
        EXPECT_EQ(membersOf(last.body), c.members);
    }
    EXPECT_TRUE(memo.isEmpty());
}

// A bill's failures reach the user in two ways. A refusal by the service is written to memo with
// the bill's name and the reason, and nothing is prompted; a reply that cannot be understood, or
// none, is prompted and leaves memo empty. Code 3 is accepted just as code 1 is.
TEST_P(SupervisionCodeMessagesTest, TheRepliesDecideTheResult)
{
    insert("XSD_ZB", "ID,DWBM", {"S1", "K1"});
    code("XSD", "S1", "81000000000000000001", "2024-03-01T09:00:00", 2);
    const struct {
        const char *name;
        QByteArray body;
        int status;
        PostResult result;
        QString memo, message;
    } cases[] = {
        {"accepted", R"({"code":3,"message":""})", 200, PostResult::Accepted, {}, {}},
        {"refused", R"({"code":0,"message":"单据重复"})", 200, PostResult::Refused, "销售出库单[S1]上传出错，原因：单据重复", {}},
        {"empty", "", 200, PostResult::NoReply, {}, "网络不通或<<中国药品电子监管网数据交换平台>>未启动！"},
        {"not an object", "<html/>", 200, PostResult::NoReply, {}, "网络不通或<<中国药品电子监管网数据交换平台>>未启动！"},
        {"no code", R"({"message":"?"})", 200, PostResult::NoReply, {}, "网络不通或<<中国药品电子监管网数据交换平台>>未启动！"},
        {"server error", "", 500, PostResult::NoReply, {}, "网络不通或<<中国药品电子监管网数据交换平台>>未启动！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are cleared for each case, or a message from the case before would pass for this
        // one's.
        memo.clear();
        prompter().clear();
        exchange(c.body, c.status);
        EXPECT_EQ(post("XSD", "S1"), c.result);
        // Each refusal adds two entries, the text and an empty line after it.
        EXPECT_EQ(memo, c.memo.isEmpty() ? QStringList() : QStringList({c.memo, QString()}));
        EXPECT_EQ(prompter().last(), c.message);
    }
}

// The two kinds of bill differ in their result: a missing partner or identifier is Refused with a
// reason in memo, while a bill with nothing to send, because its codes are withdrawn or absent, is
// Accepted without a word.
TEST_P(SupervisionCodeMessagesTest, BillsThatCannotBeSentAreRefusedOrEmptyWithoutAPost)
{
    insert("RKD_ZB", "ID,DWBM,DWMC", {"NOREG", "S2", "无编号公司"});
    code("RKD", "NOREG", "81000000000000000001", "2024-03-01T09:00:00");
    insert("THD_ZB", "ID,DWBM,DWMC", {"GONE", "S404", "已删除公司"});
    code("THD", "GONE", "81000000000000000002", "2024-03-01T09:00:00", 2);
    insert("XTD_ZB", "ID", {"WITHDRAWN"});
    code("XTD", "WITHDRAWN", "81000000000000000003", "2024-03-01T09:00:00", 9);
    insert("XSD_ZB", "ID", {"NOCODES"});
    // The service would accept whatever it got, so a Refused below can only come from the checks
    // made before sending.
    exchange(R"({"code":1})");

    EXPECT_EQ(post("RKD", "NOREG"), PostResult::Refused);
    EXPECT_EQ(post("THD", "GONE"), PostResult::Refused); // reported, so its codes stay unmarked
    EXPECT_EQ(post("XTD", "WITHDRAWN"), PostResult::Accepted);
    EXPECT_EQ(post("XSD", "NOCODES"), PostResult::Accepted);
    EXPECT_EQ(memo, QStringList({"采购入库单[NOREG]上传出错，原因：未在[往来单位]资料中填写该单据中往来单位的[单位编号]", "",
                                 "采购退货单[GONE]上传出错，原因：[往来单位]资料中找不到该单据的往来单位", ""}));
    EXPECT_TRUE(server->requests().empty());
}

// Code 0 means success here and its message is shown as it came, whereas the same code refuses a
// bill. A code of -1 hides the service's text behind a fixed failure message, and an empty reply
// gives the same prompt as for a bill.
TEST_P(SupervisionCodeMessagesTest, TheTestMessageShowsWhatTheServiceSays)
{
    const struct {
        QByteArray body;
        QString shown;
    } cases[] = {
        {R"({"code":0,"message":"Hello 连接正常"})", "Hello 连接正常"},
        {R"({"code":-1,"message":"x"})", "通讯失败!"},
        {"", "网络不通或<<中国药品电子监管网数据交换平台>>未启动！"},
    };
    for (const auto &c : cases) {
        exchange(c.body);
        SupervisionMessages::PostTest(base, "2");
        EXPECT_EQ(prompter().last(), c.shown);
        const vmtest::HttpRequest req = server->requests().back();
        EXPECT_TRUE(req.path.endsWith("/Download"));
        EXPECT_EQ(membersOf(req.body), (QList<QPair<QString, QString>>{{"SoftType", "2"}, {"action", "Get_Hello"}}));
    }
}

// Compares the whole file, so indentation, attribute order and the final line break all count.
// ActDate is 09:00:00, the earlier code's time, where a posted message takes the later one. The
// bill's invoice number FP-9 is not written for this kind.
TEST_P(SupervisionCodeMessagesTest, APurchaseReceiptFileIsWrittenAsTheClientReadsIt)
{
    insert("RKD_ZB", "ID,DWBM,DWMC,PJHM", {"R1", "S1", "华东医药", "FP-9"});
    code("RKD", "R1", "81000000000000000001", "2024-03-01T09:00:00");
    code("RKD", "R1", "81000000000000000002", "2024-03-01T10:00:00", 9); // files carry every code
    // Declared before the QFile, so the file is closed before the directory is deleted; some
    // platforms refuse to delete an open file.
    QTemporaryDir dir;
    ASSERT_TRUE(SupervisionMessages::WriteFile(db(), "RKD", "R1", dir.path()));
    QFile f(dir.filePath("102_R1.XML"));
    // Opened without the Text flag, so line ends are compared as stored and a carriage return
    // would fail the test.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Document>\n"
              "    <Event ID=\"StockIn\">\n"
              "        <Bill Name=\"102\" BillID=\"102_R1\" CorpOrderID=\"102_R1\" Actor=\"张三\" "
              "ActDate=\"2024-03-01 09:00:00\" FromCorpID=\"REG001\">\n"
              "            <DataField>\n"
              "                <Data Code=\"81000000000000000001\"/>\n"
              "                <Data Code=\"81000000000000000002\"/>\n"
              "            </DataField>\n"
              "        </Bill>\n"
              "    </Event>\n"
              "</Document>\n");
}

// The kinds share one layout but differ in file name, declaration, event and attributes. Supplier
// S2, whose receipt a post refuses for its blank identifier, still gets a file here.
TEST_P(SupervisionCodeMessagesTest, EachKindsFileHasItsNameDeclarationAndAttributes)
{
    insert("RKD_ZB", "ID,DWBM", {"R2", "S2"});
    code("RKD", "R2", "81000000000000000001", "2024-03-01T09:00:00");
    // One transfer row serves two kinds: DRD and DCD both look up D1, and each takes only the
    // codes stored under its own kind.
    insert("DBD_ZB", "ID,DCCKBM,DRCKBM", {"D1", "CK01", "CK02"});
    code("DRD", "D1", "81000000000000000002", "2024-03-01T09:00:00");
    code("DCD", "D1", "81000000000000000003", "2024-03-01T08:00:00", 2);
    insert("THD_ZB", "ID,DWBM,PJHM", {"T1", "S1", "FP-1"});
    code("THD", "T1", "81000000000000000004", "2024-03-01T09:00:00", 2);
    insert("XTD_ZB", "ID,DWBM", {"X1", "S1"});
    code("XTD", "X1", "81000000000000000005", "2024-03-01T09:00:00");
    insert("XSD_ZB", "ID,DWBM,SFZH", {"S1", "K1", "110101199001011234"});
    code("XSD", "S1", "81000000000000000006", "2024-03-01T09:00:00", 2);

    // bill and data hold the complete attribute list in the order written, since the checks below
    // match them up to the closing bracket. An added, missing or moved attribute fails the case.
    const struct {
        const char *kind, *id, *file, *declaration, *event, *bill, *data;
    } cases[] = {
        // a supplier without a regulator identifier falls back to its own code
        {"RKD", "R2", "102_R2.XML", "utf-8", "ID=\"StockIn\"",
         "Name=\"102\" BillID=\"102_R2\" CorpOrderID=\"102_R2\" Actor=\"张三\" ActDate=\"2024-03-01 09:00:00\" FromCorpID=\"S2\"",
         "Code=\"81000000000000000001\""},
        {"DRD", "D1", "104_D1.XML", "utf-8", "ID=\"StockIn\"",
         "Name=\"104\" BillID=\"104_D1\" CorpOrderID=\"104_D1\" Actor=\"张三\" ActDate=\"2024-03-01 09:00:00\" FromCorpID=\"CK02\"",
         "Code=\"81000000000000000002\""},
        {"DCD", "D1", "203__D1.XML", "UTF-8", "ID=\"StockOut\"",
         "BillID=\"203_D1\" CorpOrderID=\"203_D1\" Actor=\"张三\" ActDate=\"2024-03-01 08:00:00\" Name=\"203\"",
         "Code=\"81000000000000000003\""},
        {"THD", "T1", "202_T1.XML", "utf-8", "Name=\"StockOut\"",
         "Name=\"202\" BillID=\"202_T1\" CorpOrderID=\"202_T1\" Actor=\"张三\" ActDate=\"2024-03-01 09:00:00\" "
         "UpperCorpOrderID=\"FP-1\" ToCorpID=\"REG001\" ReturnType=\"9\" ReturnCase=\"其他\"",
         "Code=\"81000000000000000004\""},
        {"XTD", "X1", "103_X1.XML", "UTF-8", "ID=\"StockIn\"",
         "Name=\"103\" BillID=\"103_X1\" CorpOrderID=\"103_X1\" Actor=\"张三\" ActDate=\"2024-03-01 09:00:00\" "
         "FromCorpID=\"REG001\" ReturnType=\"9\" ReturnCase=\"其他\"",
         "Code=\"81000000000000000005\" CustomerID=\"1\" CustomerIDType=\"9\""},
        {"XSD", "S1", "321_S1.XML", "UTF-8", "ID=\"StockOut\"",
         "Name=\"321\" BillID=\"321_S1\" CorpOrderID=\"321_S1\" Actor=\"张三\" ActDate=\"2024-03-01 09:00:00\"",
         "Code=\"81000000000000000006\" CustomerID=\"110101199001011234\" CustomerIDType=\"1\""},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The cases can share one directory because no two file names are the same. A failure here
        // ends the whole test, leaving the later cases unchecked.
        ASSERT_TRUE(SupervisionMessages::WriteFile(db(), c.kind, c.id, dir.path()));
        QFile f(dir.filePath(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(xml.startsWith(QString("<?xml version=\"1.0\" encoding=\"%1\"?>\n<Document>").arg(c.declaration)));
        EXPECT_TRUE(xml.contains(QString("<Event %1>").arg(c.event))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QString("<Bill %1>").arg(QString::fromUtf8(c.bill)))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QString("<Data %1/>").arg(c.data))) << xml.toStdString();
    }
}

// WriteFile returns false for a bill without codes and creates nothing, so its result tells a
// caller whether there is a file to hand over.
TEST_P(SupervisionCodeMessagesTest, ABillWithoutCodesGetsNoFileAndAnExistingFileIsReplaced)
{
    insert("XSD_ZB", "ID", {"EMPTY"});
    insert("XSD_ZB", "ID", {"S1"});
    code("XSD", "S1", "81000000000000000001", "2024-03-01T09:00:00", 2);
    QTemporaryDir dir;
    EXPECT_FALSE(SupervisionMessages::WriteFile(db(), "XSD", "EMPTY", dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath("321_EMPTY.XML")));
    QFile old(dir.filePath("321_S1.XML"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    // Closing flushes the old text to disk first; left open, its buffered bytes could be written
    // after the new file.
    old.close();
    ASSERT_TRUE(SupervisionMessages::WriteFile(db(), "XSD", "S1", dir.path()));
    QFile f(dir.filePath("321_S1.XML"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("81000000000000000001"));
}

// TEST_P bodies run only once they are instantiated; without this line none of the tests above
// would run.
VM_INSTANTIATE_DB_TEST(SupervisionCodeMessagesTest);
