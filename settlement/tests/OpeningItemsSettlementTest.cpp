// An opening receivable entered on the opening partner balance bill becomes, once audited, an
// open item of the customer that a receipt settles; the settled bill then keeps its audit.
#include "SettlementBills.h"

#include "BillModel.h"
#include "OpeningBalances.h"
#include "StockBillTest.h"

// Takes one receivable through its whole life: entered on an opening bill, audited, partly settled
// by a receipt, then released in reverse order. The two bill models stay alive throughout, while
// the stored line in QCWLD_MX and the partner's balances in BM_WLDW are read between the steps.
// The line's open amount runs 300, 180 and 300 again, and YINSYE ends at 0.
class OpeningItemsSettlementTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.JSFS = "01";
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,KMBM,KMQC,QY_FLAG) values('01','现金',0,'1001','现金','T')");
        // No balances are given here, so the figures read later come from the audits alone.
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG) values('K01','康民大药房','KMDYF',2,'T')");
    }
    // The column goes into the SQL as text because a column name cannot be bound as a parameter.
    double balance(const char *column) { return db().scalar(QString("select %1 from BM_WLDW where BM='K01'").arg(column)).toDouble(); }
};

TEST_P(OpeningItemsSettlementTest, AReceiptSettlesTheOpeningReceivable)
{
    BillModel opening(OpeningPartnerBalances::Kind());
    ASSERT_TRUE(opening.addNew());
    BillRowSet &l = opening.lines();
    ASSERT_TRUE(OpeningPartnerBalances::PartnerEntered(opening, 0, "K01", true));
    EXPECT_EQ(l.value(0, "KXLX").toString(), "应收账款");
    // Only YJS is entered; the receipt later finds 300 in WJS, so the bill fills the open amount
    // itself.
    l.edit(0, "YJS", 300);
    l.setValue(0, "BMBM", "01");
    l.setValue(0, "BMMC", "总部");
    l.setValue(0, "JBRMC", "张三");
    ASSERT_TRUE(opening.audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 300);
    EXPECT_DOUBLE_EQ(balance("WLYE"), 300);

    auto receipt = std::make_unique<BillModel>(Settlement::KindOf("SKD"));
    ASSERT_TRUE(receipt->addNew());
    EXPECT_FALSE(receipt->header().edit(0, "DWBM", "K01"));
    Settlement::LoadOpenBills(*receipt);
    ASSERT_EQ(receipt->lines().rowCount(), 1);
    EXPECT_EQ(receipt->lines().value(0, "DJLX").toString(), "QCWLD-YS");
    // An item entered by hand is its own source document, so DJID is the id of the opening bill.
    EXPECT_EQ(receipt->lines().value(0, "DJID").toString(), opening.billId());
    EXPECT_DOUBLE_EQ(receipt->lines().value(0, "WJS").toDouble(), 300);
    ASSERT_TRUE(receipt->lines().edit(0, "XJS", 120));
    ASSERT_TRUE(receipt->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("select EJS from QCWLD_MX where ID=?", {opening.billId()}).toDouble(), 120);
    EXPECT_DOUBLE_EQ(db().scalar("select WJS from QCWLD_MX where ID=?", {opening.billId()}).toDouble(), 180);
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 180);

    // Settled, the opening bill keeps its audit and its balances.
    ASSERT_TRUE(opening.openNumber(opening.billId()));
    // The bill was read again just before this, since the receipt's audit changed its line in the
    // database and not in this model.
    EXPECT_FALSE(opening.unaudit());
    EXPECT_EQ(prompter().last(), "该单已有其它相关结算记录，不能取消审核！");
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 180);

    // The receipt's un-audit gives the item back; then the opening bill may be un-audited.
    ASSERT_TRUE(receipt->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("select WJS from QCWLD_MX where ID=?", {opening.billId()}).toDouble(), 300);
    ASSERT_TRUE(opening.unaudit()) << prompter().last().toStdString();
    // Both steps take back exactly what they gave: 180 + 120 = 300, then 300 - 300 = 0.
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 0);
}

VM_INSTANTIATE_DB_TEST(OpeningItemsSettlementTest);
