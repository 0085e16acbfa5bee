// A counter sale settled with the national platform through the fake bridge: the payment split's
// pre-settlement fills the insurance record and the insurer's share, the counter's commit settles
// and stores the platform's ids, refusals show the platform's reason, and a settlement whose
// record could not be written is reversed at the platform (and logged when the reversal fails
// too). The return's undo is the counter's (RetailInsuranceTest).
#include "NationTestBase.h"

#include "CounterScripts.h"

#include "Database.h"
#include "RetailSale.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Returns the first line with the given LX, or -1 when there is none. Callers that pass the result
// straight to value() rely on the line being there.
int rowOfType(BillRowSet &r, int type)
{
    for (int i = 0; i < r.rowCount(); ++i)
        if (r.value(i, "LX").toInt() == type)
            return i;
    return -1;
}

} // namespace

// Takes a counter sale through pre-settlement, save and commit, and compares what the bridge
// received with what the database kept. preSettleAndSave must come before commit, because the
// commit settles the record that the save wrote with status 0. Failures are set up between the
// two, so the pre-settlement still succeeds and just the step under test breaks.
class NationSettlementTest : public NationTestBase {
protected:
    void prepare() override
    {
        NationTestBase::prepare();
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王药师','01','T')");
    }
    // Sales are made at the counter; its payment is the split that preSettleAndSave has run.
    void makeBill() override
    {
        model = std::make_unique<BillModel>(RetailSale::Kind());
        RetailSale::Services services;
        // The payment step of the commit is replaced by a plain yes, since the split has already
        // been confirmed by then.
        services.takePayment = [](RetailSale &) { return true; };
        retail = new RetailSale(*model, {}, std::move(services));
    }
    // The split of the current sale, pre-settled at the platform, confirmed and saved.
    void preSettleAndSave()
    {
        // Pre-settle, confirm, save: the bill must be saved last so that the insurance row goes
        // with it, and the id is read after that. A failed ASSERT here leaves just this helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        PaymentSplit split(*model);
        split.open();
        ASSERT_TRUE(split.payWithInsurance()) << prompter().last().toStdString();
        ASSERT_TRUE(split.confirm()) << prompter().last().toStdString();
        ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
        saleId = model->billId();
    }
    // Queries anew at each call, so a row fetched before the commit does not show the settled
    // values and has to be fetched again.
    Db::Row record() { return db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {saleId}); }
    // The counter's commit ("落单") of the saved sale; the pooled fund's share is owed by the
    // insurer, so the cashier commits it unsettled.
    bool commit()
    {
        // The answer has to be queued before the commit, which asks its question while it runs.
        prompter().answer(PromptButton::Yes);
        return retail->commit();
    }
    // Makes writing a settled insurance record fail, as a full disk would.
    void failSettledRecordWrite() { CounterScripts::FailSettledRecordWrite(db(), GetParam()); }

    RetailSale *retail = nullptr;
    QString saleId;
};

TEST_P(NationSettlementTest, ASaleIsPreSettledAndSettledWithThePlatformsAmountsAndIds)
{
    scriptDialog();
    sale(2);
    ASSERT_NO_FATAL_FAILURE(preSettleAndSave());

    // The split: the insurer's share is the personal account, the cash line the person's cash.
    BillRowSet &rows = model->settlements();
    const int card = rowOfType(rows, 3), cash = rowOfType(rows, 0);
    ASSERT_GE(card, 0);
    ASSERT_GE(cash, 0);
    // The bill is 2 × 3 = 6: the pooled fund bears 3.6, the account 1.8 and cash 0.6. The card
    // line carries the account's 1.8 alone, and the fund's 3.6 is found in the record.
    EXPECT_DOUBLE_EQ(rows.value(card, "SK").toDouble(), 1.8);
    EXPECT_DOUBLE_EQ(rows.value(cash, "SK").toDouble(), 0.6);

    Db::Row r = record();
    ASSERT_TRUE(r.has("DJID")) << "the record is saved with the sale";
    EXPECT_EQ(r.text("Status"), "0");
    EXPECT_EQ(r.text("PersonCode"), "61000000000000001234");
    EXPECT_EQ(r.text("PersonName"), "张三");
    EXPECT_EQ(r.text("InsuranceType"), "310");
    EXPECT_EQ(r.text("CertificateType"), "02");
    EXPECT_EQ(r.text("CertificateNo"), "612345199001011234");
    EXPECT_EQ(r.text("SettlementType"), "1");
    EXPECT_EQ(r.text("PayType"), "41");
    EXPECT_DOUBLE_EQ(r.number("TCZF"), 3.6);
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 0.6);
    EXPECT_DOUBLE_EQ(r.number("HJ"), 6);
    // The platform's answer is kept as JSON beside the split amounts, with its own spelling
    // "3.60".
    const QJsonObject kept = QJsonDocument::fromJson(r.text("SettlementData").toUtf8()).object();
    EXPECT_EQ(kept.value("setlinfo").toObject().value("fund_pay_sumamt").toString(), "3.60");

    // What the pre-settlement sent.
    const QJsonObject in = bridge->last("2101").envelope.value("input").toObject();
    const QJsonObject drug = in.value("druginfo").toObject();
    EXPECT_EQ(drug.value("psn_no").toString(), "61000000000000001234");
    EXPECT_EQ(drug.value("mdtrt_cert_type").toString(), "02");
    // Amounts are sent as text without trailing zeros, so 6.00 goes out as "6".
    EXPECT_EQ(drug.value("medfee_sumamt").toString(), "6");
    EXPECT_EQ(drug.value("insutype").toString(), "310");
    EXPECT_EQ(drug.value("med_type").toString(), "41");
    EXPECT_EQ(drug.value("acct_used_flag").toString(), "1");
    EXPECT_EQ(drug.value("dise_codg").toString(), "");
    EXPECT_EQ(drug.value("dise_name").toString(), "");
    // The trailing blank belongs to the expected value; trimming it would break this check.
    EXPECT_TRUE(drug.value("begntime").toString().endsWith(" "));
    const QJsonArray details = in.value("drugdetail").toArray();
    ASSERT_EQ(details.size(), 1);
    const QJsonObject line = details[0].toObject();
    EXPECT_EQ(line.value("rxno").toString(), "CF0001");
    EXPECT_EQ(line.value("med_list_codg").toString(), "XJ01CRA040A001");
    EXPECT_EQ(line.value("medins_list_codg").toString(), "Y001");
    EXPECT_EQ(line.value("cnt").toString(), "2");
    EXPECT_EQ(line.value("pric").toString(), "3");
    EXPECT_EQ(line.value("det_item_fee_sumamt").toString(), "6");
    EXPECT_EQ(line.value("bilg_dr_codg").toString(), "D610100001");
    EXPECT_EQ(line.value("bilg_dr_name").toString(), "刘医生");
    // The field holds the word null as text. A real JSON null would come back from toString() as
    // an empty string.
    EXPECT_EQ(line.value("tcmdrug_used_way").toString(), "null");

    ASSERT_TRUE(commit()) << prompter().last().toStdString();
    r = record();
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_TRUE(r.text("VisitNumber").startsWith("MD"));
    EXPECT_TRUE(r.text("SettlementNumber").startsWith("ST"));
    EXPECT_TRUE(r.text("BusinessSequence").startsWith("MS"));
    EXPECT_FALSE(r.isNull("SettlementDate"));
    // The complete list in order: the commit adds 2102 and nothing else, so the person is not read
    // again and no reversal is sent.
    EXPECT_EQ(bridge->trades(), QStringList({"9001", "1101", "5301", "2101", "2102"}));
    EXPECT_EQ(bridge->last("2102").envelope.value("input").toObject().value("druginfo").toObject().value("psn_no").toString(),
              "61000000000000001234") << "the commit settles with the person of the pre-settlement";
}

TEST_P(NationSettlementTest, ARefusedPreSettlementShowsThePlatformsReasonAndChangesNothing)
{
    scriptDialog();
    sale(2);
    bridge->failTrade("2101", "参保人待遇暂停");
    PaymentSplit split(*model);
    split.open();
    EXPECT_FALSE(split.payWithInsurance());
    EXPECT_EQ(prompter().last(), "预结算失败,原因：参保人待遇暂停");
    // The card line exists from the opening of the split and must still be at 0 after the refusal.
    EXPECT_DOUBLE_EQ(model->settlements().value(rowOfType(model->settlements(), 3), "SK").toDouble(), 0);
    EXPECT_EQ(model->insurance().rowCount(), 0);
}

TEST_P(NationSettlementTest, ARefusedSettlementRollsBackAndSendsTheReversalOfItsMessage)
{
    scriptDialog();
    sale(2);
    ASSERT_NO_FATAL_FAILURE(preSettleAndSave());
    // Set after the pre-settlement has passed, so that the commit is what meets the refusal.
    bridge->failTrade("2102", "结算超时");
    EXPECT_FALSE(commit());
    EXPECT_EQ(prompter().texts().filter("结算失败,原因：结算超时").size(), 1);
    EXPECT_EQ(prompter().texts().filter("落单失败！").size(), 0) << "the platform's reason is the only message";
    EXPECT_EQ(record().text("Status"), "0");
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {saleId}).toString(), "F");
    // Even a refused settlement is followed by a reversal, so the platform keeps no settlement
    // that the counter does not have.
    ASSERT_EQ(bridge->trades().mid(bridge->trades().size() - 2), QStringList({"2102", "2601"}));
    const QJsonObject reversal = bridge->last("2601").envelope.value("input").toObject().value("data").toObject();
    // The reversal names the request it cancels by that request's message id and trade code, so
    // the id of the 2102 message has to be kept until the commit is over.
    EXPECT_EQ(reversal.value("omsgid").toString(), bridge->last("2102").envelope.value("msgid").toString());
    EXPECT_EQ(reversal.value("oinfno").toString(), "2102");
    EXPECT_EQ(reversal.value("psn_no").toString(), "61000000000000001234");
}

TEST_P(NationSettlementTest, ALocalSaveThatFailsAfterTheSettlementReversesItAtThePlatform)
{
    scriptDialog();
    sale(2);
    ASSERT_NO_FATAL_FAILURE(preSettleAndSave());
    // Has to follow the save: the record is first written unsettled, and the write that must fail
    // is the later one with the settled state.
    failSettledRecordWrite();
    EXPECT_FALSE(commit());
    EXPECT_TRUE(prompter().texts().filter("落单失败！").size() == 1 && prompter().texts().join('|').contains("磁盘已满"))
        << prompter().texts().join('|').toStdString();
    EXPECT_EQ(record().text("Status"), "0") << "nothing of the failed commit stays";
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {saleId}).toString(), "F");
    // Here the platform had accepted the settlement, so a local rollback alone would leave the two
    // sides apart; the reversal brings them together.
    ASSERT_EQ(bridge->trades().mid(bridge->trades().size() - 2), QStringList({"2102", "2601"}));
    EXPECT_EQ(bridge->last("2601").envelope.value("input").toObject().value("data").toObject().value("omsgid").toString(),
              bridge->last("2102").envelope.value("msgid").toString());
    // A reversal that succeeded leaves nothing to clear by hand, so no log entry is written.
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG where CONTENT like ?", {"%未能冲正%"}).toInt(), 0);
}

TEST_P(NationSettlementTest, AReversalThatFailsTooIsLoggedAndToldToTheOperator)
{
    scriptDialog();
    sale(2);
    ASSERT_NO_FATAL_FAILURE(preSettleAndSave());
    // Both ways out are blocked: the record cannot be written and the platform refuses to take the
    // settlement back.
    bridge->failTrade("2601", "原交易不存在");
    failSettledRecordWrite();
    EXPECT_FALSE(commit());
    EXPECT_TRUE(prompter().texts().contains("冲正失败,原因：原交易不存在"));
    // This warning must come last, after the reason for the failed reversal, so it is what the
    // operator is left with.
    EXPECT_TRUE(prompter().last().contains("未能冲正")) << prompter().last().toStdString();
    EXPECT_TRUE(prompter().last().contains("[ST")) << "the operator learns which settlement to clear";
    // The entry has to outlive the rollback of the commit, as it is the lasting trace of a
    // settlement that still stands at the platform.
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG where CONTENT like ?", {"%未能冲正%"}).toInt(), 1);
}

TEST_P(NationSettlementTest, InLanzhouTheCardPasswordIsVerifiedBeforeTheSettlement)
{
    // The district decides whether the password step runs, so it is set before the sale begins.
    env->dm().GlobalSettings.YBDistrict = "兰州";
    scriptDialog();
    sale(2);
    ASSERT_NO_FATAL_FAILURE(preSettleAndSave());
    failCard("VerifyYBPZPass");
    EXPECT_FALSE(commit());
    EXPECT_EQ(prompter().last(), "密码错误");
    // A wrong password ends the commit before 2102 is sent, so there is nothing to reverse.
    EXPECT_FALSE(bridge->trades().contains("2102"));
    EXPECT_TRUE(cardLog().contains("VerifyYBPZPass(H61010000001,612345199001011234,610100)")) << cardLog().toStdString();
}

TEST_P(NationSettlementTest, TheSettlementInputNeedsAPrescriptionAndLinesAndTakesTheChoices)
{
    // The dialog is scripted without the use of the personal account, which must show up below as
    // acct_used_flag "0".
    scriptDialog(false);
    sale(2, "");
    PaymentSplit split(*model);
    split.open();
    EXPECT_FALSE(split.payWithInsurance());
    EXPECT_EQ(prompter().last(), "请先选择处方");
    // The missing prescription is noticed before anything is sent to the platform.
    EXPECT_FALSE(bridge->trades().contains("2101"));

    // The same split is tried again once the header names a prescription, so the first refusal
    // must not have spoiled it.
    model->header().setValue(0, "ID_CFD", "CF0002");
    ASSERT_TRUE(split.payWithInsurance()) << prompter().last().toStdString();
    EXPECT_EQ(bridge->last("2101").envelope.value("input").toObject().value("druginfo").toObject().value("acct_used_flag").toString(), "0");
    EXPECT_DOUBLE_EQ(model->settlements().value(rowOfType(model->settlements(), 3), "SK").toDouble(), 0)
        << "without the personal account the insurer's share is 0";

    model->lines().removeRow(0);
    // The service works on the bill handed to it, so the bill without lines is handed over again
    // before the input is built.
    service().SetBill(model->header(), model->lines());
    EXPECT_FALSE(service().BuildSettlementInput());
    EXPECT_EQ(prompter().last(), "请先输入药品信息");
}

TEST_P(NationSettlementTest, TheBillHandedOverTellsWhetherTheSaleChanged)
{
    sale(1);
    DMForm::HandBillToInsurance(model->header(), model->lines());
    // The first handover counts as a change, and the same bill handed over again does not. After
    // the id becomes XS-OTHER the flag is set again, which shows that the comparison looks at the
    // bill and does not just count calls.
    EXPECT_TRUE(service().BillChanged);
    service().SetBill(model->header(), model->lines());
    EXPECT_FALSE(service().BillChanged);
    sale(1);
    model->header().setValue(0, "ID", "XS-OTHER");
    service().SetBill(model->header(), model->lines());
    EXPECT_TRUE(service().BillChanged);
}

TEST_P(NationSettlementTest, AReadPersonFindsTheMemberOfTheCardOrTheWalkInCustomer)
{
    scriptDialog();
    // The customer to fall back on when no member owns the card.
    env->dm().GlobalSettings.DEFAULT_KH = "K01";
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_EQ(customer, "K01");
    EXPECT_EQ(card, "");
    // The member is found by the certificate number that was read, so this row uses the number of
    // the scripted person. The second read then gives M01 and the card instead of K01 and an empty
    // card.
    db().exec("insert into HY_CARD(CARD,KHBM) values('612345199001011234','M01')");
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_EQ(customer, "M01");
    EXPECT_EQ(card, "612345199001011234");
}

TEST_P(NationSettlementTest, TheEntitlementCheckNeedsACategoryAndNamesTheFundTypes)
{
    // The check asks about the person last read, so one has to be read first.
    ASSERT_TRUE(service().ReadPerson(2));
    EXPECT_FALSE(service().CheckEntitlement("310", ""));
    EXPECT_FALSE(prompter().empty());
    // An empty category is refused locally with a message, before trade 2001.
    EXPECT_FALSE(bridge->trades().contains("2001"));
    const auto rows = service().CheckEntitlement("310", "41");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).checkType, "基金项检查");
    // The platform's codes are turned into readable names here, both for the fund and for yes or
    // no.
    EXPECT_EQ(rows->at(0).fundType, "职工基本医疗保险统筹基金");
    EXPECT_EQ(rows->at(0).enjoyed, "是");
    EXPECT_EQ(rows->at(1).checkType, "其他检查");
    EXPECT_EQ(rows->at(1).enjoyed, "否");
    const QJsonObject data = bridge->last("2001").envelope.value("input").toObject().value("data").toObject();
    EXPECT_EQ(data.value("med_type").toString(), "41");
    EXPECT_EQ(data.value("fixmedins_code").toString(), "H61010000001");
    EXPECT_EQ(data.value("begntime").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_P(NationSettlementTest, TheBridgeIsStartedOnlyWhenItsAddressDoesNotAnswer)
{
    // Records the command line instead of starting a process, and reports success so that
    // StartBridge carries on as if the program ran.
    class Runner : public ProgramRunner {
    public:
        bool startDetached(const QString &program, const QStringList &arguments) override
        {
            started << program + " " + arguments.join(' ');
            return true;
        }
        int runAndWait(const QString &, const QStringList &) override { return 0; }
        QStringList started;
    };
    auto runner = std::make_shared<Runner>();
    env->dm().setRunner(runner);
    // An empty file is enough: StartBridge needs the program to exist, and the runner above never
    // executes it.
    const QString program = env->dm().programPath("Ostravane/Ostravane");
    QDir().mkpath(QFileInfo(program).path());
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // False means that nothing was started, which is also the right result when the bridge is
    // already running.
    EXPECT_FALSE(TYB_Nation::StartBridge()) << "the fake bridge answers";
    // Nothing is expected to listen on this port, so the address does not answer and the program
    // has to be started.
    env->dm().GlobalSettings.YBServiceAddress = "http://127.0.0.1:1";
    EXPECT_TRUE(TYB_Nation::StartBridge());
    ASSERT_EQ(runner->started.size(), 1);
    // Without a BridgeArguments setting the program gets "-s".
    EXPECT_EQ(runner->started.front(), program + " -s");
    ini().WriteString("YB", "BridgeArguments", "--serve \"a b\"");
    EXPECT_TRUE(TYB_Nation::StartBridge());
    // The quotes keep "a b" together as one argument and are removed in doing so. The runner joins
    // the arguments with blanks, so the recorded line shows them without quotes.
    EXPECT_EQ(runner->started.back(), program + " --serve a b");
    // With the program gone the result is false again, and no prompt may appear.
    QFile::remove(program);
    EXPECT_FALSE(TYB_Nation::StartBridge()) << "a missing program is silent";
    EXPECT_TRUE(prompter().empty());
}

VM_INSTANTIATE_DB_TEST(NationSettlementTest);
