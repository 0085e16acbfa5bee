// The 东软(兵团) and 华倍 interfaces through a fake wrapper program: the sign-in once per run, the
// person read, the counter sale pre-settled, settled and refunded, the prescription's detail
// lines, the wrapper's failures (a time-out included), the mapping upload's pages, and 华倍's
// one-step settlement and catalogue matching.
#include "ArmyModule.h"
#include "Gbk.h"
#include "HuaBeiModule.h"
#include "InsuranceSwitchboard.h"
#include "InsuredCounterSale.h"
#include "PaymentSplit.h"
#include "RetailSale.h"
#include "SalesTestBase.h"
#include "VendorCommon.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Builds one reply of the wrapper: code "0" is the accepted case, and the tests pass "1" with a
// message for a refusal. Compact JSON matters, because answers.txt holds one answer per line and
// indented output would break it up.
QString wrapped(const QString &data, const char *code = "0", const QString &message = {})
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"retCode", code}, {"retMessage", message}, {"retData", data}}).toJson(QJsonDocument::Compact));
}

} // namespace

// Ground shared by both interfaces: a temporary folder for the wrapper, settings that point to the
// fake program, and helpers that write its answers and read back its requests. A test sets the
// answers, runs an operation and then compares the logged requests and the prompts.
class WrapperTestBase : public SalesTestBase {
protected:
    // The base class goes first, since the settings, the database and the operator used below
    // belong to its environment.
    void prepare() override
    {
        SalesTestBase::prepare();
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("Army");
        QDir(root.path()).mkpath("HuaBei");
        ini().WriteString("YB", "WrapperFolder", root.path());
        ini().WriteString("YB", "WrapperProgram", VM_FAKE_WRAPPER);
        env->dm().GlobalSettings.YBUserId = "H01";
        env->dm().GlobalSettings.YBSecret = "s-1";
        env->dm().GlobalSettings.DEFAULT_KH = "K01";
        env->dm().SessionOperator.Code = "0001";
        env->dm().SessionOperator.Name = "王药师";
        // Ties card C0001 to customer M01; the person read is expected to return M01 through this
        // row.
        db().exec("insert into HY_CARD(CARD,KHBM) values('C0001','M01')");
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王药师','01','T')");
        // A global, so it is reset here to keep a person read in one test out of the next.
        CurrentInsuredPerson = TInsuredPerson{};
    }
    IniFile &ini() { return *env->dm().DefaultIni; }
    // Writes one line per trade, the code and its answer parted by a tab. The file is truncated,
    // so each call replaces the whole set: a test that changes one answer has to pass the others
    // again.
    void answer(const char *folder, const QMap<QString, QString> &answers)
    {
        QFile f(QDir(root.path()).filePath(QString(folder) + "/answers.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            f.write((it.key() + '\t' + it.value() + '\n').toUtf8());
    }
    // The requests the wrapper was given, decoded from GBK.
    QStringList inputs(const char *folder)
    {
        // A file that can't be opened gives an empty list, which reads as no request made. The log
        // has one hex line per request, so a line break inside a request cannot split it.
        QFile f(QDir(root.path()).filePath(QString(folder) + "/inputs.log"));
        QStringList out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << Gbk::decode(QByteArray::fromHex(line));
        return out;
    }
    // The text before the first '^' is the trade code: "2100^H01^0001^SIGN01^" gives "2100".
    QStringList trades(const char *folder)
    {
        QStringList out;
        for (const QString &i : inputs(folder))
            out << i.section('^', 0, 0);
        return out;
    }

    // Lives as long as the fixture, so each test starts with an empty request log.
    QTemporaryDir root;
};

// Fixture for the Army interface: one sellable drug with an insurer code, a standard answer for
// each trade used, and the module created through the switchboard as the program would do it.
class ArmyTest : public WrapperTestBase {
protected:
    // The interface type and the registration must precede CreateInsuranceModule(), which picks
    // the module by them; the closing check stops a test from running without one.
    void prepare() override
    {
        WrapperTestBase::prepare();
        addStock("B1", 20, QDate::currentDate().addYears(1), 2);
        InsuredCounterSale::PrepareAccountSet(db(), true);
        db().exec("update BM_YP set YBBM='YB001',JXBM='01' where BM='Y001'");
        env->dm().GlobalSettings.YBInterfaceType = kArmyInterface;
        answer("Army", standard());
        TFormYB_Army::Register();
        DMForm::CreateInsuranceModule();
        ASSERT_TRUE(module());
    }
    // Modules are freed before their interface is unregistered and before the base takes down the
    // environment they were created in.
    void TearDown() override
    {
        DMForm::FreeInsuranceModules();
        Vendor::Unregister(kArmyInterface);
        SalesTestBase::TearDown();
    }
    // One accepted answer per trade code. SIGN01 from 9100 is the value later requests must carry
    // as their fourth part. AnswerValues takes the number of values and the few that matter by
    // position, and the leading "^^" leaves the first two parts of the answer empty.
    static QMap<QString, QString> standard()
    {
        return {{"9100", wrapped("SIGN01^^")},
                {"2100", wrapped("^^" + AnswerValues(61, {{1, "SB001"}, {4, "张三"}, {5, "男"}, {8, "C0001"}, {12, "650100"}, {22, "兵团一师"},
                                                    {51, "在职"}, {52, "120.5"}}))},
                {"2610", wrapped("^^" + AnswerValues(46, {{12, "3.6"}, {13, "0.6"}, {14, "0.5"}, {34, "98.2"}, {43, "1.8"}}))},
                {"2620", wrapped("^^JS0001|6")},
                {"2430", wrapped("^^OK")},
                {"3300", wrapped("^^OK")},
                {"1300", wrapped("D:\\ml\\20240603.txt")}};
    }
    TFormYB_Army *module() { return static_cast<TFormYB_Army *>(DMForm::InsuranceModuleOf(kArmyInterface)); }
};

// Two reads must log one 9100 and two 2100, which proves that the sign-in is kept between
// operations. The last argument of the read differs, and the first request is checked to end in
// "^1^".
TEST_P(ArmyTest, TheFirstOperationSignsInAndThePersonIsRead)
{
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1)) << prompter().last().toStdString();
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(trades("Army"), QStringList({"9100", "2100", "2100"}));
    const QStringList sent = inputs("Army");
    EXPECT_EQ(RecordInput(sent[0]), "");
    EXPECT_EQ(RecordInput(sent[1]), "");
    EXPECT_TRUE(sent[1].startsWith("2100^H01^0001^SIGN01^")) << sent[1].toStdString();
    EXPECT_TRUE(sent[1].endsWith("^1^"));
    const TInsuredPerson &p = CurrentInsuredPerson;
    EXPECT_EQ(p.PersonCode, "SB001");
    EXPECT_EQ(p.CardNo, "C0001");
    EXPECT_EQ(p.Name, "张三");
    EXPECT_EQ(p.Type, "在职");
    EXPECT_EQ(p.Unit, "兵团一师");
    EXPECT_EQ(p.AreaCode, "650100");
    EXPECT_DOUBLE_EQ(p.Balance, 120.5);
    EXPECT_EQ(customer, "M01");
    EXPECT_EQ(card, "C0001");
}

// Follows one sale through its whole life in a fixed order: card payment, save, commit, refund.
// Each stage relies on what the one before stored in YB_JSXX.
TEST_P(ArmyTest, ACounterSaleIsPreSettledSettledAndRefunded)
{
    InsuredCounterSale counter;
    counter.start("CF1");
    // The card pays the pooled fund's 统筹支出 and the account's share.
    ASSERT_TRUE(counter.payByCard([](PaymentSplit &split) {
        for (int row = 0; row < split.rows().rowCount(); ++row)
            if (split.rows().value(row, "LX").toInt() == 3) {
                // 3.6 from the fund and 1.8 from the account make 5.4; the 0.6 checked below as
                // ZFZF brings the sum to 6.
                EXPECT_DOUBLE_EQ(split.rows().value(row, "SK").toDouble(), 5.4);
            }
    })) << prompter().last().toStdString();
    BillModel *model = counter.model.get();
    ASSERT_TRUE(model->save(true)) << prompter().texts().join('\n').toStdString();
    const QString id = model->billId();
    Db::Row r = db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id});
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 0.6);
    EXPECT_DOUBLE_EQ(r.number("GRZHYE"), 98.2);
    EXPECT_EQ(r.text("PersonCode"), "SB001");
    // The answer is queued before commit(), so that it is there when the settlement asks.
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(counter.retail->commit()) << prompter().texts().join('\n').toStdString();
    r = db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id});
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_EQ(r.text("SettlementNumber"), "JS0001");
    // Four calls for the whole sale: saving and committing neither sign in again nor read the
    // person a second time.
    EXPECT_EQ(trades("Army"), QStringList({"9100", "2100", "2610", "2620"}));

    // The settlement's input differs from the pre-settlement's only in its second field.
    const QStringList sent = inputs("Army");
    // Index 2 is the 2610 request and index 3 the 2620. Field 1 is checked in both and then
    // removed, so that the remaining fields can be compared as a whole.
    QStringList pre = RecordInput(sent[2]).split('|'), settle = RecordInput(sent[3]).split('|');
    EXPECT_EQ(pre.value(1), "");
    EXPECT_EQ(settle.value(1), id);
    pre.removeAt(1);
    settle.removeAt(1);
    EXPECT_EQ(pre, settle);
    EXPECT_EQ(pre.value(0), id);
    EXPECT_EQ(pre.value(3), "J01");
    EXPECT_EQ(pre.value(4), "感冒");
    // Takes everything after the first "|1|"; later occurrences stay in the text. The "$" that
    // opens the block becomes element 0 of the split, which puts the quantity at 12.
    const QString detail = RecordInput(sent[2]).section("|1|", 1);
    EXPECT_TRUE(detail.startsWith("$|1|02|CF1|20240603093000|Y001|YB001|")) << detail.toStdString();
    EXPECT_DOUBLE_EQ(detail.split('|').value(12).toDouble(), 2) << "YL";
    EXPECT_TRUE(detail.contains("|3次/日|王药师|王药师|口服|粒|内科|3|0|王药师|盒|1|0|1|CF1|"));

    // Read again after the commit, because the refund needs the settlement number JS0001 that was
    // stored by it.
    MapRowSet record = MapRowSet::fromRows(db().select("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id}));
    ASSERT_TRUE(module()->Refund(record));
    const QStringList refund = RecordInput(inputs("Army").back()).split('|');
    EXPECT_EQ(refund.value(0), "JS0001");
    EXPECT_EQ(refund.value(1), id);
    EXPECT_EQ(refund.value(3), "王药师");
}

// Two drugs are sold but only Y001 has a line in prescription CF1. The detail of Y002 must keep
// its empty positions, or the later values would move to other fields.
TEST_P(ArmyTest, ASaleLineWithoutItsPrescriptionLineGetsEmptyDetailValues)
{
    MapRowSet header, lines;
    header.appendRow();
    header.setValue(0, "ID", "XS1");
    header.setValue(0, "ID_CFD", "CF1");
    for (const char *drug : {"Y001", "Y002"}) {
        const int row = lines.appendRow();
        lines.setValue(row, "YPBM", drug);
        lines.setValue(row, "SCPH", "B1");
    }
    ASSERT_TRUE(module()->BuildPrescription(header, false, lines));
    // The block begins with '$', so the empty piece before it is skipped and two lines give
    // exactly two entries. Each entry still starts with '|', which keeps the positions equal to
    // those in the sale test.
    const QStringList details = module()->Details.split('$', Qt::SkipEmptyParts);
    ASSERT_EQ(details.size(), 2);
    const QStringList second = details[1].split('|');
    EXPECT_EQ(second.value(12), "") << "YL";
    EXPECT_EQ(second.value(13), "") << "PL";
    EXPECT_EQ(second.value(16), "") << "YF";
    EXPECT_EQ(second.value(19), "") << "TS";
    EXPECT_EQ(second.value(22), "") << "DW";
    EXPECT_DOUBLE_EQ(details[0].split('|').value(12).toDouble(), 2);
    EXPECT_TRUE(module()->Body.endsWith("|1|" + module()->Details)) << "the detail block is the last field";

    // Without a prescription number the build must stop with a message and return false.
    header.setValue(0, "ID_CFD", QVariant());
    EXPECT_FALSE(module()->BuildPrescription(header, false, lines));
    EXPECT_EQ(prompter().last(), "请先选择处方");
}

// Runs the same person read against several kinds of bad answer; each must return false, and the
// last prompt must be the expected one. An empty message means that the failure is expected to
// show no text.
TEST_P(ArmyTest, TheWrappersFailuresAreShownAndFailTheOperation)
{
    const QString folder = QDir(root.path()).filePath("Army");
    const struct {
        const char *how;
        QString answer;
        QString message;
    } cases[] = {
        {"refused", wrapped("", "1", "卡未插入"), "卡未插入"},
        {"no answer file", "@none", "调用医保接口失败，请安装.net Framework3.0或以上版本"},
        {"empty answer file", "", "调用医保接口失败，[" + QDir::toNativeSeparators(QDir(folder).filePath("output.txt")) + "]文件没有内容！"},
        {"too few elements", wrapped("X^Y"), ""},
        {"no end in time", "@sleep", "调用医保接口超时！"},
    };
    // A short limit keeps the "@sleep" case from holding up the test run.
    ini().WriteString("YB", "WrapperTimeout", "1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Starts from the standard set each time, so 2100 is the one answer that differs and the
        // sign-in can succeed.
        QMap<QString, QString> a = standard();
        a.insert("2100", c.answer);
        answer("Army", a);
        // Without the clearing, a case that expects no message would see the prompt of the case
        // before it.
        prompter().clear();
        QString customer, card;
        EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
        EXPECT_EQ(prompter().last(), c.message);
    }
    EXPECT_EQ(trades("Army").count("9100"), 1) << "the sign-in is kept";

    // Names a program that does not exist in the folder; this has to be reported as a missing
    // file, not as a failed call.
    ini().WriteString("YB", "WrapperProgram", QDir(folder).filePath("Pellacin"));
    QString customer, card;
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "[" + QDir::toNativeSeparators(QDir(folder).filePath("Pellacin")) + "]文件不存在！");
}

// The 119 drugs added here and Y001, mapped in prepare(), make 120 rows, sent as 50, 50 and 20.
// Z900 is inactive and Z901 has no insurer code, so neither may be counted.
TEST_P(ArmyTest, TheMappingUploadSendsPagesOfFiftyAndTheDownloadShowsWhereItIs)
{
    for (int i = 0; i < 119; ++i)
        db().exec("insert into BM_YP(BM,MC,YBBM,QY_FLAG) values(?,'药',?,'T')", {QString("Z%1").arg(i, 3, 10, QChar('0')), QString("YB%1").arg(i)});
    db().exec("insert into BM_YP(BM,MC,YBBM,QY_FLAG) values('Z900','停用','YB9','F'),('Z901','未对码','','T')");
    ASSERT_TRUE(module()->UploadCatalogueMapping(QString()));
    EXPECT_EQ(prompter().last(), "目录对照完成！");
    QList<int> rows;
    for (const QString &i : inputs("Army"))
        if (i.startsWith("3300^"))
            rows << int(RecordInput(i).count('$')) + 1;
    EXPECT_EQ(rows, QList<int>({50, 50, 20}));
    // Request 0 is the sign-in, which makes request 1 the first page.
    const QString first = RecordInput(inputs("Army").at(1));
    EXPECT_TRUE(first.startsWith("1|YB001|Y001|阿莫西林胶囊|01|")) << first.toStdString();
    EXPECT_TRUE(first.section('$', 0, 0).endsWith("|a|b|c"));

    ASSERT_TRUE(module()->DownloadCatalogue());
    EXPECT_EQ(prompter().last(), "医保中心目录存放位置：D:\\ml\\20240603.txt");
    EXPECT_EQ(RecordInput(inputs("Army").back()), "1|20200101000000|");
}

// TEST_P bodies do not run until their suite is instantiated.
VM_INSTANTIATE_DB_TEST(ArmyTest);

// Fixture for the HuaBei interface, whose requests are JSON objects. No sign-in is logged here, so
// request 0 is already the operation under test.
class HuaBeiTest : public WrapperTestBase {
protected:
    void prepare() override
    {
        WrapperTestBase::prepare();
        env->dm().GlobalSettings.YBInterfaceType = kHuaBeiInterface;
        TFormYB_HuaBei::Register();
        DMForm::CreateInsuranceModule();
        ASSERT_TRUE(module());
    }
    void TearDown() override
    {
        DMForm::FreeInsuranceModules();
        Vendor::Unregister(kHuaBeiInterface);
        SalesTestBase::TearDown();
    }
    TFormYB_HuaBei *module() { return static_cast<TFormYB_HuaBei *>(DMForm::InsuranceModuleOf(kHuaBeiInterface)); }
    // Nests two envelopes: the wrapper's own code stays "0", while the inner result carries the
    // insurer's verdict. A refusal built here is thus a successful call with a negative answer.
    static QString result(const char *code, const QJsonObject &data = {}, const QString &message = {})
    {
        return wrapped(QString::fromUtf8(QJsonDocument(QJsonObject{{"result", code}, {"returnMsg", message}, {"data", data}}).toJson(QJsonDocument::Compact)));
    }
    // Parses the request at index i; the log grows through the whole test, so indexes count from
    // its start.
    QJsonObject sent(int i) { return QJsonDocument::fromJson(inputs("HuaBei").at(i).toUtf8()).object(); }
};

// One request both calculates and settles. Codes "01" and "03" must be accepted alike, and "02"
// must fail with the returned message.
TEST_P(HuaBeiTest, TheSaleSettlesInOneStepAndARefusalShowsItsReason)
{
    MapRowSet header, lines;
    header.appendRow();
    header.setValue(0, "ID", "XS1");
    header.setValue(0, "ZJE", "6");
    header.setValue(0, "RQ", QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    lines.appendRow();
    lines.setValue(0, "ID", "XS1");
    lines.setValue(0, "NB", 1);
    lines.setValue(0, "YPBM", "Y001");
    lines.setValue(0, "DJ", "3");
    lines.setValue(0, "SL", "2");
    QString customer, card;
    // Succeeds without a wrapper call: the first logged request, checked below, is the settlement.
    EXPECT_TRUE(DMForm::ReadInsuredPerson(customer, card, 2)) << "the read is the settlement's";
    for (const char *code : {"01", "03"}) {
        // 1.5 in cash and 4.5 from insurance add up to the bill's 6, two pieces at 3 each.
        answer("HuaBei", {{"01", result(code, {{"totalCash", "1.5"}, {"totalInsurance", "4.5"}})}});
        TPreSettlementResult r;
        ASSERT_TRUE(module()->PreSettle(header, lines, r)) << code;
        EXPECT_DOUBLE_EQ(r.ZFZF, 1.5);
        EXPECT_DOUBLE_EQ(r.GRZF, 4.5);
    }
    const QJsonObject envelope = sent(0);
    EXPECT_EQ(envelope.value("secret").toString(), "s-1");
    EXPECT_EQ(envelope.value("version").toString(), "01");
    EXPECT_EQ(envelope.value("type").toString(), "01");
    const QJsonObject data = envelope.value("data").toObject();
    EXPECT_EQ(data.value("no").toString(), "XS1");
    // The line's identifier joins the bill and line numbers: XS1 and 1 give "XS1-1".
    EXPECT_EQ(data.value("detail").toArray().at(0).toObject().value("detailId").toString(), "XS1-1");

    answer("HuaBei", {{"01", result("02", {}, "余额不足")}});
    TPreSettlementResult r;
    EXPECT_FALSE(module()->PreSettle(header, lines, r));
    EXPECT_EQ(prompter().last(), "余额不足");
}

// One request is sent per drug, and the first refusal must end the run.
TEST_P(HuaBeiTest, TheCatalogueIsMatchedDrugByDrugUntilARefusal)
{
    // Sorted by BM, so Y001 is request 0 and Y002 is request 1.
    MapRowSet drugs = MapRowSet::fromRows(db().select("select * from BM_YP order by BM"));
    answer("HuaBei", {{"02", result("01")}});
    ASSERT_TRUE(DMForm::UploadDrugCatalogue(drugs));
    EXPECT_EQ(prompter().last(), "匹配成功");
    EXPECT_EQ(inputs("HuaBei").size(), 2);
    EXPECT_EQ(sent(1).value("data").toObject().value("drugId").toString(), "Y002");

    answer("HuaBei", {{"02", result("02", {}, "药品未上市")}});
    prompter().clear();
    DMForm::UploadDrugCatalogue(drugs);
    EXPECT_EQ(prompter().texts(), QStringList({"药品未上市"}));
    // The two earlier requests are still in the log, so a total of 3 shows that the second run
    // stopped after its first drug.
    EXPECT_EQ(inputs("HuaBei").size(), 3);
}

VM_INSTANTIATE_DB_TEST(HuaBeiTest);
