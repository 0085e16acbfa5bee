// The 东软(赤峰) interface against a fake bridge on 127.0.0.1: the address it posts to, the person
// read, the counter sale pre-settled, settled and refunded, the bridge's refusals, the mapping
// upload's pages, the catalogue file's path and the approvals that clear refused drugs' codes.
#include "ChifengFixture.h"
#include "PaymentSplit.h"
#include "RetailSale.h"
#include "SalesTestBase.h"
#include "VendorCommon.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Drives the module through the calls the program makes and checks three things: the request text
// the peer received, the message shown, and the rows stored. Each request body is split by
// RecordInput() into the input part, whose fields are divided by '|' and whose rows by '$'. A test
// looks at sent().back() straight after the call it is about, because any later request would take
// that place.
class ChifengTest : public ChifengFixture {};

TEST_P(ChifengTest, ThePersonIsReadAfterTheSignInAtTheBridgesAddress)
{
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0)) << prompter().last().toStdString();
    // The sign-in (9100) has to come before the card is read (2100).
    EXPECT_EQ(trades(), QStringList({"9100", "2100"}));
    const FakeHttpPeer::Request r = peer->requests().back();
    EXPECT_EQ(r.path, "/webService/MI_Neu");
    EXPECT_EQ(r.query.value("departmentCode"), "H01");
    EXPECT_EQ(RecordInput(sent().back()), "");
    const TInsuredPerson &p = CurrentInsuredPerson;
    EXPECT_EQ(p.PersonCode, "P0001");
    EXPECT_EQ(p.CardNo, "C0001");
    EXPECT_EQ(p.Name, "张三");
    EXPECT_EQ(p.Type, "在职");
    EXPECT_EQ(p.Unit, "东方厂");
    EXPECT_EQ(p.AreaCode, "150400");
    EXPECT_DOUBLE_EQ(p.Balance, 80.5);
    // The customer is not in the bridge's answer: the card number C0001 leads to M01 through
    // HY_CARD.
    EXPECT_EQ(customer, "M01");
    EXPECT_EQ(card, "C0001");

    // Overrides the built-in reply for 2100, so the refusal's own text must reach the user.
    answers.insert("2100", bridgeReply("", "0", "卡未插入"));
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "卡未插入");
    // With the peer gone nothing listens at the address, which gives the connection message
    // instead of a refusal. trades() and sent() must not be called after this.
    peer.reset();
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "连接医保Api桥接器失败");
}

TEST_P(ChifengTest, ACounterSaleIsPreSettledSettledAndRefunded)
{
    InsuredCounterSale counter;
    counter.start("CF1");
    ASSERT_TRUE(counter.payByCard()) << prompter().last().toStdString();
    BillModel *model = counter.model.get();
    ASSERT_TRUE(model->save(true)) << prompter().texts().join('\n').toStdString();
    const QString id = model->billId();
    // The amounts are already in the record after the pre-settlement and the save, before the
    // commit.
    Db::Row r = db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id});
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 0.6);
    EXPECT_DOUBLE_EQ(r.number("GRZHYE"), 78.7);
    EXPECT_EQ(r.text("PersonCode"), "P0001");
    const QStringList pre = RecordInput(sent().back()).split('|');
    EXPECT_EQ(pre.value(0), id);
    // The second field is empty in the pre-settlement; the settlement below carries the bill's
    // number there.
    EXPECT_EQ(pre.value(1), "");
    EXPECT_EQ(pre.value(4), "12");
    EXPECT_EQ(pre.value(5), "J01");
    EXPECT_EQ(pre.value(8), "P0001");
    EXPECT_TRUE(RecordInput(sent().back()).contains("|1|$1|甲|CF1|20240603093000|Y001|YB001|")) << sent().back().toStdString();

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(counter.retail->commit()) << prompter().texts().join('\n').toStdString();
    // Read again because the commit changes the row: the status turns to "1" and the number JS0001
    // from the 2620 answer is stored.
    r = db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id});
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_EQ(r.text("SettlementNumber"), "JS0001");
    EXPECT_EQ(RecordInput(sent().back()).split('|').value(1), id);

    // The refund answered with an empty retdata succeeds.
    MapRowSet record = MapRowSet::fromRows(db().select("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id}));
    ASSERT_TRUE(module()->Refund(record));
    const QStringList refund = RecordInput(sent().back()).split('|');
    EXPECT_EQ(refund.value(0), "JS0001");
    EXPECT_EQ(refund.value(1), "JS0001");
    EXPECT_EQ(refund.value(2), "王药师");
    // The refund names the time of the settlement as stored in the record, not the current time; r
    // still holds the row read after the commit.
    EXPECT_EQ(refund.value(4), r.dateTime("SettlementDate").toString("yyyyMMddHHmmss"));
}

TEST_P(ChifengTest, TheMappingUploadSendsOnlyCataloguedDrugsInPagesOfFifty)
{
    db().exec("insert into BM_YP(BM,MC,YBBM,QY_FLAG) values('Z900','未对码','YB999','T')");
    // YB999 is not in YB_YPXX, so there is nothing to send; the upload still succeeds and reports
    // completion without a 3130.
    ASSERT_TRUE(module()->UploadCatalogueMapping("Z900"));
    EXPECT_EQ(prompter().last(), "目录对照完成！");
    EXPECT_FALSE(trades().contains("3130"));

    // Adds Z000 to Z049. Together with Y001 that makes 51 drugs with a catalogue entry, one more
    // than a page holds, so pages of 50 and 1 are expected.
    for (int i = 0; i < 50; ++i)
        db().exec("insert into BM_YP(BM,MC,YBBM,LSJ,QY_FLAG) values(?,'药','YB001',null,'T')", {QString("Z%1").arg(i, 3, 10, QChar('0'))});
    ASSERT_TRUE(module()->UploadCatalogueMapping(QString()));
    QList<int> rows;
    QString first;
    for (const QString &s : sent())
        if (s.startsWith("3130^")) {
            // The rows are joined by '$', so a page of 50 rows holds 49 of them.
            rows << int(RecordInput(s).count('$')) + 1;
            if (first.isEmpty())
                first = RecordInput(s);
        }
    EXPECT_EQ(rows, QList<int>({50, 1}));
    // Y001 first, with its catalogue entry; then a drug without a price of its own.
    const QStringList f = first.section('$', 0, 0).split('|');
    EXPECT_EQ(f.value(3), "阿莫西林");
    EXPECT_EQ(f.value(4), "胶囊");
    EXPECT_DOUBLE_EQ(f.value(7).toDouble(), 4);
    EXPECT_EQ(f.value(13), "无");
    EXPECT_EQ(f.value(16), "国药准字H1");
    // The Z drugs were inserted with a null LSJ, which is sent as "0" and not as an empty field.
    EXPECT_EQ(first.section('$', 1, 1).split('|').value(7), "0");
}

TEST_P(ChifengTest, TheApprovalsClearTheCodesOfRefusedDrugsUnlessDeclined)
{
    QTemporaryDir dir;
    approvals = dir.filePath("approvals.txt");
    QFile file(approvals);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A heading line and tab-separated columns. Only Y001 is refused; Y002 is approved and has to
    // keep its code.
    file.write("序号\t药品编码\t结果\n1\tY001\t审批不通过\n2\tY002\t审批通过\n");
    file.close();
    db().exec("update BM_YP set YBBM='YB002' where BM='Y002'");

    // Both downloads get the same file path from the peer; the first input field tells them apart,
    // 01 for the catalogue and 07 for the approvals.
    ASSERT_TRUE(module()->DownloadCatalogue());
    EXPECT_EQ(prompter().last(), "医保中心目录存放位置：" + approvals);
    EXPECT_EQ(RecordInput(sent().back()), "01|20200101000000|");

    // Declining is not a failure: the download returns true and the refused drug keeps YB001.
    prompter().answer(PromptButton::No);
    ASSERT_TRUE(module()->DownloadMappingApprovals());
    EXPECT_EQ(RecordInput(sent().back()), "07|20200101000000|");
    EXPECT_EQ(db().scalar("select YBBM from BM_YP where BM='Y001'").toString(), "YB001");

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(module()->DownloadMappingApprovals());
    // The code is cleared to null, not to an empty string.
    EXPECT_TRUE(db().scalar("select YBBM from BM_YP where BM='Y001'").isNull());
    EXPECT_EQ(db().scalar("select YBBM from BM_YP where BM='Y002'").toString(), "YB002");
}

VM_INSTANTIATE_DB_TEST(ChifengTest);
