// The national platform's transport against the fake bridge: the settings check, the envelope
// and its message ids, the normalised replies, the sign-in, the card plug-in and the 山西
// plug-in, test mode, and every trade's wrapper key and failure text.
#include "NationTestBase.h"

#include <QDir>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

class NationTransportTest : public NationTestBase {};

// Rows that clear several values pin the order of the check: with name and application id both
// gone, the name is the one reported. The two 山西 rows show that the district still needs the area
// code but does without application id, secret and card address.
TEST_P(NationTransportTest, TheSettingsCheckNamesTheFirstMissingValue)
{
    struct Case {
        // Pointers to members let a row list the settings it empties, so that one loop can serve
        // the whole table.
        std::vector<QString TGlobalSettings::*> cleared;
        const char *district;
        const char *message; // null: the check passes
    };
    const Case cases[] = {
        {{&TGlobalSettings::YBUserId}, "", "请先在[账套选项-医保]中填写[定点医疗机构编码]!"},
        {{&TGlobalSettings::YBUserName, &TGlobalSettings::YBAppId}, "", "请先在[账套选项-医保]中填写[定点医疗机构名称]!"},
        {{&TGlobalSettings::YBCenterCode}, "山西", "请先在[账套选项-医保]中填写[定点医疗机构行政区划]!"},
        {{&TGlobalSettings::YBAppId}, "", "请先在[账套选项-医保]中填写[应用账号]"},
        {{&TGlobalSettings::YBSecret}, "", "请先在[账套选项-医保]中填写[密钥]"},
        {{&TGlobalSettings::YBCardAddress}, "", "请先在[账套选项-医保]中填写[读卡初始化地址]!"},
        {{&TGlobalSettings::YBAppId, &TGlobalSettings::YBSecret, &TGlobalSettings::YBCardAddress}, "山西", nullptr},
    };
    // A full copy, put back before each row; without it the values cleared by earlier rows would
    // stay empty and the first of them would be reported again.
    const TGlobalSettings saved = env->dm().GlobalSettings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "passes");
        env->dm().GlobalSettings = saved;
        for (auto member : c.cleared)
            (env->dm().GlobalSettings.*member).clear();
        env->dm().GlobalSettings.YBDistrict = QString::fromUtf8(c.district);
        // The flag is dropped so that each row makes the check look at the settings again instead
        // of resting on an earlier result.
        api().SettingsChecked = false;
        prompter().clear();
        EXPECT_EQ(api().CheckSettings(), c.message == nullptr);
        // For a passing row the expected text is a null QString, which compares equal to an empty
        // one, so this also asserts that no message was shown.
        EXPECT_EQ(prompter().last(), c.message ? QString::fromUtf8(c.message) : QString());
    }
    EXPECT_TRUE(bridge->trades().isEmpty()) << "no request goes out while settings are missing";
}

TEST_P(NationTransportTest, TheEnvelopeCarriesTheSettingsTheSignInAndNumberedMessageIds)
{
    // EnsureReady() makes the sign-in, and the two queries after it reuse the number. That gives
    // three requests, of which the last is examined key by key below.
    ASSERT_TRUE(api().EnsureReady()) << prompter().last().toStdString();
    ASSERT_TRUE(api().ChronicDiseases("P1"));
    ASSERT_TRUE(api().ChronicDiseases("P2"));
    const auto requests = bridge->requests();
    ASSERT_EQ(bridge->trades(), QStringList({"9001", "5301", "5301"}));

    const QJsonObject signIn = requests[0].envelope.value("input").toObject().value("signIn").toObject();
    EXPECT_EQ(signIn.value("opter_no").toString(), "0001");
    EXPECT_EQ(signIn.value("mac").toString(), "aa-bb-cc-dd-ee-ff-gg");
    EXPECT_EQ(signIn.value("ip").toString(), "127.0.0.1");
    EXPECT_EQ(requests[0].envelope.value("sign_no").toString(), "") << "the sign-in itself goes out unsigned";

    // A message id is the institution code, 14 digits and a four-digit counter: 12 + 14 + 4 = 30
    // characters. The sign-in takes 0001 and the two queries take 0002 and 0003, so one counter
    // runs across different trades.
    const QRegularExpression id("^H61010000001\\d{14}(\\d{4})$");
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch m = id.match(requests[size_t(i)].envelope.value("msgid").toString());
        ASSERT_TRUE(m.hasMatch()) << requests[size_t(i)].envelope.value("msgid").toString().toStdString();
        // The fixed three zeros fit only while the counter has a single digit, which holds for the
        // three requests here.
        EXPECT_EQ(m.captured(1), QString("000%1").arg(i + 1));
    }
    const FakeNationBridge::Request &r = requests[2];
    EXPECT_EQ(r.params.value("appId"), "app-1");
    EXPECT_EQ(r.params.value("appSecret"), "secret-1");
    EXPECT_EQ(r.params.value("infno"), "5301");
    const QJsonObject e = r.envelope;
    EXPECT_EQ(e.value("infno").toString(), "5301");
    EXPECT_EQ(e.value("mdtrtarea_admvs").toString(), "610100");
    // No card has been read in this test, so the insurance area equals the institution's own area
    // code.
    EXPECT_EQ(e.value("insuplc_admdvs").toString(), "610100");
    EXPECT_EQ(e.value("recer_sys_code").toString(), "ksva");
    EXPECT_EQ(e.value("infver").toString(), "V1.0");
    EXPECT_EQ(e.value("opter_type").toString(), "1");
    EXPECT_EQ(e.value("opter").toString(), "0001");
    EXPECT_EQ(e.value("opter_name").toString(), "王药师");
    EXPECT_EQ(e.value("fixmedins_code").toString(), "H61010000001");
    EXPECT_EQ(e.value("fixmedins_name").toString(), "康民大药房");
    EXPECT_TRUE(e.value("sign_no").toString().startsWith("SN"));
    EXPECT_EQ(e.value("input").toObject().value("data").toObject().value("psn_no").toString(), "P2");
    EXPECT_TRUE(QDateTime::fromString(e.value("inf_time").toString(), "yyyy-MM-dd HH:mm:ss").isValid());
    // The keys go in the bridge's order.
    const char *const order[] = {"infno", "msgid", "mdtrtarea_admvs", "insuplc_admdvs", "recer_sys_code", "dev_no",
                                 "dev_safe_info", "cainfo", "signtype", "infver", "opter_type", "opter", "opter_name",
                                 "inf_time", "fixmedins_code", "fixmedins_name", "sign_no", "input"};
    // The search runs over the raw body because a parsed QJsonObject no longer knows the order in
    // which its keys arrived. Starting from -1 also catches an absent key: indexOf() then returns
    // -1, which is not greater than any earlier position. The closing quote and colon in the
    // pattern keep opter from matching opter_type.
    qsizetype at = -1;
    for (const char *key : order) {
        const qsizetype next = r.body.indexOf(QByteArray("\"") + key + "\":");
        EXPECT_GT(next, at) << key;
        at = next;
    }
    // The order list holds 18 keys as well, so together with the loop this rules out any
    // additional key in the envelope.
    EXPECT_EQ(e.size(), 18);
}

// A reply is unpacked in two steps: the outer object carries retcode and retmsg, and retdata is a
// string that itself holds JSON. The rows break each step in turn. A broken retdata fails even
// though retcode says success, a retdata of null counts as success with no rows, and a numeric
// retcode 1 is taken like the string "1".
TEST_P(NationTransportTest, RepliesAreNormalisedAndEveryFailureShowsTheTradesTextAndTheReason)
{
    const QString prefix = "人员慢特病备案查询失败,原因：";
    struct Case {
        const char *reply;  // null: no bridge at the address
        const char *reason; // null: success; "*" any non-empty reason
        int rows;
    };
    const Case cases[] = {
        {R"({"retcode":"0","retmsg":"参数错误","retdata":""})", "参数错误", 0},
        {"not json", "*", 0},
        {R"({"retmsg":"x"})", "医保Api桥接器的应答缺少retcode", 0},
        {R"({"retcode":"1","retmsg":"成功","retdata":"{bad"})", "*", 0},
        {R"({"retcode":"1","retmsg":"成功","retdata":"null"})", nullptr, 0},
        {R"({"retcode":1,"retdata":"{\"feedetail\":[{\"opsp_dise_code\":\"M1\"}]}"})", nullptr, 1},
        {nullptr, "连接医保Api桥接器失败", 0},
    };
    // With a sign-in number already present no 9001 is sent, so the replies laid for 5301 are the
    // only thing under test.
    api().SignNo = "SN1";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "no bridge");
        bridge->clearFailures();
        // The row without a reply points at a local port where no bridge is expected to listen,
        // which exercises the connection failure rather than a bad answer.
        env->dm().GlobalSettings.YBServiceAddress = c.reply ? bridge->address() : QString("http://127.0.0.1:1");
        if (c.reply)
            bridge->setRawReply("5301", c.reply);
        prompter().clear();
        const auto rows = api().ChronicDiseases("P1");
        if (!c.reason) {
            ASSERT_TRUE(rows);
            EXPECT_EQ(rows->size(), c.rows);
            EXPECT_TRUE(prompter().empty());
        } else {
            EXPECT_FALSE(rows);
            // Asserted rather than expected, because the next statement cuts the prefix off by
            // length and would otherwise compare a meaningless remainder.
            ASSERT_TRUE(prompter().last().startsWith(prefix)) << prompter().last().toStdString();
            const QString reason = prompter().last().mid(prefix.size());
            if (QString(c.reason) == "*")
                EXPECT_FALSE(reason.isEmpty());
            else
                EXPECT_EQ(reason, QString::fromUtf8(c.reason));
            EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
        }
    }
    // The last row left the address pointing nowhere, so the bridge has to be restored first.
    // Below the typed queries, a null retdata shows up as a reply that has no output key at all.
    env->dm().GlobalSettings.YBServiceAddress = bridge->address();
    bridge->setRawReply("5301", R"({"retcode":"1","retdata":"null"})");
    EXPECT_FALSE(api().PostNationTransaction("5301", {}).contains("output"));
}

TEST_P(NationTransportTest, ARefusedSignInStopsTheReadAndASignInWithoutNumberIsTriedAgain)
{
    // ReadPerson() signs in before anything else. The trade list afterwards holds 9001 alone, so
    // neither the person query nor the query for chronic diseases followed the refusal.
    bridge->failTrade("9001", "签到服务暂停");
    EXPECT_FALSE(service().ReadPerson(2));
    EXPECT_EQ(prompter().last(), "签到失败,原因：签到服务暂停");
    EXPECT_EQ(bridge->trades(), QStringList({"9001"}));

    bridge->clearFailures();
    // The platform reports success here but hands over no sign-in number. SignIn() must treat that
    // as a failure and must not remember it, or the next call would skip the request.
    bridge->setRawReply("9001", R"({"retcode":"1","retmsg":"成功","retdata":"{}"})");
    prompter().clear();
    EXPECT_FALSE(api().SignIn());
    EXPECT_TRUE(prompter().empty()) << "a sign-in without number fails without a message";
    // This removes the raw reply as well as the refusals, so the bridge answers 9001 normally
    // again.
    bridge->clearFailures();
    ASSERT_TRUE(api().SignIn());
    EXPECT_EQ(bridge->trades(), QStringList({"9001", "9001", "9001"}));
    // The number obtained just before is kept, so this call succeeds without a fourth request.
    EXPECT_TRUE(api().SignIn());
    EXPECT_EQ(bridge->trades().size(), 3) << "a valid sign-in holds for the run";
}

TEST_P(NationTransportTest, TestModeSendsNoSignInAndReadsTheConfiguredCertificate)
{
    // With IsTest set, a 14-digit number stands in for the platform's sign-in number, so 9001 is
    // missing from the trades. The certificate comes from CertNo in the settings; the simulator's
    // log proves that the card was not read, although voucher 2 was asked for.
    ini().WriteBool("YB", "IsTest", true);
    ini().WriteString("YB", "CertNo", "610100200001011111");
    const auto person = service().ReadPerson(2);
    ASSERT_TRUE(person) << prompter().last().toStdString();
    EXPECT_EQ(bridge->trades(), QStringList({"1101", "5301"}));
    const QJsonObject e = bridge->last("1101").envelope;
    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(e.value("sign_no").toString()).hasMatch());
    const QJsonObject data = e.value("input").toObject().value("data").toObject();
    EXPECT_EQ(data.value("mdtrt_cert_type").toString(), "02");
    EXPECT_EQ(data.value("mdtrt_cert_no").toString(), "610100200001011111");
    EXPECT_FALSE(cardLog().contains("ReadCardBas"));
}

TEST_P(NationTransportTest, TheCardsAreaDecidesTheCertificateTypeSettlementTypeAndInsuranceArea)
{
    struct Case {
        const char *card;
        const char *certType, *settlementType, *area, *certNo;
    };
    // The first field of the card is its area, compared with the institution's 610100. The same
    // area gives certificate type 02 with the identity number from the second field. The foreign
    // 610200 gives type 03 with the card number from the third field, and settlement type 2
    // instead of 1.
    const Case cases[] = {
        {"610100|612345199001011234|C12345678|610100D1|张三", "02", "1", "610100", "612345199001011234"},
        {"610200|612345199001015678|C87654321|610200D2|赵六", "03", "2", "610200", "C87654321"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        layCard(c.card);
        // Cleared so that the area of the second card is taken from that card and not carried over
        // from the first row.
        api().CardAreaCode.clear();
        ASSERT_TRUE(service().ReadPerson(2)) << prompter().last().toStdString();
        EXPECT_EQ(service().VoucherType, c.certType);
        EXPECT_EQ(service().SettlementType, c.settlementType);
        const QJsonObject e = bridge->last("1101").envelope;
        EXPECT_EQ(e.value("insuplc_admdvs").toString(), c.area);
        const QJsonObject data = e.value("input").toObject().value("data").toObject();
        EXPECT_EQ(data.value("mdtrt_cert_type").toString(), c.certType);
        EXPECT_EQ(data.value("mdtrt_cert_no").toString(), c.certNo);
        // Only the card-number certificate is accompanied by the identity number and the card's
        // serial number; the identity-number certificate must go out without the serial.
        if (QString(c.certType) == "03") {
            EXPECT_EQ(data.value("psn_cert_type").toString(), "1");
            EXPECT_EQ(data.value("certno").toString(), "612345199001015678");
            EXPECT_EQ(data.value("card_sn").toString(), "610200D2");
        } else {
            EXPECT_FALSE(data.contains("card_sn"));
        }
    }
    // Two cards were read, yet Init appears once. Its arguments are the configured card address
    // and the institution's area code, not the area of the card.
    EXPECT_EQ(cardLog().count("Init("), 1) << "the reader is initialised once for the run";
    EXPECT_TRUE(cardLog().startsWith("Init(http://127.0.0.1:1/card,610100)"));
}

// The argument picks the voucher: 1 reads the identity card, 0 the electronic voucher and 2 the
// insurance card. The first two end up as certificate types 02 and 01. The failures follow the
// successful reads, because a function marked as failing would spoil them.
TEST_P(NationTransportTest, TheOtherVouchersReadTheirNumbersAndAFailingReaderSaysWhy)
{
    ASSERT_TRUE(service().ReadPerson(1));
    EXPECT_EQ(service().VoucherType, "02");
    EXPECT_EQ(service().VoucherNo, "110101198009230011");
    ASSERT_TRUE(service().ReadPerson(0));
    EXPECT_EQ(service().VoucherType, "01");
    EXPECT_EQ(service().VoucherNo, "EC6101000000000000000001");
    EXPECT_TRUE(cardLog().contains("ReadEcVoucher(500)"));

    failCard("ReadSFZ");
    EXPECT_FALSE(service().ReadPerson(1));
    EXPECT_EQ(prompter().last(), "读身份证失败!");
    failCard("ReadCardBas");
    EXPECT_FALSE(service().ReadPerson(2));
    EXPECT_EQ(prompter().last(), "读卡失败：卡片未插入");

    // A reader that fails to start: the next card operation tries again and says so.
    failCard("Init");
    // The start of the reader comes ahead of the card itself, so its message is shown and not the
    // one for ReadCardBas, which was made to fail just before.
    EXPECT_FALSE(service().ReadPerson(2));
    EXPECT_EQ(prompter().last(), "读卡器初始化失败!");
    bridge->clearRequests();
    ini().WriteString("YB", "CardLibrary", "no-such-plugin");
    // The module's own interface has already opened its library, so a new object is needed to meet
    // the changed path. Its preset number keeps a sign-in out of the way, and the message names
    // SSCard.dll whatever path is configured.
    TYB_NationApi fresh;
    fresh.SignNo = "SN1";
    EXPECT_FALSE(fresh.Initialize(true));
    EXPECT_EQ(prompter().last(), "未能打开医保读卡器接口(SSCard.dll)!");
    EXPECT_TRUE(bridge->trades().isEmpty());
}

TEST_P(NationTransportTest, TheShanxiPathReadsThePersonThroughItsPlugInWithoutAppSettings)
{
    TGlobalSettings &g = env->dm().GlobalSettings;
    // Emptying the three settings that only the other districts need proves that the whole read
    // works without them, not just the settings check.
    g.YBDistrict = "山西";
    g.YBAppId.clear();
    g.YBSecret.clear();
    g.YBCardAddress.clear();
    const auto person = service().ReadPerson(1);
    ASSERT_TRUE(person) << prompter().last().toStdString();
    EXPECT_EQ(person->name, "李四");
    EXPECT_EQ(person->sex, "女");
    EXPECT_EQ(person->nation, "汉族");
    ASSERT_EQ(person->insurance.size(), 1);
    EXPECT_EQ(person->insurance.front().typeName, "职工基本医疗保险");
    EXPECT_EQ(bridge->trades(), QStringList({"9001", "5301"})) << "the plug-in answers for 1101";
    // A second QLibrary on the same file reaches the library already loaded by the module, so its
    // record of the last input is the one the module sent.
    QLibrary plugin(QStringLiteral(VM_INSURANCE_SIMULATORS "/YinHaiShanXi"));
    ASSERT_TRUE(plugin.load());
    // The QByteArray copies the text out of the plug-in's buffer; the raw form is kept for the
    // order check, the parsed one for the values.
    const QByteArray sent = reinterpret_cast<const char *(*)()>(plugin.resolve("vmsim_last_input"))();
    const QJsonObject input = QJsonDocument::fromJson(sent).object();
    const char *const order[] = {"trns_type", "read_way",  "medins_no",       "fixmedins_name", "businessType",
                                 "opter",     "opter_name", "opter_type",     "dept_no",        "dept_name",
                                 "mdtrtarea_admvs", "dev_no", "dev_safe_info", "cainfo",        "signtype",
                                 "infver",    "inf_time",  "sign_no",         "begntime"};
    qsizetype at = -1;
    for (const char *key : order) {
        const qsizetype next = sent.indexOf(QByteArray("\"") + key + "\":");
        EXPECT_GT(next, at) << key << " goes out in its place";
        at = next;
    }
    // Voucher 1 travels to the plug-in as read way 3, so the two numberings are not
    // interchangeable.
    EXPECT_EQ(input.value("read_way").toString(), "3");
    EXPECT_EQ(input.value("businessType").toString(), "02121");
    EXPECT_EQ(input.value("medins_no").toString(), "H61010000001");
    EXPECT_TRUE(input.value("sign_no").toString().startsWith("SN"));
}

TEST_P(NationTransportTest, EveryTradeGoesUnderItsWrapperKeyAndFailsWithItsOwnText)
{
    const char *const trades[] = {"1101", "2001", "2101", "2102", "2103", "2601", "1901", "1301", "1302", "1303", "1305",
                                  "1306", "1307", "1309", "1304", "1312", "1316", "1317", "1318", "1319", "3201", "3202",
                                  "3301", "3302", "3501", "3502", "3503", "3504", "3505", "3506", "4101", "5201", "5202",
                                  "5203", "5204", "5205", "5206", "5301", "9101", "9102"};
    api().SignNo = "SN1";
    for (const char *infno : trades) {
        SCOPED_TRACE(infno);
        // The table entry supplies both expectations: the key that wraps the data and the text
        // shown on failure. A trade missing from the table stops the test here, before its entry
        // is dereferenced.
        const NationTrade *t = TYB_NationApi::trade(infno);
        ASSERT_TRUE(t);
        bridge->failTrade(infno, "拒绝");
        prompter().clear();
        EXPECT_FALSE(api().call(infno, QJsonObject{{"k", "v"}}));
        EXPECT_EQ(prompter().last(), QString::fromUtf16(t->failure) + "拒绝");
        // The bridge records a request even when it refuses it, so one refused call is enough to
        // check the failure text and the payload together.
        const QJsonObject input = bridge->last(infno).envelope.value("input").toObject();
        // A trade with an empty wrapper puts its keys straight into input instead of into a nested
        // object.
        if (*t->wrapper)
            EXPECT_EQ(input.value(QLatin1String(t->wrapper)).toObject().value("k").toString(), "v");
        else
            EXPECT_EQ(input.value("k").toString(), "v");
    }
}

TEST_P(NationTransportTest, DownloadsFetchTheFileAndHandBackALocalPath)
{
    api().SignNo = "SN1";
    // One call makes two trades: 1302 answers with a query number and a file name, and 9102
    // exchanges them for the path of the downloaded file.
    const auto path = api().CatalogueDownload("1302");
    ASSERT_TRUE(path) << prompter().last().toStdString();
    EXPECT_EQ(*path, QDir(bridge->downloadFolder()).filePath("plc")) << "the path in this platform's separators";
    ASSERT_EQ(bridge->trades(), QStringList({"1302", "9102"}));
    const QJsonObject in = bridge->last("9102").envelope.value("input").toObject().value("fsDownloadIn").toObject();
    EXPECT_TRUE(in.value("file_qury_no").toString().startsWith("FQ"));
    EXPECT_EQ(in.value("filename").toString(), "plc");
    EXPECT_EQ(in.value("fixmedins_code").toString(), "H61010000001");

    const auto fees = api().FeeDetailQuery("P1", "MD1", "ST1");
    ASSERT_TRUE(fees);
    EXPECT_TRUE(fees->startsWith(QDir(bridge->downloadFolder()).filePath("detail")));
    // The retdata is a bare path here, not JSON, and must still be accepted. After JSON unescaping
    // it holds single backslashes, which come back as forward slashes.
    bridge->setRawReply("9102", R"({"retcode":"1","retmsg":"成功","retdata":"D:\\Ostravane\\download\\plc"})");
    EXPECT_EQ(api().FileDownload("FQ1", "plc").value_or(QString()), "D:/Ostravane/download/plc")
        << "a bridge answering backslashes too";
    bridge->clearFailures();
    const auto totals = api().ReconcileTotals("310", QDate(2026, 1, 1), QDate(2026, 1, 31), 120.5, 60.25, 30, 4);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->value("stmt_rslt").toString(), "0");
    const QJsonObject sent = bridge->last("3201").envelope.value("input").toObject().value("data").toObject();
    // Reconciliation amounts go out as JSON numbers, unlike the stock movements, whose prices and
    // quantities are strings.
    EXPECT_TRUE(sent.value("medfee_sumamt").isDouble());
    EXPECT_DOUBLE_EQ(sent.value("fund_pay_sumamt").toDouble(), 60.25);
    // The serialised text is searched because it tells 4 from the string "4", which would carry
    // quotes.
    EXPECT_EQ(QJsonDocument(sent).toJson(QJsonDocument::Compact).contains("\"fixmedins_setl_cnt\":4"), true)
        << "the count goes as an integer";
    EXPECT_EQ(sent.value("stmt_begndate").toString(), "2026-01-01");
    EXPECT_EQ(sent.value("setl_optins").toString(), "610100");
    const auto details = api().ReconcileDetails("FQ9", QDate(2026, 1, 1), QDate(2026, 1, 31), 120.5, 60.25, 30.25, 4);
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->value("filename").toString().startsWith("detail"));

    QString shown;
    TYB_NationApi::setTextDialog([&](const QString &, const QString &, const QString &text) { shown = text; });
    const auto dictionary = api().Dictionary("gend");
    // The hook is static and captures a local by reference. It is removed before the assertion,
    // since a failed assertion returns at once and would leave it pointing at a dead variable.
    TYB_NationApi::setTextDialog(nullptr);
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->size(), 2);
    for (const char *key : {"\"retcode\"", "\"retmsg\"", "\"list\""})
        EXPECT_TRUE(shown.contains(QLatin1String(key))) << "the whole reply is shown: " << key;
}

TEST_P(NationTransportTest, StockMovementsTakeTheirKeysPerTradeAndFlagPrescriptionDrugs)
{
    MapRowSet row;
    row.appendRow();
    // One row holds the columns of all the movements; each trade picks the ones it needs and names
    // them its own way.
    const QList<QPair<QString, QVariant>> values = {
        {"YBBM", "XJ01"}, {"YPBM", "Y001"}, {"YPMC", "阿莫西林胶囊"}, {"SCPH", "B1"}, {"ID", "XS0001"}, {"ID_XSD", "XS0000"},
        {"RQ", QDateTime(QDate(2026, 3, 4), QTime(10, 5, 6))}, {"SCRQ", QDateTime(QDate(2025, 1, 2), QTime())},
        {"YXQZ", QDateTime(QDate(2027, 1, 1), QTime())}, {"DJ", 3.5}, {"SL", 2}, {"JBRMC", "王药师"}, {"BZ", "备注"},
        {"ID_CFD", "CF1"}, {"SettlementNumber", "ST1"}, {"PersonCode", "P1"}, {"DWMC", "供应商"}};
    for (const auto &[k, v] : values)
        row.setValue(0, k, v);
    struct Case {
        const char *yplx, *rx;
    };
    // The non-prescription type 甲类非处方药 contains the text 处方药, so a plain substring search would
    // flag it as 1. An unknown, empty type counts as non-prescription.
    for (const Case &c : {Case{"处方药", "1"}, Case{"甲类非处方药", "0"}, Case{"", "0"}}) {
        row.setValue(0, "YPLX", QString::fromUtf8(c.yplx));
        EXPECT_EQ(TYB_NationApi::StockMovementData("3505", row).value("rx_flag").toString(), c.rx) << c.yplx;
    }
    const QJsonObject sale = TYB_NationApi::StockMovementData("3505", row);
    // A sale keeps the time of day from RQ, while the opening stock below sends only the date of
    // the same column.
    EXPECT_EQ(sale.value("sel_retn_time").toString(), "2026-03-04 10:05:06");
    EXPECT_EQ(sale.value("manu_date").toString(), "2025-01-02");
    EXPECT_EQ(sale.value("rtal_docno").toString(), "XS0001");
    EXPECT_EQ(sale.value("drug_trac_codg").toString(), "0");
    EXPECT_EQ(sale.value("sel_retn_cnt").toString(), "2");
    EXPECT_FALSE(sale.contains("medins_prod_sel_no"));
    const QJsonObject saleReturn = TYB_NationApi::StockMovementData("3506", row);
    // The number of the original sale belongs to a return only, taken from ID_XSD; the
    // prescription number belongs to the sale and is left out here.
    EXPECT_EQ(saleReturn.value("medins_prod_sel_no").toString(), "XS0000");
    EXPECT_FALSE(saleReturn.contains("rxno"));
    const QJsonObject opening = TYB_NationApi::StockMovementData("3501", row);
    EXPECT_EQ(opening.value("purc_retn_stoin_time").toString(), "2026-03-04");
    // The remark column is filled in the row, yet this trade sends an empty memo.
    EXPECT_EQ(opening.value("memo").toString(), "");
    EXPECT_EQ(opening.value("inv_cnt").toString(), "2");
    // The third argument becomes the change type, which the row itself has no column for.
    const QJsonObject change = TYB_NationApi::StockMovementData("3502", row, "101");
    EXPECT_EQ(change.value("inv_chg_type").toString(), "101");
    EXPECT_EQ(change.value("pric").toString(), "3.5");
    EXPECT_FALSE(change.contains("fixmedins_bchno"));

    api().SignNo = "SN1";
    ASSERT_TRUE(api().UploadStockMovement("3503", row));
    const QJsonObject sent = bridge->last("3503").envelope.value("input").toObject().value("purcinfo").toObject();
    EXPECT_EQ(sent.value("dynt_no").toString(), "XS0001");
    EXPECT_EQ(sent.value("spler_name").toString(), "供应商");
}

// TEST_P only defines the bodies; this instantiation is what makes them run.
VM_INSTANTIATE_DB_TEST(NationTransportTest);
