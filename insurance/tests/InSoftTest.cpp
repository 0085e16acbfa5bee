// The 浙大网新 interface against its simulator plug-in: the "$$"-framed messages of the card read
// and the pre-settlement, the settlement in the counter's commit with its confirmation ("0"
// committed, "-1" rolled back), the refund of a return, the disease asked for a special disease,
// and refusals (a failed call and a refused status) that show the vendor's text and post nothing.
#include "VendorFixtures.h"

// Runs whole sales and returns against the simulator and judges them by three traces: the journal
// of trade codes, the text of a request, and the saved insurance record. A sale passes 22, 29, 30
// and 49 in that order, and a return adds 31. The settlement number ties the steps together: the
// answer to 30 gives it, the record keeps it, and 49 and 31 send it back. Special answers are
// switched on by environment variables, which belong to the whole process and so are removed again
// before the next test.
class InSoftTest : public InSoftFixture {
protected:
    void registerModule() override
    {
        setTradeSettings();
        TFormYB_InSoft::Register();
    }
};

TEST_P(InSoftTest, ASaleIsPreSettledSettledAndConfirmedOnceCommitted)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(journal(), QStringList({"init", "22", "29", "30", "49"}));
    EXPECT_EQ(request("22"), "$$1~~1~1~10$$");
    const QString day = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_TRUE(request("29").startsWith("$$1~ZD0001~1~1~11~" + saleId + "~" + day + "~0000001~~病因待查~~"))
        << request("29").toStdString();
    EXPECT_TRUE(request("29").contains("~1~" + saleId + "%%")) << "the bill group follows the top-level fields";
    EXPECT_TRUE(request("29").contains("%%1%%X01%%阿莫西林胶囊(医保)%%")) << request("29").toStdString();
    EXPECT_EQ(request("30"), request("29")) << "the settlement sends the pre-settlement's document again";

    // The card share and the cash share must add up to the bill: 4.8 + 1.2 = 6.
    EXPECT_DOUBLE_EQ(settled(3), 4.8);
    EXPECT_DOUBLE_EQ(settled(0), 1.2);
    const Db::Row r = saleRecord();
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_EQ(r.text("PersonCode"), "330200001");
    EXPECT_EQ(r.text("PersonNumber"), "ZD0001");
    EXPECT_EQ(r.text("VisitNumber"), saleId) << "the visit is the bill";
    EXPECT_TRUE(r.text("SettlementNumber").startsWith("ZD-JS"));
    // The number is taken from the saved record, so this also proves that the settlement confirmed
    // is the one that was stored. The "0" near the end stands for a committed bill.
    EXPECT_EQ(request("49"), "$$1~ZD0001~1~1~30~" + r.text("SettlementNumber") + "~0~$$");
}

TEST_P(InSoftTest, ACommitThatFailsAfterTheSettlementConfirmsItWithMinusOne)
{
    failSettledRecordWrite();
    EXPECT_FALSE(commitSale());
    EXPECT_NE(saleState(), "T");
    // Just the tail of the journal counts: of five trades, mid(3) leaves the settlement and the
    // confirmation that must follow it.
    ASSERT_EQ(journal().mid(journal().size() - 2), QStringList({"30", "49"}));
    EXPECT_TRUE(request("49").contains("~-1~")) << request("49").toStdString();
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG where CONTENT like ?", {"%未能冲正%"}).toInt(), 0)
        << "the confirmation is this vendor's way back";
}

TEST_P(InSoftTest, AReturnIsRefundedAndARepeatedRefundRefused)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    // Read before the second sale below, while saleId still names this bill.
    const QString number = saleRecord().text("SettlementNumber");
    clearJournal();
    ASSERT_TRUE(commitReturn(saleId)) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(request("31"), "$$1~ZD0001~1~1~" + number + "~王药师$$");
    EXPECT_EQ(returnRecord().text("Status"), "1");

    qputenv("VMSIM_REPEATED", "1");
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    // The result is kept so that the variable can be removed before the checks run. It has to stay
    // set through the return, where the repeated refund is refused.
    const bool refunded = commitReturn(saleId);
    qunsetenv("VMSIM_REPEATED");
    EXPECT_FALSE(refunded);
    EXPECT_EQ(prompter().last(), "不能重复退费!");
    EXPECT_NE(returnState(), "T");
}

TEST_P(InSoftTest, RefusalsShowTheVendorsTextAndPostNothing)
{
    // "29=" makes the call itself fail and "29s=" lets the call through with a refused status. The
    // two differ in text: a failed call shows the start of the request, a refusal shows the
    // vendor's words. inCommit marks the trades sent after the bill was saved.
    struct Case {
        const char *fail, *message;
        bool inCommit;
    } cases[] = {
        {"29=服务忙", "预结算出错：调用医保接口失败\r入口参数:$$", false},
        {"29s=无效卡", "预结算出错：无效卡!", false},
        {"30=超时", "医保结算：调用医保接口失败\r入口参数:$$", true},
        {"30s=额度不足", "医保结算出错：额度不足!", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        failTrades(c.fail);
        clearJournal();
        EXPECT_FALSE(commitSale());
        EXPECT_FALSE(prompter().texts().filter(QString::fromUtf8(c.message)).isEmpty()) << prompter().texts().join('\n').toStdString();
        EXPECT_NE(saleState(), "T");
        // A pre-settlement refused at 29 leaves no record at all, while a settlement refused at 30
        // finds the record saved earlier, still at status 0.
        EXPECT_EQ(saleRecord().has("DJID"), c.inCommit);
        if (c.inCommit) {
            EXPECT_EQ(saleRecord().text("Status"), "0");
        }
        EXPECT_FALSE(journal().contains("49")) << "no settlement number, nothing to confirm";
        EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 40);
    }
    // The last case would still refuse trade 30, and the return below needs a settled sale.
    failNothing();
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    failTrades("31s=已结算不可退");
    EXPECT_FALSE(commitReturn(saleId));
    EXPECT_EQ(prompter().last(), "医保刷卡出错：已结算不可退!");
    EXPECT_NE(returnState(), "T");
}

TEST_P(InSoftTest, ASpecialDiseaseIsAskedForAndCancellingSendsNoPreSettlement)
{
    qputenv("VMSIM_SPECIAL", "1");
    QString preset;
    bool ok = false;
    // The captures are references, so the test can change the answer between two payments through
    // ok. The preset is copied before code is overwritten, which keeps the value offered apart
    // from the value chosen.
    TFormYB_InSoft::setDiseaseDialog([&](const QString &p, QString &code, QString &name) {
        preset = p;
        // Code and name are filled in even when the dialog is cancelled, so it is the return value
        // that must stop the payment.
        code = "T01";
        name = "尿毒症";
        return ok;
    });
    startSale();
    {
        PaymentSplit split(*saleModel, VoucherOptions{});
        split.open();
        EXPECT_FALSE(split.payWithInsurance());
        EXPECT_EQ(preset, "T01");
        EXPECT_FALSE(journal().contains("29"));
        // The same split is paid again: a cancelled dialog must leave it usable.
        ok = true;
        ASSERT_TRUE(split.payWithInsurance()) << prompter().texts().join('\n').toStdString();
    }
    qunsetenv("VMSIM_SPECIAL");
    EXPECT_TRUE(request("29").contains("~T01~~尿毒症~~")) << request("29").toStdString();
}

TEST_P(InSoftTest, ANonNumericAmountEndsItsGroupButThePreSettlementStands)
{
    qputenv("VMSIM_BAD_AMOUNT", "13");
    startSale();
    PaymentSplit split(*saleModel, VoucherOptions{});
    split.open();
    const bool paid = split.payWithInsurance();
    qunsetenv("VMSIM_BAD_AMOUNT");
    ASSERT_TRUE(paid);
    // The unreadable amount is shown as it came, and the item after it in the group shows 0
    // because reading stopped there.
    EXPECT_TRUE(prompter().texts().contains("预结算-大病补助支付：N/A"));
    EXPECT_TRUE(prompter().texts().contains("预结算-公务员补助支付：0"));
    // The card line takes TCZF + GRZF: the pooled fund stayed at the caller's zero, the account
    // group still ran; the balance is the third group's.
    BillRowSet &rows = split.rows();
    // Stays 0 if there is no card line, which the check below then reports. With the pooled fund
    // at 0 and the account at 1.8, the line must show 1.8.
    double card = 0;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.value(row, "LX").toInt() == 3)
            card = rows.value(row, "SK").toDouble();
    EXPECT_DOUBLE_EQ(card, 1.8);
    // The balance has to reach both the bill's insurance row and the shared current person.
    EXPECT_DOUBLE_EQ(saleModel->insurance().value(0, "GRZHYE").toDouble(), 298.2);
    EXPECT_DOUBLE_EQ(CurrentInsuredPerson.Balance, 298.2);
}

VM_INSTANTIATE_DB_TEST(InSoftTest);
