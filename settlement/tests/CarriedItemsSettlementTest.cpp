// A sale left open at the year end reaches the new year as an opening item of the customer,
// which a receipt of the new year lists and settles; the sale itself is left as it was.
#include "SettlementBills.h"

#include "BillModel.h"
#include "StockBillTest.h"
#include "YearEnd.h"

// Runs the year-end carry-forward and a settlement of what it wrote as one chain. prepare() stores
// a sale of 2023 with 120.5 still open and a partner balance to match, CarryForward turns it into
// an opening item, and a receipt dated in 2024 pays 100 of that. The order matters, since the
// receipt can list the item only once the carry-forward has written it.
class CarriedItemsSettlementTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().SessionOperator.Name = "张会计";
        env->dm().GlobalSettings.JSFS = "01";
        env->dm().WorkDate = QDate(2024, 1, 8);
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('01','总部','总部','T')");
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,KMBM,KMQC,QY_FLAG) values('01','现金',0,'1001','现金','T')");
        // The balances are seeded by hand with the 120.5 that X1 leaves open (150.5 - 30), because
        // a sale inserted by SQL goes through no audit that would raise them.
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG,YINSYE,WLYE) values('K01','康民大药房','KMDYF',2,'T',120.5,120.5)");
        db().exec("insert into XSD_ZB(ID,RQ,DWBM,DWMC,BMBM,BMMC,JBRMC,ZJE,EJS,WJS,SH) values"
                  "('X1','2023-11-20 09:00:00','K01','康民大药房','01','总部','李四',150.5,30,120.5,'T')");
    }
};

TEST_P(CarriedItemsSettlementTest, AReceiptOfTheNewYearSettlesTheCarriedSale)
{
    prompter().answer(PromptButton::Yes);
    YearEnd yearEnd(env->dm());
    ASSERT_TRUE(yearEnd.CarryForward("2023", YearEnd::Section::OpenItems)) << prompter().last().toStdString();
    const QString opening = yearEnd.writtenBills("QCWLD").value(0);
    ASSERT_FALSE(opening.isEmpty());

    auto receipt = std::make_unique<BillModel>(Settlement::KindOf("SKD"));
    ASSERT_TRUE(receipt->addNew());
    receipt->header().setValue(0, "RQ", QDateTime(QDate(2024, 1, 8), QTime(9, 0)));
    EXPECT_FALSE(receipt->header().edit(0, "DWBM", "K01"));
    Settlement::LoadOpenBills(*receipt);
    ASSERT_EQ(receipt->lines().rowCount(), 1) << "the sale itself is of last year";
    EXPECT_EQ(receipt->lines().value(0, "DJLX").toString(), "QCWLD-YS");
    // The opening line carries the id of the sale it came from, not that of the opening bill.
    EXPECT_EQ(receipt->lines().value(0, "DJID").toString(), "X1");
    EXPECT_DOUBLE_EQ(receipt->lines().value(0, "WJS").toDouble(), 120.5);
    ASSERT_TRUE(receipt->lines().edit(0, "XJS", 100));
    ASSERT_TRUE(receipt->audit()) << prompter().last().toStdString();

    const Db::Row item = db().first("select EJS,WJS from QCWLD_MX where ID=? and DJID='X1'", {opening});
    EXPECT_DOUBLE_EQ(item.number("EJS"), 100);
    EXPECT_DOUBLE_EQ(item.number("WJS"), 20.5);
    // 100 of 120.5 leaves 20.5 on the opening item and on the partner, while the sale keeps 120.5.
    // The debt is now tracked on the opening line, so adding up both tables would count it twice.
    EXPECT_DOUBLE_EQ(db().scalar("select WJS from XSD_ZB where ID='X1'").toDouble(), 120.5);
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='K01'").toDouble(), 20.5);
}

VM_INSTANTIATE_DB_TEST(CarriedItemsSettlementTest);
