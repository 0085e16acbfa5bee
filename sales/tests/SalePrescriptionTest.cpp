// A sale's lines from a prescription: the prescription's drugs over the batches with available
// stock, earlier prescription-drug lines replaced, and the markup on every line's base price,
// once, however often a prescription is picked.
#include "SalesTestBase.h"

#include "SaleSourceLines.h"

#include <memory>

class SalePrescriptionTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 4, QDate::currentDate().addMonths(9), 2);
        addStock("B2", 9, QDate::currentDate().addMonths(15), 2);
        db().exec("update BM_YP set YPLX='处方药' where BM='Y001'");
        db().exec("insert into CFD_ZB(ID,BL,XM,DZ,DH,SFZH) values('C1',10,'李华','北街1号','555','110101199001011234'),"
                  "('C2',20,'李华','北街1号','555','110101199001011234')");
        db().exec("insert into CFD_MX(ID,XH,NB,YPBM,ZL) values('C1',1,1,'Y001',10),('C2',1,1,'Y001',1)");
    }
};

TEST_P(SalePrescriptionTest, ThePrescriptionFillsTheBatchesAndItsMarkupTakesEveryLineOnce)
{
    BillModel model(SalesOutbound::Kind());
    auto *sale = new SalesOutbound(model);
    ASSERT_TRUE(model.addNew());
    model.header().edit(0, "DWBM", "K01");
    ASSERT_TRUE(sale->lookupDrug("Y002", SalesOutbound::Entry::Typed)); // kept, not a prescription drug
    model.lines().edit(model.lines().currentRow(), "XS", "1");

    ASSERT_TRUE(SaleSourceLines(*sale).fromPrescription("C1")) << prompter().last().toStdString();
    BillRowSet &lines = model.lines();
    EXPECT_EQ(model.header().text("ID_CFD"), "C1");
    EXPECT_EQ(model.header().text("DWMC"), "李华");
    ASSERT_EQ(lines.rowCount(), 3);
    struct Line {
        const char *drug, *batch;
        double quantity, price;
    } expected[] = {{"Y002", "", 1, 2.2}, {"Y001", "B1", 4, 4.4}, {"Y001", "B2", 6, 4.4}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(lines.value(row, "YPBM").toString(), expected[row].drug);
        EXPECT_EQ(lines.value(row, "SCPH").toString(), expected[row].batch);
        EXPECT_DOUBLE_EQ(lines.value(row, "SL").toDouble(), expected[row].quantity);
        EXPECT_NEAR(lines.value(row, "DJ").toDouble(), expected[row].price, 1e-9);
    }

    // A second prescription replaces the first one's drugs and markup.
    ASSERT_TRUE(SaleSourceLines(*sale).fromPrescription("C2")) << prompter().last().toStdString();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_NEAR(lines.value(0, "DJ").toDouble(), 2.4, 1e-9);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B1");
    EXPECT_NEAR(lines.value(1, "DJ").toDouble(), 4.8, 1e-9);
}

// A price typed on a kept line is not replaced from the drug: the markup goes on the typed price,
// and a second prescription's markup replaces the first one's on it.
TEST_P(SalePrescriptionTest, ATypedPriceIsKeptAndTakesTheMarkup)
{
    BillModel model(SalesOutbound::Kind());
    auto *sale = new SalesOutbound(model);
    ASSERT_TRUE(model.addNew());
    model.header().edit(0, "DWBM", "K01");
    ASSERT_TRUE(sale->lookupDrug("Y002", SalesOutbound::Entry::Typed));
    const int row = model.lines().currentRow();
    model.lines().edit(row, "XS", "2");
    model.lines().edit(row, "DJ", "5");
    ASSERT_NEAR(model.lines().value(row, "DJ").toDouble(), 5, 1e-9);

    ASSERT_TRUE(SaleSourceLines(*sale).fromPrescription("C1")) << prompter().last().toStdString();
    BillRowSet &lines = model.lines();
    ASSERT_EQ(lines.value(0, "YPBM").toString(), "Y002");
    EXPECT_NEAR(lines.value(0, "DJ").toDouble(), 5.5, 1e-9);
    EXPECT_NEAR(lines.value(0, "JE").toDouble(), 11, 1e-9);
    ASSERT_TRUE(SaleSourceLines(*sale).fromPrescription("C2")) << prompter().last().toStdString();
    EXPECT_NEAR(lines.value(0, "DJ").toDouble(), 6, 1e-9);
}

VM_INSTANTIATE_DB_TEST(SalePrescriptionTest);
