// The replenishment list: made from an audited order for what the stock cannot cover, and
// proposed by the generator for the drugs sold in a period whose stock is below their lowest.
#include "SalesTestBase.h"

#include "Replenishment.h"
#include "SalesOrder.h"

#include <memory>

class ReplenishmentTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 4, QDate::currentDate().addMonths(9), 2);
        addStock("B2", 5, QDate::currentDate().addMonths(15), 3);
    }
    // An audited order of `quantity` of Y001 to K01.
    QString auditedOrder(double quantity)
    {
        BillModel model(SalesOrder::Kind());
        new SalesOrder(model);
        EXPECT_TRUE(model.addNew());
        model.header().edit(0, "DWBM", "K01");
        model.lines().edit(0, "YPBM", "Y001");
        model.lines().edit(0, "SL", QString::number(quantity));
        EXPECT_TRUE(model.audit()) << prompter().last().toStdString();
        return model.billId();
    }
};

TEST_P(ReplenishmentTest, AListFromAnOrderAsksForWhatTheStockBeforeTheOrderCannotCover)
{
    struct Case {
        double ordered;
        double otherReserved; // by an earlier order
        QVariant requested;   // null: the stock covers the line
    } cases[] = {
        {6, 0, QVariant()},  // 9 in stock
        {12, 0, 3.0},
        {8, 5, 4.0},         // 4 of the 9 left before this order
        {5, 9, 5.0},         // nothing left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ordered);
        db().exec("delete from XDD_ZB");
        db().exec("delete from XDD_MX");
        db().exec("delete from KC_KCDTB where CKBM=''");
        if (c.otherReserved > 0)
            auditedOrder(c.otherReserved);
        const QString order = auditedOrder(c.ordered);
        BillModel list(Replenishment::Kind());
        auto *r = new Replenishment(list);
        r->setOrder(order);
        ASSERT_TRUE(list.addNew());
        EXPECT_EQ(list.header().text("ID_XDD"), order);
        ASSERT_EQ(list.lines().rowCount(), 1);
        EXPECT_EQ(list.lines().value(0, "SL"), c.requested);
        EXPECT_DOUBLE_EQ(list.lines().value(0, "DJ").toDouble(), 4); // the retail price of the order line
        EXPECT_TRUE(r->order().isEmpty());
    }
}

TEST_P(ReplenishmentTest, TheGeneratorFillsUpToTheHighestStockWhereStockIsBelowTheLowest)
{
    db().exec("update BM_YP set MIN_KC=10,MAX_KC=30 where BM='Y001'");
    db().exec("update BM_YP set MIN_KC=1,MAX_KC=5 where BM='Y002'");
    db().exec("insert into XSD_ZB(ID,RQ,BMBM,SH) values('S1',?,'01','T'),('S2',?,'01','F')",
              {QDateTime(QDate(2024, 6, 1), QTime(10, 0)), QDateTime(QDate(2024, 6, 1), QTime(10, 0))});
    db().exec("insert into XSD_MX(ID,XH,NB,YPBM,SL) values('S1',1,1,'Y001',2),('S2',1,1,'Y002',3)");
    QList<Replenishment::Proposal> p = Replenishment::Generate(db(), "01", {}, QDate(2024, 6, 1), QDate(2024, 6, 3));
    ASSERT_EQ(p.size(), 1); // Y002 sold only on an unaudited bill
    EXPECT_EQ(p[0].drug.text("BM"), "Y001");
    EXPECT_DOUBLE_EQ(p[0].onHand, 9);
    EXPECT_DOUBLE_EQ(p[0].quantity, 21);
    // The department's own limits replace the drug's.
    db().exec("insert into YP_KCYJ(BMBM,YPBM,MIN_KC,MAX_KC) values('01','Y001',5,12)");
    EXPECT_TRUE(Replenishment::Generate(db(), "01", {}, QDate(2024, 6, 1), QDate(2024, 6, 3)).isEmpty());
    // Outside the period nothing was sold.
    EXPECT_TRUE(Replenishment::Generate(db(), "%", {}, QDate(2024, 6, 2), QDate(2024, 6, 3)).isEmpty());
}

VM_INSTANTIATE_DB_TEST(ReplenishmentTest);
