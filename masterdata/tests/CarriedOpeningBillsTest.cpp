// The opening bills the year end writes are bills of their kinds: the opening stock bill opens
// audited with the stock it records, and its un-audit and audit move that stock as if it had
// been posted, since the stock rows already hold it.
#include "StockBillTest.h"

#include "BillModel.h"
#include "OpeningStock.h"
#include "YearEnd.h"

class CarriedOpeningBillsTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().WorkDate = QDate(2024, 1, 3);
        env->dm().SessionOperator.Name = "张会计";
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('01','总部','总部','T')");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_YP(BM,MC,GG,CB_FLAG,YXQX,JJ,QY_FLAG) values('Y001','阿莫西林胶囊','0.25g*24粒','A',720,2.5,'T')");
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ) "
                  "values('01','0101','主仓库','Y001','B1',20,20,50,2.5)");
    }
};

TEST_P(CarriedOpeningBillsTest, TheCarriedStockBillOpensAuditedAndUnauditsLikeAPostedOne)
{
    prompter().answer(PromptButton::Yes);
    YearEnd yearEnd(env->dm());
    ASSERT_TRUE(yearEnd.CarryForward("2023", YearEnd::Section::Stock)) << prompter().last().toStdString();
    ASSERT_EQ(yearEnd.writtenBills("QCKCD").size(), 1);
    const QString id = yearEnd.writtenBills("QCKCD").first();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 20) << "writing the bill posts nothing";

    BillModel bill(OpeningStock::Kind());
    ASSERT_TRUE(bill.openNumber(id));
    EXPECT_TRUE(bill.isAudited());
    ASSERT_EQ(bill.lines().rowCount(), 1);
    EXPECT_EQ(bill.lines().value(0, "YPBM").toString(), "Y001");
    EXPECT_DOUBLE_EQ(bill.header().value(0, "ZJE").toDouble(), 50);

    ASSERT_TRUE(bill.unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 0);
    ASSERT_TRUE(bill.audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 20);
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCJE"), 50);
}

VM_INSTANTIATE_DB_TEST(CarriedOpeningBillsTest);
