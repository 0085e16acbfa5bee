// The stock bills on both kinds: the loss taking stock out batch by batch and its un-audit
// putting it back, the overage creating its row, price adjustments and their restoration, the
// promotion a new sale takes, the cost difference refused over a row that received goods, and
// the loans moving only what can be sold.
#include "StockBills.h"

#include "BillModel.h"
#include "BusinessHelpers.h"
#include "SalesOutbound.h"
#include "StockBillTest.h"

#include <memory>

// Runs stock bills through entry, audit and un-audit, and reads the stock and price tables after
// each step to see what moved. The fixture seeds one department, one warehouse, one partner and
// two drugs, and its helpers put batches on the shelf, open a bill with a filled header and type a
// drug with its quantity. The tests then audit that bill and compare quantities and values with
// figures worked out from the seeded costs. The seeded prices, the batch costs and the expected
// numbers belong together, so a change to one means recalculating the others.
class StockBillsTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.JSFS = "01";
        env->dm().WorkDate = QDate(2024, 6, 3);
        // Departments and warehouses are emptied first, so the two tables hold just the rows
        // inserted here.
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,XYTS,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('K01','康民大药房','KMDYF',2,'01',30,0,0,0,0,0,'T')");
        // The tests count on Y001 having JJ 2, PFJ 3 and LSJ 4: a tenth on top of JJ gives the 2.2
        // of the price adjustment, and 4 and 3 are what must be there after its un-audit.
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JXQX,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','01','A',720,0,2,3,4,3.5,0,'T','T','T'),"
                  "('Y002','棉签','MQ','02','N',0,0,1,1.5,2,1.8,0,'T','T','T')");
    }
    void addStock(const QString &batch, double quantity, const QDate &expires, double cost = 2)
    {
        // KCSL and KYSL start equal and KCJE is quantity times cost, so 8 pieces at 3 are worth
        // 24. A quantity of 0 therefore also gives a value of 0, and a test that needs a residue
        // on an empty row has to write KCJE afterwards.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库','Y001',?,720,?,?,?,?,?,0,0,0,0)",
                  {batch, QDateTime(expires, QTime()), quantity, quantity, quantity * cost, cost});
    }
    // A new bill of `kind` with the store header filled.
    std::unique_ptr<BillModel> newBill(BillKind kind)
    {
        auto bill = std::make_unique<BillModel>(std::move(kind));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(bill->addNew());
        BillRowSet &h = bill->header();
        h.setValue(0, "BMBM", "01");
        h.setValue(0, "CKBM", "0101");
        h.setValue(0, "CKMC", "主仓库");
        h.setValue(0, "JBRBM", "001");
        // Not each kind of bill has a partner column, so it is filled only where the header has
        // one.
        if (h.hasColumn("DWBM"))
            h.setValue(0, "DWBM", "K01");
        return bill;
    }
    // Drug `drug` on the current line with `quantity` typed.
    void line(BillModel &bill, const QString &drug, double quantity)
    {
        BillRowSet &lines = bill.lines();
        int row = lines.currentRow();
        // A current line that is still blank is used up first; a new one is appended only when
        // there is none or it already holds a drug.
        if (row < 0 || !lines.value(row, "YPBM").toString().isEmpty())
            row = bill.appendLine();
        // A failed ASSERT leaves only this helper, and the calling test carries on with the bill
        // as it is.
        ASSERT_TRUE(lines.edit(row, "YPBM", drug));
        // The quantity goes in as typed text through edit, which spreads it over the batches, so
        // one call can leave several lines on the bill. The drug has to be entered first.
        ASSERT_TRUE(lines.edit(row, "SL", QString::number(quantity)));
    }
};

TEST_P(StockBillsTest, ALossTakesStockOutBatchByBatchAndItsUnauditPutsItBack)
{
    // Expiries are counted from the real current day, so both batches lie in the future whenever
    // the test runs, with B1 expiring first.
    const QDate today = QDate::currentDate();
    addStock("B1", 4, today.addMonths(6), 2);
    addStock("B2", 8, today.addMonths(12), 3);
    auto bill = newBill(StockBills::Loss());
    line(*bill, "Y001", 10);
    BillRowSet &lines = bill->lines();
    // Of the 10 pieces, B1 gives all its 4 at 2, which is 8, and B2 the other 6 at 3, which is 18;
    // together they make the header total of 26.
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 4);
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 8);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 6);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), 26);

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCSL"), 2);
    // B2 was worth 24 and loses 6 pieces at its own cost of 3, so 2 pieces worth 6 stay behind.
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 6);
    EXPECT_EQ(db().scalar("select ZY from BSD_ZB where ID=?", {bill->billId()}).toString(), "报损[阿莫西林胶囊]");

    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 4);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCSL"), 8);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 24);
}

TEST_P(StockBillsTest, ALossBeyondTheStockStopsTheSaveOnTheMissingBatch)
{
    addStock("B1", 4, QDate::currentDate().addMonths(6));
    auto bill = newBill(StockBills::Loss());
    line(*bill, "Y001", 6);
    // B1 covers 4 of the 6 pieces. The remaining 2 get a line of their own without a batch, and
    // that line is what stops the save.
    ASSERT_EQ(bill->lines().rowCount(), 2);
    EXPECT_TRUE(bill->lines().value(1, "SCPH").toString().isEmpty());
    EXPECT_FALSE(bill->save());
    EXPECT_EQ(prompter().last(), "当前行的[生产批号]还没有填写呢！");
}

TEST_P(StockBillsTest, AnOverageCreatesTheRowWhenAbsentAndItsUnauditIsRefusedOnceTheGoodsLeft)
{
    auto bill = newBill(StockBills::Overage());
    line(*bill, "Y001", 2);
    BillRowSet &lines = bill->lines();
    // setValue stores the batch and expiry directly, without the entry rules that edit would run.
    lines.setValue(0, "SCPH", "N1");
    lines.setValue(0, "YXQZ", QDateTime(QDate(2026, 1, 1), QTime()));
    // The price goes through edit after the quantity, and the audit below books 2 pieces at 6 as a
    // value of 12 with a unit cost of 6.
    ASSERT_TRUE(lines.edit(0, "DJ", "6"));
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    const Db::Row row = stock("Y001", "N1");
    ASSERT_GT(row.count(), 0);
    EXPECT_DOUBLE_EQ(row.number("KCSL"), 2);
    EXPECT_DOUBLE_EQ(row.number("KCJE"), 12);
    EXPECT_DOUBLE_EQ(row.number("CBJJ"), 6);
    EXPECT_TRUE(row.dateTime("RKRQ").isValid());

    // Only the available quantity drops to 1 while KCSL stays 2. Cancelling would take 2 from that
    // 1, and the message quotes the quantity before the cancellation, not the resulting -1.
    db().exec("update KC_KCDTB set KYSL=1 where SCPH='N1'");
    EXPECT_FALSE(bill->unaudit());
    EXPECT_EQ(prompter().last(), "取消审核失败！原因：取消审核后，当前行药品的可用库存数量(1)将为负数！");
    EXPECT_DOUBLE_EQ(stock("Y001", "N1").number("KCSL"), 2);
}

TEST_P(StockBillsTest, APriceAdjustmentChangesThePricesAndItsUnauditRestoresThem)
{
    // The header's LX decides where the price lands: "0" writes the drug master, "1" the price row
    // of department 01. The first pass has to end with LSJ back at 4, since the second expects
    // that as its old price.
    for (const char *target : {"0", "1"}) {
        auto bill = newBill(StockBills::PriceAdjustment());
        bill->header().setValue(0, "LX", target);
        BillRowSet &lines = bill->lines();
        ASSERT_TRUE(lines.edit(0, "YPBM", "Y001"));
        EXPECT_DOUBLE_EQ(lines.value(0, "LSJ_OLD").toDouble(), 4);
        StockBills::GeneratePrices(*bill, "LSJ", 10);
        EXPECT_DOUBLE_EQ(lines.value(0, "LSJ").toDouble(), 2.2); // JJ 2 raised by a tenth
        ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
        const QString sql = QString(target) == "0" ? "select LSJ from BM_YP where BM='Y001'"
                                                   : "select LSJ from YP_PRICE where BMBM='01' and YPBM='Y001'";
        EXPECT_DOUBLE_EQ(db().scalar(sql).toDouble(), 2.2) << target;
        // The bound parameter limits this change to the first pass; with target "1" the condition
        // is false and no row is touched.
        db().exec("update BM_YP set LSJ=9 where BM='Y001' and ?='0'", {QString(target)}); // changed by hand since
        ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
        // The un-audit returns to the 4 noted in LSJ_OLD when the drug was entered, not to the 9
        // set by hand in between.
        EXPECT_DOUBLE_EQ(db().scalar(sql).toDouble(), 4) << target;
        EXPECT_DOUBLE_EQ(db().scalar("select PFJ from BM_YP where BM='Y001'").toDouble(), 3) << target;
    }
}

TEST_P(StockBillsTest, APromotionInForceIsThePriceANewSaleLineTakes)
{
    auto bill = newBill(StockBills::Promotion());
    BillRowSet &h = bill->header();
    h.setValue(0, "SSSJ1", QDateTime(QDate(2024, 6, 1), QTime()));
    h.setValue(0, "SSSJ2", QDateTime(QDate(2024, 6, 30), QTime()));
    ASSERT_TRUE(bill->lines().edit(0, "YPBM", "Y001"));
    ASSERT_TRUE(bill->lines().edit(0, "LSJ", "3.2"));
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    // The last day still belongs to the promotion; the day after gives 0, which stands for no
    // promotion price.
    EXPECT_DOUBLE_EQ(BLL_2::PromotionPrice("01", "Y001", "LSJ", QDate(2024, 6, 30)), 3.2);
    EXPECT_DOUBLE_EQ(BLL_2::PromotionPrice("01", "Y001", "LSJ", QDate(2024, 7, 1)), 0);

    addStock("B1", 5, QDate::currentDate().addMonths(6));
    BillModel sale(SalesOutbound::Kind());
    auto *s = new SalesOutbound(sale);
    ASSERT_TRUE(sale.addNew());
    sale.header().edit(0, "DWBM", "K01");
    // The sale is dated inside the promotion period before the drug is looked up, because the
    // lookup fills in the price.
    sale.header().setValue(0, "RQ", QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    ASSERT_TRUE(s->lookupDrug("Y001", SalesOutbound::Entry::Typed));
    const int row = sale.lines().currentRow();
    // The line takes 3.2 instead of the master's LSJ of 4, and its DZ is F although the drug's
    // DZ_FLAG is T.
    EXPECT_DOUBLE_EQ(sale.lines().value(row, "DJ").toDouble(), 3.2);
    EXPECT_EQ(sale.lines().value(row, "DZ").toString(), "F");

    ASSERT_TRUE(bill->unaudit());
    EXPECT_DOUBLE_EQ(BLL_2::PromotionPrice("01", "Y001", "LSJ", QDate(2024, 6, 10)), 0);
}

TEST_P(StockBillsTest, ACostDifferenceClearsResiduesAndIsRefusedOverARowThatReceivedGoods)
{
    addStock("R1", 0, QDate(2026, 1, 1));
    addStock("R2", 0, QDate(2026, 1, 1));
    // Both rows are empty but keep a value, one negative and one positive; -0.03 and 0.5 add up to
    // the 0.47 in the header.
    db().exec("update KC_KCDTB set KCJE=-0.03 where SCPH='R1'");
    db().exec("update KC_KCDTB set KCJE=0.5 where SCPH='R2'");
    auto bill = newBill(StockBills::CostDifference());
    StockBills::GenerateCostLines(*bill);
    ASSERT_EQ(bill->lines().rowCount(), 2);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), 0.47);
    // Saving now fixes the recorded residues before the stock row changes underneath the bill.
    ASSERT_TRUE(bill->save(true));

    db().exec("update KC_KCDTB set KCSL=10,KYSL=10,KCJE=20.5 where SCPH='R2'"); // received since
    EXPECT_FALSE(bill->audit());
    EXPECT_TRUE(prompter().last().contains("第2行药品[阿莫西林胶囊]批号[R2]")) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "R2").number("KCJE"), 20.5);
    // R1 stands on the first line and was itself unchanged, yet it keeps its residue: a refusal on
    // one line leaves the whole bill unbooked.
    EXPECT_DOUBLE_EQ(stock("Y001", "R1").number("KCJE"), -0.03);

    // With R2 empty again and its value back at the recorded 0.5, the same bill can be audited.
    db().exec("update KC_KCDTB set KCSL=0,KYSL=0,KCJE=0.5 where SCPH='R2'");
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "R1").number("KCJE"), 0);
    EXPECT_DOUBLE_EQ(stock("Y001", "R2").number("KCJE"), 0);
    ASSERT_TRUE(bill->unaudit());
    EXPECT_DOUBLE_EQ(stock("Y001", "R2").number("KCJE"), 0.5);
}

TEST_P(StockBillsTest, BorrowingAndLendingMoveOnlyTheAvailableQuantityAndTheLoanCounters)
{
    auto in = newBill(StockBills::StockIn()); // 借入
    line(*in, "Y001", 10);
    in->lines().setValue(0, "SCPH", "L1");
    in->lines().setValue(0, "YXQZ", QDateTime(QDate(2026, 1, 1), QTime()));
    ASSERT_TRUE(in->audit()) << prompter().last().toStdString();
    Db::Row r = stock("Y001", "L1");
    // Borrowed goods raise KYSL and JRSL by 10, while KCSL and KCJE stay 0 because they are not
    // own stock.
    EXPECT_DOUBLE_EQ(r.number("KYSL"), 10);
    EXPECT_DOUBLE_EQ(r.number("JRSL"), 10);
    EXPECT_DOUBLE_EQ(r.number("KCSL"), 0);
    EXPECT_DOUBLE_EQ(r.number("KCJE"), 0);

    auto back = newBill(StockBills::StockOut());
    back->header().setValue(0, "LX", "1"); // 归还
    line(*back, "Y001", 4);
    // L1 is proposed although its KCSL is 0, so goods that are merely borrowed can be picked as
    // long as some are available.
    ASSERT_EQ(back->lines().value(0, "SCPH").toString(), "L1");
    ASSERT_TRUE(back->audit()) << prompter().last().toStdString();
    r = stock("Y001", "L1");
    EXPECT_DOUBLE_EQ(r.number("KYSL"), 6);
    EXPECT_DOUBLE_EQ(r.number("JRSL"), 6);
    EXPECT_DOUBLE_EQ(r.number("KCSL"), 0);

    auto lend = newBill(StockBills::StockOut()); // 借出 more than is available
    line(*lend, "Y001", 6);
    // setValue keeps the 7 on one line; typed through edit it would be spread over the batches,
    // and the audit's own check of 6 - 7 would not be reached.
    lend->lines().setValue(0, "SL", 7);
    EXPECT_FALSE(lend->audit());
    EXPECT_EQ(prompter().last(), "审核通过失败！原因：审核通过后，当前行药品的可用库存数量(6)将为负数！");
    lend->lines().setValue(0, "SL", 6);
    ASSERT_TRUE(lend->audit()) << prompter().last().toStdString();
    r = stock("Y001", "L1");
    EXPECT_DOUBLE_EQ(r.number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(r.number("JCSL"), 6);

    // The borrowed goods are gone: the borrowing cannot be cancelled.
    EXPECT_FALSE(in->unaudit());
    // The borrowing brought in 10 and none are available now, so it can't be taken back while the
    // 6 lent pieces are out.
    EXPECT_EQ(prompter().last(), "取消审核失败！原因：取消审核后，当前行药品的可用库存数量(0)将为负数！");
    ASSERT_TRUE(lend->unaudit());
    EXPECT_DOUBLE_EQ(stock("Y001", "L1").number("JCSL"), 0);
    EXPECT_DOUBLE_EQ(stock("Y001", "L1").number("KYSL"), 6);
}

// The audit's silent save comes before the right: a refused right leaves the bill saved and
// unaudited, the stock as it was.
TEST_P(StockBillsTest, ARefusedAuditRightLeavesTheBillSavedAndTheStockAsItWas)
{
    addStock("B1", 4, QDate::currentDate().addMonths(6));
    auto bill = newBill(StockBills::Loss());
    line(*bill, "Y001", 1);
    env->dm().SessionOperator.LoginName = "clerk";
    // The bill was opened before the rights were narrowed. These two entries still let the save
    // inside the audit through, and only the audit right is missing.
    env->dm().SessionOperator.QX_DJ = "'BSD1','BSD2'";
    EXPECT_FALSE(bill->audit());
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有该单据的[审核权]")) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from BSD_ZB where SH='F'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from BSD_MX").toInt(), 1);
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 4);
}

// TEST_P only defines the test bodies; they run through this instantiation.
VM_INSTANTIATE_DB_TEST(StockBillsTest);
