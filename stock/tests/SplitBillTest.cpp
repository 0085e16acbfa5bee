// The split-to-retail bill on both kinds: a box split into packs moves the box out and the packs
// in at the same value, the shares' rounding lands on one line so the lines keep the header
// amount, and the refusals (no definition, no stock, a source taken meanwhile, packs sold before
// the un-audit).
#include "SplitBill.h"

#include "BillModel.h"
#include "StockBillTest.h"

#include <memory>

// The fixture offers two sources with different demands: BOX splits into a single drug, so its
// value passes over undivided, while TAB splits into three whose shares do not divide evenly.
class SplitBillTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.ALLOW_FKC = false;
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,HWBH,JLDW,QY_FLAG) values"
                  "('BOX','阿莫西林胶囊(盒)','AMXLH','01','A',720,20,'A-1','盒','T'),"
                  "('PCK','阿莫西林胶囊(板)','AMXLB','01','A',720,2,'B-7','板','T'),"
                  "('TAB','维生素C(瓶)','WSSC','01','A',720,10,'','瓶','T'),"
                  "('T1','维生素C(片一)','WSSC1','01','A',720,1,'','片','T'),"
                  "('T2','维生素C(片二)','WSSC2','01','A',720,1,'','片','T'),"
                  "('T3','维生素C(片三)','WSSC3','01','A',720,1,'','片','T')");
        // The shares in CBBL add up to 100 for each source. A TAB worth 10 gives 3.333, 3.333 and
        // 3.334, which all round to 3.33 and add up to 9.99, so one line has to take the remaining
        // 0.01.
        db().exec("insert into YP_SPLIT(YPBM,SPLIT_YPBM,YPMC,JLDW,SPLIT_NUM,CBBL) values"
                  "('BOX','PCK','阿莫西林胶囊(板)','板',10,100),"
                  "('TAB','T1','维生素C(片一)','片',1,33.33),('TAB','T2','维生素C(片二)','片',1,33.33),"
                  "('TAB','T3','维生素C(片三)','片',1,33.34)");
    }
    // Production and expiry dates are fixed for every row, so a test can compare the expiry that
    // the packs take over. A test that needs another expiry changes the row afterwards or inserts
    // its own.
    void addStock(const QString &drug, const QString &batch, double quantity, double cost)
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,SCRQ,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库',?,?,720,?,?,?,?,?,?,0,0,0,0)",
                  {drug, batch, QDateTime(QDate(2024, 1, 5), QTime()), QDateTime(QDate(2026, 1, 4), QTime()), quantity,
                   quantity, quantity * cost, cost});
    }
    // setValue fills the header without starting the entry rules. The source drug is left open
    // because entering it is what creates the lines.
    std::unique_ptr<BillModel> newBill()
    {
        auto bill = std::make_unique<BillModel>(SplitBill::Kind());
        EXPECT_TRUE(bill->addNew());
        BillRowSet &h = bill->header();
        h.setValue(0, "BMBM", "01");
        h.setValue(0, "CKBM", "0101");
        h.setValue(0, "CKMC", "主仓库");
        h.setValue(0, "JBRBM", "001");
        return bill;
    }
};

TEST_P(SplitBillTest, ABoxSplitIntoTenPacksMovesTheSameValueAndItsUnauditReversesBothSides)
{
    addStock("BOX", "B1", 5, 20);
    auto bill = newBill();
    ASSERT_FALSE(bill->header().edit(0, "YPBM", "AMXLH")); // the typed text is replaced by the drug
    BillRowSet &h = bill->header();
    EXPECT_EQ(h.value(0, "YPBM").toString(), "BOX");
    // Entering the drug also picks the batch and its cost: one box from B1 at 20 becomes ten packs
    // at 2, so the line carries the same 20 as the header.
    EXPECT_EQ(h.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(h.value(0, "JE").toDouble(), 20);
    BillRowSet &lines = bill->lines();
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "PCK");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 10);
    EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 20);

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("BOX", "B1").number("KCSL"), 4);
    EXPECT_DOUBLE_EQ(stock("BOX", "B1").number("KCJE"), 80);
    // The packs are found under B1 because they take over the batch of the box they came from.
    const Db::Row packs = stock("PCK", "B1");
    ASSERT_GT(packs.count(), 0);
    EXPECT_DOUBLE_EQ(packs.number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(packs.number("KYSL"), 10);
    EXPECT_DOUBLE_EQ(packs.number("KCJE"), 20);
    // HWBH comes from the pack's own BM_YP row, as the box has A-1 there. The expiry date is that
    // of the box, and RKRQ is the date of the bill.
    EXPECT_EQ(packs.text("HWBH"), "B-7");
    EXPECT_EQ(packs.dateTime("YXQZ").date(), QDate(2026, 1, 4));
    EXPECT_EQ(packs.dateTime("RKRQ").date(), h.value(0, "RQ").toDateTime().date());
    // Four boxes at 20 and ten packs at 2 are together worth 100, the same as the five boxes
    // before the split.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCJE) from KC_KCDTB").toDouble(), 100);

    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("BOX", "B1").number("KCSL"), 5);
    EXPECT_DOUBLE_EQ(stock("BOX", "B1").number("KCJE"), 100);
    EXPECT_DOUBLE_EQ(stock("PCK", "B1").number("KCSL"), 0);
    EXPECT_DOUBLE_EQ(stock("PCK", "B1").number("KCJE"), 0);
}

TEST_P(SplitBillTest, TheLinesKeepTheHeaderAmountThroughRoundingEditsAndANewQuantity)
{
    addStock("TAB", "V1", 5, 10);
    auto bill = newBill();
    ASSERT_TRUE(SplitBill::EnterSource(*bill, "TAB", true));
    BillRowSet &lines = bill->lines();
    ASSERT_EQ(lines.rowCount(), 3);
    // Reads the amounts anew at each call, so the same lambda shows the lines after every edit.
    auto amounts = [&] {
        std::vector<double> v;
        for (int row = 0; row < lines.rowCount(); ++row)
            v.push_back(lines.value(row, "JE").toDouble());
        return v;
    };
    // The 0.01 left over by rounding is on the first line. The vectors are compared exactly,
    // without a tolerance, so the amounts have to be stored as rounded values.
    EXPECT_EQ(amounts(), (std::vector<double>{3.34, 3.33, 3.33}));

    // The edit is accepted, yet the lines are brought back to the header amount of 10, so the 5
    // does not last.
    ASSERT_TRUE(lines.edit(1, "JE", "5"));
    EXPECT_EQ(amounts(), (std::vector<double>{3.34, 3.33, 3.33}));
    ASSERT_TRUE(lines.edit(2, "DJ", "4"));
    // A typed price stays as entered while the amount does not follow it: one piece at 4 still
    // shows 3.33.
    EXPECT_DOUBLE_EQ(lines.value(2, "DJ").toDouble(), 4);
    EXPECT_EQ(amounts(), (std::vector<double>{3.34, 3.33, 3.33}));

    lines.setCurrentRow(0);
    // Three bottles at 10 are worth 30. The shares 9.999, 9.999 and 10.002 all round to 10 and
    // leave no remainder. Row 0 is current, so the quantity read from row 1 shows that the other
    // lines are recalculated too.
    EXPECT_FALSE(bill->header().edit(0, "SL", "3"));
    EXPECT_DOUBLE_EQ(bill->header().value(0, "JE").toDouble(), 30);
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 3);
    EXPECT_EQ(amounts(), (std::vector<double>{10, 10, 10}));

    // Here false is a real refusal, unlike the quantity edit above: the message appears and the
    // quantity stays at 3.
    EXPECT_FALSE(bill->header().edit(0, "SL", "0"));
    EXPECT_EQ(prompter().last(), "拆零数量必须大于零！");
    EXPECT_DOUBLE_EQ(bill->header().value(0, "SL").toDouble(), 3);

    // Lines changed behind the form's back no longer carry the source value: the save refuses.
    lines.setValue(2, "JE", 9.0);
    // The lines now add up to 10 + 10 + 9 = 29 against a header amount of 30.
    EXPECT_FALSE(bill->save());
    EXPECT_EQ(prompter().last(), "拆零药品明细的金额合计不等于拆零金额！");
}

TEST_P(SplitBillTest, AnotherBatchRegeneratesTheLinesAtItsCost)
{
    addStock("BOX", "B1", 5, 20);
    addStock("BOX", "B2", 5, 30);
    // addStock gives both batches the same expiry. Moving B2 to a later date makes B1 the first to
    // expire, so B2 has to come in through the batch edit.
    db().exec("update KC_KCDTB set YXQZ=? where SCPH='B2'", {QDateTime(QDate(2027, 1, 1), QTime())});
    auto bill = newBill();
    ASSERT_TRUE(SplitBill::EnterSource(*bill, "BOX", true));
    EXPECT_FALSE(bill->header().edit(0, "SL", "2"));
    EXPECT_FALSE(bill->header().edit(0, "SCPH", "B2"));
    // Two boxes from B2 at 30 are worth 60, and the batch, quantity and amount of the line all
    // follow: 20 packs from B2 for 60.
    EXPECT_DOUBLE_EQ(bill->header().value(0, "JE").toDouble(), 60);
    EXPECT_EQ(bill->lines().value(0, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(bill->lines().value(0, "SL").toDouble(), 20);
    EXPECT_DOUBLE_EQ(bill->lines().value(0, "JE").toDouble(), 60);
}

TEST_P(SplitBillTest, RefusalsLeaveTheStockAsItWas)
{
    // A drug without definition: no lines, no save.
    db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,QY_FLAG) values('ONE','单品','DP','01','A',720,5,'T')");
    // ONE is in stock but has no row in YP_SPLIT. Entering it therefore succeeds with a message,
    // and the bill is stopped at the save for want of lines.
    addStock("ONE", "O1", 3, 5);
    auto single = newBill();
    ASSERT_TRUE(SplitBill::EnterSource(*single, "ONE", true));
    EXPECT_EQ(prompter().last(), "该药品无拆零信息！");
    EXPECT_EQ(single->lines().rowCount(), 0);
    EXPECT_FALSE(single->save());
    EXPECT_EQ(prompter().last(), "还没有填写拆零药品明细呢！");

    // Without available stock the drug is not found while negative stock is off.
    auto empty = newBill();
    EXPECT_FALSE(SplitBill::EnterSource(*empty, "BOX", true));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");

    // The source taken by another bill after the split was made.
    addStock("BOX", "B1", 1, 20);
    auto taken = newBill();
    ASSERT_TRUE(SplitBill::EnterSource(*taken, "BOX", true));
    // The save takes place while the box is still in stock, so the audit has to look at the stock
    // again and cannot rely on what the bill found earlier.
    ASSERT_TRUE(taken->save());
    db().exec("update KC_KCDTB set KCSL=0,KYSL=0,KCJE=0 where YPBM='BOX'");
    EXPECT_FALSE(taken->audit());
    EXPECT_NE(prompter().last().indexOf("审核通过后，拆零药品的可用库存数量(0)将为负数！"), -1) << prompter().last().toStdString();
    // The refusal concerns the source, but the target side must stay unwritten too: no pack row
    // may be left behind.
    EXPECT_EQ(stock("PCK", "B1").count(), 0);

    // Packs sold after the audit: the un-audit would take them below zero.
    db().exec("update KC_KCDTB set KCSL=1,KYSL=1,KCJE=20 where YPBM='BOX'");
    // The same bill can be audited once the box is back, so the refusal above did not change its
    // state.
    ASSERT_TRUE(taken->audit()) << prompter().last().toStdString();
    db().exec("update KC_KCDTB set KYSL=4 where YPBM='PCK'");
    // Ten packs would have to come back and four are available. The box row stays at 0, which
    // shows that neither side was reversed.
    EXPECT_FALSE(taken->unaudit());
    EXPECT_NE(prompter().last().indexOf("取消审核后，当前行药品的可用库存数量(4)将为负数！"), -1) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("BOX", "B1").number("KCSL"), 0);
}

TEST_P(SplitBillTest, AtASaleTheEarliestBatchOfAnyWarehouseIsSplitAndHandedBack)
{
    // Two different things have the code 0102 in this test: a clinic department whose FL names
    // department 01, and a warehouse that belongs to department 01. StartAtSale is given the
    // department.
    db().exec("insert into BM_BM(BM,MC,LX,FL,QY_FLAG) values('0102','内科','科室','01','T')");
    db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0102','二号库','01','T')");
    addStock("BOX", "B1", 5, 20);
    // Inserted directly because addStock knows only warehouse 0101 and one expiry date. B0 expires
    // in June 2025, before B1 in January 2026, and its two boxes cost 22 each.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
              "values('01','0102','二号库','BOX','B0',720,?,2,2,44,22,0,0,0,0)",
              {QDateTime(QDate(2025, 6, 1), QTime())});
    env->dm().SessionOperator.Code = "0007";
    env->dm().SessionOperator.Name = "李药师";
    BillModel bill(SplitBill::PointOfSaleKind());
    // StartAtSale fills the header itself, taking department and operator from its argument and
    // the session, so newBill() is not used here.
    ASSERT_TRUE(SplitBill::StartAtSale(bill, "0102"));
    EXPECT_EQ(bill.header().value(0, "BMBM").toString(), "01"); // a clinic sells from its parent's stock
    EXPECT_EQ(bill.header().value(0, "JBRMC").toString(), "李药师");
    // Before the audit there is nothing to hand back to the sale, even though the bill exists.
    EXPECT_FALSE(SplitBill::ResultOf(bill).done());
    ASSERT_TRUE(SplitBill::EnterSource(bill, "BOX", true)) << prompter().last().toStdString();
    EXPECT_EQ(bill.header().value(0, "CKBM").toString(), "0102");
    EXPECT_EQ(bill.header().value(0, "SCPH").toString(), "B0");
    EXPECT_DOUBLE_EQ(bill.lines().value(0, "JE").toDouble(), 22);
    ASSERT_TRUE(bill.audit()) << prompter().last().toStdString();
    const SplitBill::Result result = SplitBill::ResultOf(bill);
    EXPECT_EQ(result.sourceDrug, "BOX");
    EXPECT_EQ(result.splitDrug, "PCK");
    EXPECT_EQ(result.splitBatch, "B0");
    // The lookup names warehouse 0102, because the packs must lie where the box was taken from and
    // not in the main warehouse.
    const Db::Row packs = db().first(StockPosting::kRowLookup, {"01", "0102", "PCK", "B0"});
    ASSERT_GT(packs.count(), 0);
    EXPECT_DOUBLE_EQ(packs.number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(stock("BOX", "B1").number("KCSL"), 5);
}

VM_INSTANTIATE_DB_TEST(SplitBillTest);
