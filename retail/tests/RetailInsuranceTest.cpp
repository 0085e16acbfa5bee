// The counter's commit settling with the national platform through the fake bridge: the
// settlement is part of the commit and fills the insurance record; a refused settlement and a
// commit that fails after the settlement are both reversed at the platform and leave the bill held.
#include "NationTestBase.h"

#include "RetailSale.h"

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
        model = std::make_unique<BillModel>(RetailSale::Kind());
        RetailSale::Services services;
        services.takePayment = [failingCoupon](RetailSale &r) {
            PaymentSplit split(r.model(), VoucherOptions{});
            split.open();
            if (!split.payWithInsurance())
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
        // The pooled fund's share is owed by the insurer: the sale is committed with it unsettled.
        prompter().answer(PromptButton::Yes);
        return retail->commit();
    }
    Db::Row record() { return db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id}); }
    QString state() { return db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(); }
    QStringList lastTrades(int n) { return bridge->trades().mid(bridge->trades().size() - n); }

    RetailSale *retail = nullptr;
    QString id;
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

VM_INSTANTIATE_DB_TEST(RetailInsuranceTest);
