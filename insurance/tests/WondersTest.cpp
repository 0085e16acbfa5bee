// The 万达 interface against a fake vendor service and smart-audit service on 127.0.0.1 and the
// card driver simulator: the card read (twice, then XX001 and the remind), the counter sale
// pre-settled in the payment split and settled in the commit, the refund's outcomes, test mode,
// the bridge's wrapping, and the filings, uploads and reconciliation with their paging.
#include "FakeHttpPeer.h"
#include "InsuredCounterSale.h"
#include "InsuranceSwitchboard.h"
#include "PaymentSplit.h"
#include "RetailSale.h"
#include "SalesTestBase.h"
#include "VendorCommon.h"
#include "WondersModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QUrlQuery>

namespace {

// Bytes that are not a JSON object give an empty object, so a later value() reads as empty text
// and the comparison fails instead of the test crashing.
QJsonObject json(const QByteArray &bytes) { return QJsonDocument::fromJson(bytes).object(); }
QByteArray bytes(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The envelope around each vendor reply. The defaults describe success; answer() passes another
// code and a message for a refused trade, with an empty body.
QByteArray vendorReply(const QJsonObject &body, const QString &code = "00000000", const QString &message = "成功")
{
    return bytes({{"transReturnCode", code}, {"transReturnMessage", message}, {"transBody", body}});
}

} // namespace

// The card driver's answers use the same Vendor::Split as the other vendors, here with the bar as
// separator. A bar inside quotes belongs to the field, a doubled quote stands for one, and an
// empty answer is one empty field rather than none.
TEST(WondersDriverFieldsTest, TheDriversAnswersSplitAtTheBar)
{
    const struct {
        const char *text;
        QStringList fields;
    } cases[] = {
        {"a|b|c", {"a", "b", "c"}},
        {"a||c", {"a", "", "c"}},
        {"a|b|", {"a", "b", ""}},
        {"  a|\tb", {"a", "b"}},
        {"\"x|y\"|z", {"x|y", "z"}},
        {"\"say \"\"hi\"\"\"|2", {"say \"hi\"", "2"}},
        {"", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Vendor::Split(QString::fromUtf8(c.text), "|"), c.fields) << c.text;
}

// One FakeHttpPeer plays both services, told apart by path: /service for the vendor's trades and
// /audit for the smart audit. The driver simulator stands in for the card reader. A test steers
// the answers through refuse, replies and auditReply, which are read at each request, and then
// checks what was sent through sent(), last(), audits() and driverLog().
class WondersTest : public SalesTestBase {
protected:
    // The order matters: the peer must exist before its address goes into the settings, and the
    // module must be registered before CreateInsuranceModule can create it.
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 40, QDate::currentDate().addMonths(12), 2);
        InsuredCounterSale::PrepareAccountSet(db(), false);
        db().exec("update BM_YP set YBBM='YB001',YJBM='YJ001' where BM='Y001'");
        // The reviewing pharmacist of CF0001, found by name. The code YS0001 stored here is what
        // the audit and the pre-settlement line must carry; the test that sets it to null expects
        // a refusal.
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG,医护人员编码) values('0001','王药师','01','处方审核岗','T','YS0001')");
        db().exec("insert into CFD_ZB(ID,CFYS,SFYS) values('CF0001','刘医生','王药师')");
        // Links card C0001, the number XX001 answers with, to member M01.
        db().exec("insert into HY_CARD(CARD,KHBM) values('C0001','M01')");
        peer = std::make_unique<FakeHttpPeer>([this](const FakeHttpPeer::Request &r) { return answer(r); });
        TGlobalSettings &g = env->dm().GlobalSettings;
        g.YBInterfaceType = kWondersInterface;
        g.YBUserId = "H01";
        g.YBSecret = "token-1";
        g.YBPassword = "pw-1";
        g.YBServiceAddress = peer->address() + "/service";
        g.YBWisedomAddress = peer->address() + "/audit";
        g.DEFAULT_KH = "K01";
        env->dm().SessionOperator.Code = "0001";
        env->dm().SessionOperator.Name = "王药师";
        ini().WriteString("YB", "WondersCardLibrary", QStringLiteral(VM_INSURANCE_SIMULATORS "/SSCardDriver_SZ"));
        ini().WriteBool("YB", "IsTest", false);
        // The same path as in the ini, so the fixture and the module share one loaded library.
        // Resets and failures set here therefore reach the calls the module makes, and its log
        // shows them.
        driver().setFileName(QStringLiteral(VM_INSURANCE_SIMULATORS "/SSCardDriver_SZ"));
        ASSERT_TRUE(driver().load()) << driver().errorString().toStdString();
        // The library stays loaded from test to test, so its log, counters and failures have to be
        // put back by hand.
        reinterpret_cast<void (*)()>(driver().resolve("vmsim_reset"))();
        // The insured person is global and would otherwise carry over from the test before.
        CurrentInsuredPerson = TInsuredPerson{};
        TFormYB_Wonders::Register();
        DMForm::CreateInsuranceModule();
        ASSERT_TRUE(module());
    }
    // The module goes first, while its registration and the peer still exist; the peer's handler
    // points into this fixture and is dropped before the base is torn down.
    void TearDown() override
    {
        DMForm::FreeInsuranceModules();
        Vendor::Unregister(kWondersInterface);
        peer.reset();
        SalesTestBase::TearDown();
    }

    // The vendor's answers: the smart audit passes, trades succeed with their amounts, unless a
    // test set `refuse` (trade -> message) or `replies` (trade -> body).
    QByteArray answer(const FakeHttpPeer::Request &r)
    {
        // The audit is answered before the body is parsed, because its requests are not vendor
        // envelopes and have no transType.
        if (r.path == "/audit")
            return auditReply;
        const QJsonObject request = json(r.body);
        const QString trade = request.value("transType").toString();
        // A refusal wins over a body in replies when a test sets both for one trade.
        if (refuse.contains(trade))
            return vendorReply({}, "99999999", refuse.value(trade));
        if (replies.contains(trade))
            return vendorReply(replies.value(trade));
        if (trade == "XX001")
            return vendorReply({{"aac999", "C0001"}, {"aac002", "310101199001011234"}, {"aac003", "张三"}, {"aac004", "1"},
                                {"bae093", "34"}, {"aac006", "19900101"}, {"aae240", "88.5"}});
        // The shares fit the standard sale: 3.6 + 1.8 + 0.6 = 6, two at 3. The balance falls from
        // the 88.5 of XX001 by the 1.8 of the account to 86.7.
        if (trade == "YD001")
            return vendorReply({{"akb068", "3.6"}, {"akb066", "1.8"}, {"akb067", "0.6"}, {"aae240", "86.7"}});
        if (trade == "JY002")
            return vendorReply({{"baz700", "1"}});
        // Accepts every person sent and builds a code from the staff number, so 0001 gets YS-0001.
        if (trade == "YS001") {
            QJsonArray out;
            for (const QJsonValue &v : request.value("transBody").toObject().value("inputlist").toArray())
                out.append(QJsonObject{{"baz700", "1"}, {"acc501", v.toObject().value("acc501")},
                                       {"bkc320", "YS-" + v.toObject().value("acc501").toString()}});
            return vendorReply({{"outputlist", out}});
        }
        // Any other trade, such as YD002, succeeds with an empty body.
        return vendorReply({});
    }
    // The vendor requests (the smart audit left out) and their trades.
    std::vector<QJsonObject> sent() const
    {
        // Only the exact path /service counts. The bridge test sends to another path, so its
        // trades do not show up here.
        std::vector<QJsonObject> out;
        for (const FakeHttpPeer::Request &r : peer->requests())
            if (r.path == "/service")
                out.push_back(json(r.body));
        return out;
    }
    QStringList trades() const
    {
        QStringList out;
        for (const QJsonObject &o : sent())
            out << o.value("transType").toString();
        return out;
    }
    QJsonObject last(const QString &trade) const
    {
        // Later requests overwrite earlier ones, so the newest is returned. A trade that was never
        // sent gives an empty object, whose values read as empty text.
        QJsonObject found;
        for (const QJsonObject &o : sent())
            if (o.value("transType").toString() == trade)
                found = o;
        return found;
    }
    std::vector<QUrlQuery> audits() const
    {
        std::vector<QUrlQuery> out;
        for (const FakeHttpPeer::Request &r : peer->requests())
            if (r.path == "/audit") {
                // Rebuilt as a QUrlQuery so that tests can look parameters up by name; the content
                // parameter is JSON and is read fully decoded.
                QUrlQuery q;
                for (auto it = r.query.cbegin(); it != r.query.cend(); ++it)
                    q.addQueryItem(it.key(), it.value());
                out.push_back(q);
            }
        return out;
    }

    IniFile &ini() { return *env->dm().DefaultIni; }
    // Static, so that one library object serves all tests of the suite and is not tied to a
    // fixture's life.
    static QLibrary &driver()
    {
        static QLibrary library;
        return library;
    }
    QString driverLog() { return QString::fromUtf8(reinterpret_cast<const char *(*)()>(driver().resolve("vmsim_log"))()); }
    // Makes the nth call of one driver function fail, so that a test can let the first card read
    // pass and stop the second.
    void failDriver(const char *function, int nth) { reinterpret_cast<void (*)(const char *, int)>(driver().resolve("vmsim_fail_at"))(function, nth); }
    TFormYB_Wonders *module() { return static_cast<TFormYB_Wonders *>(DMForm::InsuranceModuleOf(kWondersInterface)); }

    // A counter sale of two Y001 at 3 on `prescription`.
    void sale(const QString &prescription = "CF0001")
    {
        // The counter owns the bill and the sale. model and retail only borrow them and have to be
        // fetched again after each start.
        counter.start(prescription);
        model = counter.model.get();
        retail = counter.retail;
    }

    std::unique_ptr<FakeHttpPeer> peer;
    QMap<QString, QString> refuse;
    QMap<QString, QJsonObject> replies;
    // Passes by default. It is kept as bytes so that the bridge test can wrap the same text in its
    // own envelope.
    QByteArray auditReply = bytes({{"success", "T"}, {"is_open_window", "0"}});
    InsuredCounterSale counter;
    BillModel *model = nullptr;
    RetailSale *retail = nullptr;
};

TEST_P(WondersTest, TheCardIsReadTwiceThenThePersonComesFromXX001AndTheRemindIsAsked)
{
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0)) << prompter().last().toStdString();
    // One ReadInsuredPerson reads the card twice, both times for XX001.
    EXPECT_EQ(driverLog().count("iReadCardBas(XX001|"), 2);
    EXPECT_EQ(customer, "M01");
    EXPECT_EQ(card, "C0001");
    const TInsuredPerson &p = CurrentInsuredPerson;
    EXPECT_EQ(p.PersonCode, "310101199001011234");
    EXPECT_EQ(p.Name, "张三");
    EXPECT_EQ(p.Age, "34");
    EXPECT_EQ(p.BirthDate, "19900101");
    // The area is the card's own, since the XX001 reply carries none; the request repeats it as
    // cardArea.
    EXPECT_EQ(p.AreaCode, "310000");
    EXPECT_DOUBLE_EQ(p.Balance, 88.5);

    // The envelope carries what the card gave; the body the medical certificate and password.
    const QJsonObject request = last("XX001");
    // The first verification code of the simulator. The refund test expects the second, which
    // shows that a new one was fetched.
    EXPECT_EQ(request.value("verifyCode").toString(), "PSAM0001|FACTOR01");
    EXPECT_EQ(request.value("transVersion").toString(), "V1.0");
    EXPECT_EQ(request.value("extendDeviceId").toString(), "DEV01");
    EXPECT_EQ(request.value("cardArea").toString(), "310000");
    EXPECT_EQ(request.value("hospitalCode").toString(), "H01");
    EXPECT_EQ(request.value("transChannel").toString(), "10");
    // The serial number begins with the hospital code and may not exceed 20 characters.
    EXPECT_LE(request.value("serialNumber").toString().size(), 20);
    EXPECT_TRUE(request.value("serialNumber").toString().startsWith("H01"));
    const QJsonObject body = request.value("transBody").toObject();
    EXPECT_EQ(body.value("aaz500").toString(), "YL0001");
    EXPECT_EQ(body.value("bzz269").toString(), "pw-1");

    // The remind goes by GET with the key, its kind and the content.
    ASSERT_EQ(audits().size(), 1u);
    const QUrlQuery q = audits().front();
    EXPECT_EQ(q.queryItemValue("auth_token"), "token-1");
    EXPECT_EQ(q.queryItemValue("public_type"), "remind");
    const QJsonObject content = json(q.queryItemValue("content", QUrl::FullyDecoded).toUtf8());
    EXPECT_EQ(content.value("card_no").toString(), "C0001");
    EXPECT_EQ(content.value("patient_name").toString(), "张三");
    EXPECT_EQ(content.value("patient_evidence_type").toString(), "01");

    // Without a member for the card: the default customer and no card number.
    db().exec("delete from HY_CARD");
    // With no HY_CARD row the customer falls back to DEFAULT_KH, and the card variable, still
    // C0001 from the first read, has to be emptied.
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_EQ(customer, "K01");
    EXPECT_EQ(card, "");
    EXPECT_TRUE(prompter().last().startsWith("持卡人姓名：张三")) << prompter().last().toStdString();
}

TEST_P(WondersTest, AFailedCardReadOrRemindFailsTheReadAndLeavesNoPerson)
{
    QString customer, card;
    // The first read answers, the second does not: no XX001 goes out.
    failDriver("iReadCardBas", 2);
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "读卡失败!卡片未插入");
    // Both reads must succeed before anything is sent to the vendor.
    EXPECT_TRUE(trades().isEmpty());

    // Lifts the driver failure, so that the next refusal can only come from the audit.
    reinterpret_cast<void (*)()>(driver().resolve("vmsim_reset"))();
    auditReply = bytes({{"success", "F"}, {"error_msg", "规则库维护中"}});
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "\"智慧医保\"事前提醒调用失败，原因：规则库维护中");
    // XX001 had already answered with a person here, so a refused remind has to leave the global
    // one empty as well.
    EXPECT_TRUE(CurrentInsuredPerson.PersonCode.isEmpty());

    // The audit still refuses at this point. The message about XX001 shows that the person is
    // asked for first and the remind is not reached.
    refuse.insert("XX001", "卡已挂失");
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "读取个人基本信息失败,卡已挂失");
}

TEST_P(WondersTest, ACounterSaleIsPreSettledInTheSplitSettledInTheCommitAndRefunded)
{
    sale();
    ASSERT_TRUE(counter.payByCard()) << prompter().last().toStdString();
    // Saving writes the bill and its insurance record without settling, which is why YD002 is not
    // among the trades below.
    ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
    const QString id = model->billId();
    EXPECT_EQ(trades(), QStringList({"XX001", "YD001"}));
    // The audit before the pre-settlement names the reviewing pharmacist and the drug's codes.
    ASSERT_EQ(audits().size(), 2u);
    const QJsonObject audit = json(audits().back().queryItemValue("content", QUrl::FullyDecoded).toUtf8());
    EXPECT_EQ(audits().back().queryItemValue("public_type"), "audit");
    EXPECT_EQ(audit.value("doctor_name").toString(), "王药师");
    EXPECT_EQ(audit.value("doctor_code").toString(), "YS0001");
    EXPECT_EQ(audit.value("advice_details").toArray().at(0).toObject().value("project_code").toString(), "YB001");

    const QJsonObject body = last("YD001").value("transBody").toObject();
    // The visit number is the hospital code and the last 14 characters of the bill id. The refund
    // must send the same one.
    EXPECT_EQ(body.value("akc190").toString(), "H01" + id.right(14));
    EXPECT_EQ(body.value("aka130").toString(), "41");
    EXPECT_EQ(body.value("listsize").toString(), "1");
    const QJsonObject line = body.value("inputlist").toArray().at(0).toObject();
    EXPECT_EQ(line.value("bkc320").toString(), "YS0001");
    EXPECT_EQ(line.value("bka074").toString(), "刘医生");
    EXPECT_EQ(line.value("ake001").toString(), "YB001");
    EXPECT_EQ(line.value("bkm017").toString(), "YJ001");
    EXPECT_EQ(line.value("ake005").toString(), "Y001");
    EXPECT_EQ(line.value("aka070").toString(), "A001");

    Db::Row r = db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id});
    // Status 0 marks a record that is pre-settled only; the commit turns it into 1.
    EXPECT_EQ(r.text("Status"), "0");
    EXPECT_EQ(r.text("PersonCode"), "310101199001011234");
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 0.6);
    EXPECT_DOUBLE_EQ(r.number("GRZHYE"), 86.7);

    // The commit asks a question, so the answer is queued before it runs.
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(retail->commit()) << prompter().texts().join('\n').toStdString();
    // The settlement number is built on our side: hospital code, day and the last 7 characters of
    // the bill id, 3 + 8 + 7 = 18 characters.
    const QString number = "H01" + QDate::currentDate().toString("yyyyMMdd") + id.right(7);
    const QJsonObject settle = last("YD002").value("transBody").toObject();
    EXPECT_EQ(settle.value("bke384").toString(), number);
    EXPECT_EQ(settle.value("bzz269").toString(), "pw-1");
    r = db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id});
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_EQ(r.text("SettlementNumber"), number);

    // The refund names the sale's visit and settlement, after a fresh verification code.
    MapRowSet record = MapRowSet::fromRows(db().select("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id}));
    ASSERT_TRUE(module()->RefundReturn(record, record, record, id)) << prompter().last().toStdString();
    EXPECT_TRUE(driverLog().contains("iVerifyCode(MZ001|"));
    const QJsonObject refund = last("JY002");
    EXPECT_EQ(refund.value("verifyCode").toString(), "PSAM0002|FACTOR02");
    // The refund goes out as V2.0, while the card read used V1.0.
    EXPECT_EQ(refund.value("transVersion").toString(), "V2.0");
    EXPECT_EQ(refund.value("transBody").toObject().value("akc190").toString(), "H01" + id.right(14));
    EXPECT_EQ(refund.value("transBody").toObject().value("bke384").toString(), number);
}

TEST_P(WondersTest, ARefusedSettlementRollsTheSaleBack)
{
    sale();
    ASSERT_TRUE(counter.payByCard()) << prompter().last().toStdString();
    ASSERT_TRUE(model->save(true));
    const QString id = model->billId();
    // Set only after the pre-settlement has passed, so that the failure falls inside the commit.
    refuse.insert("YD002", "余额不足");
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(retail->commit());
    EXPECT_TRUE(prompter().texts().contains("结算失败,余额不足")) << prompter().texts().join('\n').toStdString();
    // The bill and its record were saved before the commit and stay; the commit's own changes are
    // undone, leaving SH at F and Status at 0.
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "F");
    EXPECT_EQ(db().scalar("select Status from YB_JSXX where DJLX='XSD' and DJID=?", {id}).toString(), "0");
}

TEST_P(WondersTest, TheRefundsAnswerDecidesItsOutcome)
{
    const struct {
        const char *state;
        bool refunded;
        const char *message;
    } cases[] = {
        {"1", true, nullptr},
        {"0", false, "退费失败!"},
        {"2", false, "医保中心不存在结算数据无需冲正!"},
    };
    // One row with a settlement number is enough here, as only the reply's baz700 decides: 1 is
    // refunded, 0 failed, and 2 means the centre has no such settlement. The last two return false
    // with different messages.
    MapRowSet record;
    record.appendRow();
    record.setValue(0, "SettlementNumber", "JS1");
    for (const auto &c : cases) {
        replies.insert("JY002", {{"baz700", c.state}});
        // Emptied each round, so that the message checked belongs to this case.
        prompter().clear();
        EXPECT_EQ(module()->RefundReturn(record, record, record, "XS-0001"), c.refunded) << c.state;
        if (c.message) {
            EXPECT_EQ(prompter().last(), c.message);
        }
    }
}

TEST_P(WondersTest, ASaleWithoutPrescriptionIsRefusedAfterTheAuditAndNothingIsPosted)
{
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0));
    // Drops the requests of the card read, so the counts below belong to PreSettle alone.
    peer->clearRequests();
    sale(QString());
    TPreSettlementResult r;
    EXPECT_FALSE(module()->PreSettle(model->header(), model->lines(), r));
    EXPECT_EQ(prompter().last(), "请先选择处方");
    // The audit runs before the prescription is checked, so one request goes out even though the
    // sale is refused.
    EXPECT_EQ(audits().size(), 1u);
    EXPECT_TRUE(trades().isEmpty());

    // A prescription not yet reviewed, and a reviewer not yet filed.
    db().exec("insert into CFD_ZB(ID,CFYS,SFYS) values('CF0002','刘医生','')");
    sale("CF0002");
    // CF0002 exists but has an empty SFYS, which counts as not reviewed.
    EXPECT_FALSE(module()->PreSettle(model->header(), model->lines(), r));
    EXPECT_EQ(prompter().last(), "请先审方");
    db().exec("update BM_YG set 医护人员编码=null");
    // Back on CF0001, whose reviewer is named but no longer has a code, so the third check
    // refuses.
    sale();
    EXPECT_FALSE(module()->PreSettle(model->header(), model->lines(), r));
    EXPECT_EQ(prompter().last(), "请先执行医师备案上传");
    // Covers all three refusals, since the requests were last cleared before the first.
    EXPECT_TRUE(trades().isEmpty());
}

TEST_P(WondersTest, TestModeUsesTheConfiguredCertificateAndNeverTheDriver)
{
    // The module from prepare() was created with IsTest off, so it is freed and created again once
    // the ini holds the test settings.
    DMForm::FreeInsuranceModules();
    ini().WriteBool("YB", "IsTest", true);
    ini().WriteString("YB", "MedicalCode", "YL9999");
    ini().WriteString("YB", "AreaCode", "310100");
    DMForm::CreateInsuranceModule();
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0)) << prompter().last().toStdString();
    ASSERT_TRUE(module()->GetVerifyCode());
    // Neither the card read nor the verification code touched the driver; its log is empty since
    // the reset in prepare().
    EXPECT_EQ(driverLog(), "");
    const QJsonObject request = last("XX001");
    EXPECT_EQ(request.value("transBody").toObject().value("aaz500").toString(), "YL9999");
    EXPECT_EQ(request.value("transVersion").toString(), "V0.2");
    EXPECT_EQ(request.value("cardArea").toString(), "310100");
    const QStringList code = request.value("verifyCode").toString().split('|');
    ASSERT_EQ(code.size(), 2);
    // Without a driver there is no fixed code to compare, so only the lengths of the two halves
    // are checked.
    EXPECT_EQ(code[0].size(), 36);
    EXPECT_EQ(code[1].size(), 32);
}

TEST_P(WondersTest, ThroughTheBridgeRepliesAreUnwrappedAndTheAuditIsPosted)
{
    env->dm().GlobalSettings.YBServiceAddress = peer->address() + "/webService/wonders";
    // Replaces the peer's handler with one that wraps the usual answers: retcode tells whether the
    // bridge itself succeeded, and retdata holds the inner reply as a JSON text, not as an object.
    peer->setAnswer([this](const FakeHttpPeer::Request &r) {
        if (r.path == "/audit")
            return bytes({{"retcode", "1"}, {"retdata", QString::fromUtf8(auditReply)}});
        const QString inner = QString::fromUtf8(answer(r));
        // The bridge fails for this trade only. There is no inner reply to unwrap, so its retmsg
        // must become the reason shown.
        if (json(r.body).value("transType").toString() == "YD001")
            return bytes({{"retcode", "0"}, {"retmsg", "桥接器未连接医保"}, {"retdata", ""}});
        return bytes({{"retcode", "1"}, {"retdata", inner}});
    });
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0)) << prompter().last().toStdString();
    EXPECT_EQ(CurrentInsuredPerson.Name, "张三");
    // The remind is the last request of a card read. Through the bridge its content is the POST
    // body itself, while the kind stays in the query.
    const FakeHttpPeer::Request audit = peer->requests().back();
    EXPECT_EQ(audit.method, "POST");
    EXPECT_EQ(audit.query.value("public_type"), "remind");
    EXPECT_EQ(json(audit.body).value("card_no").toString(), "C0001");

    sale();
    TPreSettlementResult r;
    // The audit passes through the bridge first; the refusal comes from YD001.
    EXPECT_FALSE(module()->PreSettle(model->header(), model->lines(), r));
    EXPECT_EQ(prompter().last(), "预结算失败,桥接器未连接医保");
}

TEST_P(WondersTest, TheCatalogueGoesOutInPagesOfFifty)
{
    // Z000 to Z119, of which only Z000 is a prescription drug.
    for (int i = 0; i < 120; ++i)
        db().exec("insert into BM_YP(BM,MC,YBBM,YJBM,YPLX,QY_FLAG) values(?,?,?,?,?,'T')",
                  {QString("Z%1").arg(i, 3, 10, QChar('0')), "药", "YB", "YJ", i == 0 ? "处方药" : "非处方药"});
    // Z900 has an insurance code but an empty YJBM, so it must not be filed.
    db().exec("insert into BM_YP(BM,MC,YBBM,YJBM,QY_FLAG) values('Z900','没有药监码','YB','','T')");
    MapRowSet listed;
    ASSERT_TRUE(DMForm::UploadDrugCatalogue(listed));
    EXPECT_EQ(prompter().last(), "备案结束");
    // Y001 and the 120: 50, 50 and 21, every drug once.
    QStringList sizes, codes;
    for (const QJsonObject &o : sent()) {
        const QJsonObject body = o.value("transBody").toObject();
        sizes << body.value("listsize").toString();
        for (const QJsonValue &v : body.value("inputlist").toArray())
            codes << v.toObject().value("ake005").toString();
    }
    EXPECT_EQ(sizes, QStringList({"50", "50", "21"}));
    EXPECT_EQ(codes.size(), 121);
    // removeDuplicates returns how many entries it removed, so 0 proves that no drug went out
    // twice across the pages.
    EXPECT_EQ(codes.removeDuplicates(), 0);
    EXPECT_FALSE(codes.contains("Z900"));
    const QJsonObject first = sent().front().value("transBody").toObject().value("inputlist").toArray().at(0).toObject();
    EXPECT_EQ(first.value("ake005").toString(), "Y001");
    EXPECT_EQ(first.value("aka067").toString(), "YJ001");
    // The second line is Z000, sorted right after Y001; its prescription type is sent as 1.
    EXPECT_EQ(sent().front().value("transBody").toObject().value("inputlist").toArray().at(1).toObject().value("aka064").toString(), "1");
    // One verification code is fetched for each page.
    EXPECT_EQ(driverLog().count("iVerifyCode"), 3);

    // A refused page stops the run and still ends it.
    peer->clearRequests();
    // The first of the three pages is refused, so exactly one request may appear, and the closing
    // message still follows the error.
    refuse.insert("ML008", "目录不全");
    prompter().clear();
    DMForm::UploadDrugCatalogue(listed);
    EXPECT_EQ(trades(), QStringList({"ML008"}));
    EXPECT_EQ(prompter().texts(), QStringList({"协议机构药品目录备案失败,目录不全", "备案结束"}));
}

TEST_P(WondersTest, TheStaffFilingStoresTheReturnedCodesAndListsTheRefused)
{
    db().exec("update BM_YG set 医药师资格证编码='Q1',性别='女' where BM='0001'");
    // Only 0002 joins 0001 in the filing: its list of posts contains the reviewing one. 0003 is a
    // cashier only, and 0004 has the post but is disabled.
    db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values('0002','李药师','01','处方审核岗,收银岗','T'),"
              "('0003','赵收银','01','收银岗','T'),('0004','钱药师','01','处方审核岗','F')");
    // An accepted person comes back with acc501 and the new code in bkc320, a refused one with the
    // staff number in ake005 and the reason in bce574.
    replies.insert("YS001", {{"outputlist", QJsonArray{QJsonObject{{"baz700", "1"}, {"acc501", "0001"}, {"bkc320", "YS-A"}},
                                                       QJsonObject{{"baz700", "0"}, {"ake005", "0002"}, {"bce574", "证件号码不符"}}}}});
    QString shown;
    // The handler writes into a local variable, so it has to be removed again before the test
    // ends.
    Vendor::setTextDialog([&](const QString &, const QString &prompt, const QString &text) { shown = prompt + text; });
    ASSERT_TRUE(DMForm::UploadMedicalStaff(nullptr));
    Vendor::setTextDialog(nullptr);
    const QJsonArray filed = last("YS001").value("transBody").toObject().value("inputlist").toArray();
    ASSERT_EQ(filed.size(), 2);
    EXPECT_EQ(filed[0].toObject().value("acc501").toString(), "0001");
    EXPECT_EQ(filed[0].toObject().value("bke955").toString(), "Q1");
    EXPECT_EQ(filed[0].toObject().value("aac004").toString(), "女");
    EXPECT_EQ(filed[1].toObject().value("aac003").toString(), "李药师");
    // The returned code replaces the YS0001 stored in prepare().
    EXPECT_EQ(db().scalar("select 医护人员编码 from BM_YG where BM='0001'").toString(), "YS-A");
    EXPECT_EQ(shown, "备案失败，原因如下：0002:证件号码不符\r");
    EXPECT_EQ(prompter().last(), "备案结束");
}

TEST_P(WondersTest, ReceiptLinesGoOneARequestAndDispensingInBlocksOfFifty)
{
    const QDateTime day(QDate(2024, 6, 3), QTime(10, 0));
    // R2 is not audited, so its line must stay out and the three requests are the three lines of
    // R1.
    db().exec("insert into RKD_ZB(ID,RQ,DWBM,DWMC,SH) values('R1',?,'G01','供货商','T'),('R2',?,'G01','供货商','F')", {day, day});
    db().exec("insert into RKD_MX(ID,NB,YPBM,YPMC,SL,DJ,LSJ,JE,SCPH,YXQZ) values"
              "('R1',1,'Y001','阿莫西林胶囊',3,2,4.125,6,'B1',?),('R1',2,'Y002','棉签',1,1,2,1,'',null),"
              "('R1',3,'Y001','阿莫西林胶囊',1,2,4,2,'B2',null),('R2',1,'Y001','阿莫西林胶囊',9,2,4,18,'B3',null)",
              {QDateTime(QDate(2026, 1, 31), QTime())});
    module()->UploadPurchaseDetails(QDate(2024, 6, 3), QDate(2024, 6, 3));
    ASSERT_EQ(trades(), QStringList({"JX002", "JX002", "JX002"}));
    const QJsonObject first = sent().front().value("transBody").toObject();
    EXPECT_EQ(first.value("listsize").toString(), "1");
    const QJsonObject line = first.value("inputlist").toArray().at(0).toObject();
    EXPECT_EQ(line.value("shelves_record_id").toString(), "R1");
    // 3 x 4.125 = 12.375; the amount is sent with all three decimals, not rounded to cents.
    EXPECT_DOUBLE_EQ(line.value("retail_amount").toDouble(), 12.375);
    EXPECT_EQ(line.value("unit_factor").toInt(), 1);
    EXPECT_EQ(line.value("validtime").toString(), "20260131");
    EXPECT_EQ(line.value("acceptime").toString(), "20240603100000");
    EXPECT_EQ(prompter().last(), "上传完成");

    // 51 audited sale groups (time and drug) go out as 50 and 1, numbered on.
    peer->clearRequests();
    // Each sale has its own second, which makes 51 groups. Its two lines of Y001 share time and
    // drug and merge into one record: 1 + 2 = 3 pieces and 3 + 6 = 9.
    for (int i = 0; i < 51; ++i) {
        const QString id = QString("S%1").arg(i, 2, 10, QChar('0'));
        db().exec("insert into XSD_ZB(ID,RQ,DWBM,SH) values(?,?,'K01','T')", {id, day.addSecs(i)});
        db().exec("insert into XSD_MX(ID,XH,NB,YPBM,YPMC,SL,JE) values(?,1,1,'Y001','阿莫西林胶囊',1,3),(?,2,2,'Y001','阿莫西林胶囊',2,6)", {id, id});
    }
    module()->UploadDispensingDetails(QDate(2024, 6, 3), QDate(2024, 6, 3));
    ASSERT_EQ(trades(), QStringList({"JX003", "JX003"}));
    const QJsonArray block1 = sent()[0].value("transBody").toObject().value("inputlist").toArray();
    const QJsonArray block2 = sent()[1].value("transBody").toObject().value("inputlist").toArray();
    ASSERT_EQ(block1.size(), 50);
    ASSERT_EQ(block2.size(), 1);
    EXPECT_EQ(block1[0].toObject().value("record_sno").toInt(), 1);
    EXPECT_DOUBLE_EQ(block1[0].toObject().value("numbers").toDouble(), 3);
    EXPECT_DOUBLE_EQ(block1[0].toObject().value("amount").toDouble(), 9);
    EXPECT_EQ(block1[0].toObject().value("unit_factor").toInt(), 0);
    // The numbering runs on over the blocks, so the single record of the second block is 51, not
    // 1.
    EXPECT_EQ(block2[0].toObject().value("record_sno").toInt(), 51);
}

TEST_P(WondersTest, TheDailyReconciliationSendsThreeFundsPerSettlementAndTheNetTotal)
{
    const QDateTime day(QDate(2024, 6, 3), QTime(11, 0));
    // Two sales and a return fall on the day; S3 is dated one day later and must not count.
    db().exec("insert into YB_JSXX(DJLX,DJID,JBTC,GRZF,HJ,Status,SettlementDate) values"
              "('XSD','S1',3,2,10,'1',?),('XSD','S2',1,1,5,'1',?),('XTD','T1',1,1,4,'1',?),('XSD','S3',9,9,99,'1',?)",
              {day, day, day, day.addDays(1)});
    module()->DailyReconciliation(QDate(2024, 6, 3));
    EXPECT_EQ(prompter().last(), "对账完成");
    const QJsonObject body = last("DZ001").value("transBody").toObject();
    EXPECT_EQ(body.value("listsize").toString(), "3");
    // 10 + 5 - 4 = 11: the return is subtracted in the total only.
    EXPECT_DOUBLE_EQ(body.value("akc264").toDouble(), 11);
    EXPECT_EQ(body.value("bad766").toString(), "0001");
    EXPECT_EQ(body.value("bke107").toString(), "3");
    const QJsonArray funds = body.value("inputlist").toArray();
    // Three settlements with three funds each give nine entries, while listsize counts the
    // settlements.
    ASSERT_EQ(funds.size(), 9);
    EXPECT_EQ(funds[0].toObject().value("aaa036").toString(), "310100");
    EXPECT_DOUBLE_EQ(funds[0].toObject().value("aae019").toDouble(), 3);
    // Index 8 is the third fund of the third settlement, the return T1.
    EXPECT_EQ(funds[8].toObject().value("aaa036").toString(), "999999");
    EXPECT_DOUBLE_EQ(funds[8].toObject().value("aae019").toDouble(), 1); // a return's amounts are not negated

    refuse.insert("DZ001", "金额不符");
    module()->DailyReconciliation(QDate(2024, 6, 3));
    EXPECT_EQ(prompter().last(), "日终对账失败,金额不符");
}

// Instantiates the TEST_P cases above; the plain TEST of the driver's fields runs without it.
VM_INSTANTIATE_DB_TEST(WondersTest);
