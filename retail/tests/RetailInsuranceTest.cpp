// The counter's commit settling with the national platform through the fake bridge: the
// settlement is part of the commit and fills the insurance record; a refused settlement and a
// commit that fails after the settlement are both reversed at the platform and leave the bill held.
// A held sale settles only with its own pre-settlement; the return undoes the settlement, signing
// in first when the run has not.
#include "NationTestBase.h"

#include "CounterScripts.h"

#include "RetailReturn.h"
#include "RetailSale.h"
#include "SettlementSplit.h"

#include <QJsonArray>
#include <QJsonObject>

class RetailInsuranceTest : public NationTestBase {
protected:
    void prepare() override
    {
        NationTestBase::prepare();
        env->dm().GlobalSettings.DEFAULT_KH = "K01";
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王药师','01','T')");
        scriptDialog();
    }

    // A counter sale of two Y001 at 3 on prescription CF0001, paid through the split with the
    // insurance card; `failingCoupon` makes the write-off of a WeChat coupon fail after the settlement.
    bool commitSale(bool failingCoupon = false)
    {
        startSale(failingCoupon);
        // The pooled fund's share is owed by the insurer: the sale is committed with it unsettled.
        prompter().answer(PromptButton::Yes);
        return retail->commit();
    }
    // The counter on a new sale of two Y001 at 3 on prescription CF0001; its split pays with the
    // insurance card unless `insurancePaid` says the sale carries its pre-settlement already.
    void startSale(bool failingCoupon = false)
    {
        model = std::make_unique<BillModel>(RetailSale::Kind());
        RetailSale::Services services;
        services.takePayment = [this, failingCoupon](RetailSale &r) {
            PaymentSplit split(r.model(), VoucherOptions{});
            split.open();
            if (!insurancePaid && !split.payWithInsurance())
                return false;
            if (!split.confirm())
                return false;
            if (failingCoupon) {
                BillRowSet &rows = r.model().settlements();
                const int row = rows.appendRow();
                rows.setValue(row, "LX", 4);
                rows.setValue(row, "JSJE", 0.01);
                rows.setValue(row, "HM", "WX-COUPON-1");
            }
            return true;
        };
        services.consumeCoupon = [](const QString &) { return false; };
        retail = new RetailSale(*model, {}, std::move(services));
        EXPECT_TRUE(retail->newBill());
        model->header().edit(0, "JSFSBM", "09");
        EXPECT_TRUE(retail->sale().lookupDrug("Y001", SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
        model->lines().edit(model->lines().currentRow(), "XS", "2");
        model->lines().edit(model->lines().currentRow(), "DJ", "3");
        model->header().setValue(0, "ID_CFD", "CF0001");
        id = model->billId();
    }
    // A counter return of the whole sale `sale`, refunded by the sale's methods.
    bool commitReturn(const QString &sale) { return CounterScripts::CommitReturn(returnModel, sale, returnId); }
    Db::Row record() { return db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id}); }
    QString state() { return db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(); }
    QStringList lastTrades(int n) { return bridge->trades().mid(bridge->trades().size() - n); }

    RetailSale *retail = nullptr;
    QString id;
    bool insurancePaid = false;
    std::unique_ptr<BillModel> returnModel;
    QString returnId;
};

TEST_P(RetailInsuranceTest, TheCommitSettlesTheSaleAndKeepsThePlatformsNumbers)
{
    ASSERT_TRUE(commitSale()) << prompter().last().toStdString();
    EXPECT_EQ(state(), "T");
    const Db::Row r = record();
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_TRUE(r.text("VisitNumber").startsWith("MD"));
    EXPECT_TRUE(r.text("SettlementNumber").startsWith("ST"));
    EXPECT_TRUE(r.text("BusinessSequence").startsWith("MS"));
    EXPECT_FALSE(r.isNull("SettlementDate"));
    EXPECT_EQ(lastTrades(1), QStringList({"2102"}));
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 38);
}

TEST_P(RetailInsuranceTest, AFailedSettlementOrAFailedCommitAfterItIsReversedAndTheBillStaysHeld)
{
    struct Case {
        const char *what;
        const char *failingTrade;
        bool failingCoupon;
    } cases[] = {
        {"the platform refuses the settlement", "2102", false},
        {"the commit fails after the settlement", nullptr, true},
    };
    for (const Case &c : cases) {
        bridge->clearFailures();
        if (c.failingTrade)
            bridge->failTrade(c.failingTrade, "结算超时");
        const double before = stock("Y001", "B1").number("KCSL");
        EXPECT_FALSE(commitSale(c.failingCoupon)) << c.what;
        EXPECT_EQ(state(), "F") << c.what;
        EXPECT_EQ(record().text("Status"), "0") << c.what;
        EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), before) << c.what;
        ASSERT_EQ(lastTrades(2), QStringList({"2102", "2601"})) << c.what;
        const QJsonObject reversal = bridge->last("2601").envelope.value("input").toObject().value("data").toObject();
        EXPECT_EQ(reversal.value("omsgid").toString(), bridge->last("2102").envelope.value("msgid").toString()) << c.what;
        EXPECT_EQ(reversal.value("oinfno").toString(), "2102") << c.what;
    }
}

TEST_P(RetailInsuranceTest, AReversalThatFailsAfterAFailedCommitIsLoggedAndTold)
{
    bridge->failTrade("2601", "原交易不存在");
    EXPECT_FALSE(commitSale(true));
    EXPECT_EQ(state(), "F");
    EXPECT_TRUE(prompter().last().contains("未能冲正")) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG where CONTENT like ?", {"%未能冲正%"}).toInt(), 1);
}

TEST_P(RetailInsuranceTest, AHeldSaleResumedAfterAnotherInsuredSaleIsRefusedUntilPreSettledAgain)
{
    startSale();
    const QString held = id;
    {
        PaymentSplit split(*model, VoucherOptions{});
        split.open();
        ASSERT_TRUE(split.payWithInsurance()) << prompter().last().toStdString();
        ASSERT_TRUE(split.confirm());
    }
    ASSERT_TRUE(retail->hold()) << prompter().last().toStdString();
    ASSERT_TRUE(commitSale()) << prompter().last().toStdString();
    const int settlements = bridge->trades().count("2102");

    // The held sale comes back with its pre-settled record; the cashier takes the payment as it stands.
    insurancePaid = true;
    startSale();
    ASSERT_TRUE(model->openNumber(held));
    id = held;
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(retail->commit());
    EXPECT_TRUE(prompter().texts().join('\n').contains("本单的医保预结算已失效")) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(bridge->trades().count("2102"), settlements) << "nothing is settled with the other sale's person";
    EXPECT_FALSE(bridge->trades().mid(bridge->trades().size() - 1).contains("2601")) << "nothing went out, nothing to reverse";
    EXPECT_EQ(state(), "F");
    EXPECT_EQ(record().text("Status"), "0");

    // Pre-settled again, it settles with its own pre-settlement.
    insurancePaid = false;
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(retail->commit()) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(db().scalar("select Status from YB_JSXX where DJLX='XSD' and DJID=?", {held}).toString(), "1");
    const QJsonObject sent = bridge->last("2102").envelope.value("input").toObject();
    EXPECT_EQ(sent.value("drugdetail").toArray().at(0).toObject().value("medins_list_codg").toString(), "Y001");
}

TEST_P(RetailInsuranceTest, AReturnAfterARestartSignsInFirstAndUndoesTheSettlement)
{
    ASSERT_TRUE(commitSale()) << prompter().last().toStdString();
    const Db::Row sale = record();
    // The program starts again: no sign-in and no card read in this run.
    DMForm::FreeInsuranceModules();
    DMForm::CreateInsuranceModule();
    ASSERT_TRUE(module());
    bridge->clearRequests();

    bridge->failTrade("2103", "已对账");
    EXPECT_FALSE(commitReturn(id));
    EXPECT_TRUE(prompter().texts().contains("撤销结算失败,原因：已对账"));
    EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {returnId}).toString(), "F") << "a refused undo keeps the return unaudited";
    EXPECT_EQ(db().scalar("select Status from YB_JSXX where DJLX='XTD' and DJID=?", {returnId}).toString(), "0");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 38);
    ASSERT_EQ(bridge->trades(), QStringList({"9001", "2103"})) << "the first undo of the run signs in first";
    const QString signNo = bridge->last("2103").envelope.value("sign_no").toString();
    EXPECT_TRUE(signNo.startsWith("SN")) << signNo.toStdString();

    bridge->clearFailures();
    bridge->clearRequests();
    ASSERT_TRUE(commitReturn(id)) << prompter().texts().join('\n').toStdString();
    ASSERT_EQ(bridge->trades(), QStringList({"2103"})) << "the sign-in is held for the run";
    EXPECT_EQ(bridge->last("2103").envelope.value("sign_no").toString(), signNo);
    const QJsonObject data = bridge->last("2103").envelope.value("input").toObject().value("data").toObject();
    EXPECT_EQ(data.value("psn_no").toString(), sale.text("PersonCode"));
    EXPECT_EQ(data.value("setl_id").toString(), sale.text("SettlementNumber"));
    EXPECT_EQ(data.value("mdtrt_id").toString(), sale.text("VisitNumber"));
    const Db::Row refund = db().first("select * from YB_JSXX where DJLX='XTD' and DJID=?", {returnId});
    EXPECT_EQ(refund.text("Status"), "1");
    EXPECT_FALSE(refund.isNull("SettlementDate"));
    EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {returnId}).toString(), "T");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 40);
}

TEST_P(RetailInsuranceTest, ChangingTheCustomerOfASaleForgetsTheInsuredPerson)
{
    startSale();
    CurrentInsuredPerson.PersonCode = "61000000000000001234";
    ASSERT_TRUE(retail->sale().applyCustomer("K01", false));
    EXPECT_TRUE(CurrentInsuredPerson.PersonCode.isEmpty());
}

VM_INSTANTIATE_DB_TEST(RetailInsuranceTest);
