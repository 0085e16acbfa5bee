// The assembly bill on both kinds: components proposed over their batches earliest expiry first,
// the fee and cost of the assembled drug, the audit taking the components out and the product
// in, the refusal when a component lacks stock, and the un-audit after part of the product sold.
#include "AssemblyBill.h"

#include "BillModel.h"
#include "StockBillTest.h"

#include <memory>

// Each test starts from the drugs and the definition written by prepare(), adds its own stock with
// addStock() and works on a bill from newBill().
class AssemblyBillTest : public vmtest::StockBillTest {
protected:
    // One KIT takes two C1 and one C2 and carries a fee of 1.5. C2 has CB_FLAG N, so it adds its
    // price to the cost of the kit but moves no stock. ALLOW_FKC is off, which the refusals below
    // depend on.
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.ALLOW_FKC = false;
        env->dm().WorkDate = QDate(2024, 6, 3);
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,FY,QY_FLAG) values"
                  "('KIT','家庭药箱','JTYX','01','A',365,0,1.5,'T'),"
                  "('C1','创可贴','CKT','01','A',720,1,0,'T'),"
                  "('C2','纱布','SB','01','N',0,0.5,0,'T')");
        db().exec("insert into YP_ASS(YPBM,ASS_YPBM,YPMC,ASS_NUM) values('KIT','C1','创可贴',2),('KIT','C2','纱布',1)");
    }
    // On-hand and available quantity start equal, and the amount is derived from the cost: 5
    // pieces at 3 give a KCJE of 15.
    void addStock(const QString &drug, const QString &batch, double quantity, double cost, const QDate &expires)
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库',?,?,720,?,?,?,?,?,0,0,0,0)",
                  {drug, batch, QDateTime(expires, QTime()), quantity, quantity, quantity * cost, cost});
    }
    // The header is filled with setValue, which writes the cell without the follow-up work that
    // edit triggers. No lines are proposed until a test enters the drug.
    std::unique_ptr<BillModel> newBill()
    {
        auto bill = std::make_unique<BillModel>(AssemblyBill::Kind());
        EXPECT_TRUE(bill->addNew());
        BillRowSet &h = bill->header();
        h.setValue(0, "BMBM", "01");
        h.setValue(0, "CKBM", "0101");
        h.setValue(0, "CKMC", "主仓库");
        h.setValue(0, "JBRBM", "001");
        return bill;
    }
};

TEST_P(AssemblyBillTest, ComponentsComeOutOverTheirBatchesAndTheProductGoesInAtTheirValuePlusTheFee)
{
    addStock("C1", "E1", 4, 2, QDate(2025, 1, 1));
    addStock("C1", "E2", 5, 3, QDate(2026, 1, 1));
    auto bill = newBill();
    EXPECT_EQ(bill->lines().rowCount(), 0);
    // edit returns false here although the entry takes effect: the typed JTYX is replaced by the
    // drug found, and the lines are built from it. The result is therefore checked on the values,
    // not on the return value.
    EXPECT_FALSE(bill->header().edit(0, "YPBM", "JTYX"));
    EXPECT_FALSE(bill->header().edit(0, "SL", "3"));
    BillRowSet &h = bill->header();
    BillRowSet &lines = bill->lines();
    const QString batch = Db::toDateTime(h.value(0, "SCRQ")).date().toString("yyyyMMdd");
    EXPECT_EQ(h.value(0, "SCPH").toString(), batch); // the day's batch
    EXPECT_DOUBLE_EQ(h.value(0, "FY").toDouble(), 4.5);
    ASSERT_EQ(lines.rowCount(), 3);
    struct Line {
        const char *drug, *batch;
        double sl, je;
    };
    // Three kits need six C1. Batch E1 expires first and gives its 4 at 2, which is 8; E2 gives
    // the other 2 at 3, which is 6. Three C2 at 0.5 add 1.5 without a batch. Components of 15.5
    // plus a fee of 3 x 1.5 = 4.5 make 20, and 20 / 3 is shown as 6.67.
    const Line expected[] = {{"C1", "E1", 4, 8}, {"C1", "E2", 2, 6}, {"C2", "", 3, 1.5}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(lines.value(row, "YPBM").toString(), expected[row].drug);
        EXPECT_EQ(lines.value(row, "SCPH").toString(), expected[row].batch);
        EXPECT_DOUBLE_EQ(lines.value(row, "SL").toDouble(), expected[row].sl);
        EXPECT_DOUBLE_EQ(lines.value(row, "JE").toDouble(), expected[row].je);
    }
    EXPECT_DOUBLE_EQ(h.value(0, "JE").toDouble(), 20);
    EXPECT_DOUBLE_EQ(h.value(0, "DJ").toDouble(), 6.67);

    // The fee alone changes the cost; the lines stay.
    EXPECT_FALSE(h.edit(0, "FY", "6"));
    // The components stay at 15.5, so a fee of 6 gives 21.5.
    EXPECT_DOUBLE_EQ(h.value(0, "JE").toDouble(), 21.5);
    EXPECT_EQ(lines.rowCount(), 3);

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from GG_LSH where DJLX='ZZD'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from GG_LSH where DJLX='ASS'").toInt(), 0);
    EXPECT_DOUBLE_EQ(stock("C1", "E1").number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(stock("C1", "E2").number("KCSL"), 3);
    EXPECT_DOUBLE_EQ(stock("C1", "E2").number("KCJE"), 9);
    EXPECT_EQ(stock("C2", "").count(), 0); // not costed: no stock moves
    const Db::Row kit = stock("KIT", batch);
    ASSERT_GT(kit.count(), 0);
    EXPECT_DOUBLE_EQ(kit.number("KCSL"), 3);
    EXPECT_DOUBLE_EQ(kit.number("KCJE"), 21.5);
    // The stock was worth 4 x 2 + 5 x 3 = 23, of which 8 + 6 = 14 went out. The total still rises
    // by 7.5, because the fee of 6 and the 1.5 for C2 enter the value of the kit without leaving
    // any stock row.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCJE) from KC_KCDTB").toDouble(), 23 - 14 + 21.5);

    // Part of the product sold: the un-audit would leave it below zero.
    db().exec("update KC_KCDTB set KYSL=1 where YPBM='KIT'");
    // The check goes by the available quantity: KCSL is still 3, but taking back three kits with
    // one available would give -2. The message names the quantity before the move, 1.
    EXPECT_FALSE(bill->unaudit());
    EXPECT_NE(prompter().last().indexOf("取消审核后，组装药品的可用库存数量(1)将为负数！"), -1) << prompter().last().toStdString();
    db().exec("update KC_KCDTB set KYSL=3 where YPBM='KIT'");
    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("C1", "E1").number("KCSL"), 4);
    EXPECT_DOUBLE_EQ(stock("KIT", batch).number("KCSL"), 0);
}

TEST_P(AssemblyBillTest, AComponentWithoutEnoughStockIsRefused)
{
    addStock("C1", "E1", 1, 2, QDate(2025, 1, 1));
    db().exec("update BM_YP set CB_FLAG='M' where BM='C1'");
    db().exec("update KC_KCDTB set SCPH='' where YPBM='C1'");
    auto bill = newBill();
    // For one kit the lines are the single C1 in stock, the C1 that is short, and C2, which makes
    // three.
    ASSERT_TRUE(AssemblyBill::ChooseProduct(*bill, "KIT", true));
    // Two needed, one in stock: the rest stays on a line without batch, which the audit refuses.
    ASSERT_EQ(bill->lines().rowCount(), 3);
    EXPECT_FALSE(bill->audit());
    EXPECT_NE(prompter().last().indexOf("将为负数！"), -1) << prompter().last().toStdString();
    // A refused audit must leave both sides alone: the component keeps its quantity and no row
    // appears for the kit.
    EXPECT_DOUBLE_EQ(stock("C1", "").number("KCSL"), 1);
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where YPBM='KIT'").toInt(), 0);

    // A drug without definition proposes nothing and cannot be saved.
    db().exec("delete from YP_ASS");
    auto empty = newBill();
    // Choosing a drug without definition still succeeds and just reports the fact. It is the save
    // that refuses, because the bill has no lines.
    ASSERT_TRUE(AssemblyBill::ChooseProduct(*empty, "KIT", true));
    EXPECT_EQ(prompter().last(), "该药品无组装信息！");
    EXPECT_EQ(empty->lines().rowCount(), 0);
    EXPECT_FALSE(empty->save());
    EXPECT_EQ(prompter().last(), "还没有填写组装药品明细呢！");
}

// TEST_P bodies run only through an instantiation, so without this line the tests above would not
// be executed.
VM_INSTANTIATE_DB_TEST(AssemblyBillTest);
