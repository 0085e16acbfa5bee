// A batch stopped by an approved stop-sale notice leaves the counter: the scan takes another
// batch, a typed or scanned stopped batch is refused, and a held bill on it cannot be committed;
// the approved lift-stop notice puts it back on sale, and un-approving that stops it again.
#include "SalesTestBase.h"

#include "BillNumbers.h"
#include "GspEditor.h"
#include "GspRecords.h"
#include "RetailSale.h"

#include <memory>

namespace {

const char kAmoxicillin[] = "6901234567890";

bool payExactCash(RetailSale &r)
{
    BillRowSet &h = r.model().header();
    return h.edit(0, "SK", h.value(0, "YJS"));
}

} // namespace

class RetailStopSaleTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().GlobalSettings.DEFAULT_KH = "M01";
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
        db().exec("update BM_YP set TM=? where BM='Y001'", {QString(kAmoxicillin)});
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0102','二号仓库','01','T')");
        const QDate today = QDate::currentDate();
        addStock("B1", 10, today.addMonths(9), 2);
        addStock("B2", 5, today.addMonths(15), 3);
        // B1 is held in a second warehouse too: a notice addresses both rows.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL) "
                  "values('01','0102','二号仓库','Y001','B1',720,?,4,4,8,2,0,0)",
                  {QDateTime(today.addMonths(9), QTime())});
    }

    static RetailSale::Services cashServices()
    {
        RetailSale::Services s;
        s.takePayment = payExactCash;
        return s;
    }
    struct Counter {
        std::unique_ptr<BillModel> model;
        RetailSale *retail = nullptr;
    };
    Counter counter()
    {
        Counter c;
        c.model = std::make_unique<BillModel>(RetailSale::Kind());
        c.retail = new RetailSale(*c.model, {}, cashServices());
        EXPECT_TRUE(c.retail->newBill());
        return c;
    }

    // A notice of the kind for batch B1 of Y001, approved; false when it was refused.
    bool approvedNotice(const Gsp::Record &record, QStringList *offered = nullptr, const QString &batch = "B1")
    {
        editors.push_back(std::make_unique<GspEditor>(record, db()));
        GspEditor &e = *editors.back();
        e.load(DMForm::NextBillNumber(record.numberKind));
        if (!e.enterDrug("Y001", true))
            return false;
        if (offered)
            *offered = e.choices("SCPH").value_or(QStringList());
        e.enter("SCPH", batch);
        e.setValue("TSYY", "抽检不合格");
        return e.approve(true);
    }
    QList<int> flags()
    {
        QList<int> z;
        for (const Db::Row &r : db().select("select ZT from KC_KCDTB where YPBM='Y001' order by SCPH,CKBM"))
            z << r.integer("ZT");
        return z; // B1 in 0101, B1 in 0102, B2 in 0101
    }
    std::vector<std::unique_ptr<GspEditor>> editors;
};

TEST_P(RetailStopSaleTest, AStoppedBatchIsRefusedByTheCounterUntilItsStopIsLifted)
{
    // A bill held on B1 before the stop.
    Counter held = counter();
    ASSERT_EQ(held.retail->sale().barcodeEntered(kAmoxicillin), SalesOutbound::BoxResult::Drug);
    ASSERT_EQ(held.model->lines().value(0, "SCPH").toString(), "B1");
    const QString heldId = held.model->billId();
    ASSERT_TRUE(held.retail->hold()) << prompter().last().toStdString();

    QStringList offered;
    ASSERT_TRUE(approvedNotice(Gsp::StopSaleNotice(), &offered)) << prompter().last().toStdString();
    EXPECT_EQ(offered, QStringList({"B1", "B1", "B2"}));
    EXPECT_EQ(flags(), QList<int>({1, 1, 0}));

    // The scan takes the batch on sale; typing the stopped one is refused.
    Counter c = counter();
    ASSERT_EQ(c.retail->sale().barcodeEntered(kAmoxicillin), SalesOutbound::BoxResult::Drug);
    EXPECT_EQ(c.model->lines().value(0, "SCPH").toString(), "B2");
    EXPECT_FALSE(c.model->lines().edit(0, "SCPH", "B1"));
    EXPECT_EQ(prompter().last(), "该批次的药品已禁售！");
    EXPECT_EQ(c.model->lines().value(0, "SCPH").toString(), "B2");

    // The bill held on B1 is refused at its commit, and nothing leaves the stock.
    Counter back;
    back.model = std::make_unique<BillModel>(RetailSale::Kind());
    back.retail = new RetailSale(*back.model, {}, cashServices());
    ASSERT_TRUE(back.model->openNumber(heldId));
    EXPECT_FALSE(back.retail->commit());
    EXPECT_TRUE(prompter().texts().join('\n').contains("当前行的药品已经停售！")) << prompter().texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 10);

    // The lift-stop notice offers only the stopped rows and puts them back on sale.
    ASSERT_TRUE(approvedNotice(Gsp::LiftStopNotice(), &offered)) << prompter().last().toStdString();
    EXPECT_EQ(offered, QStringList({"B1", "B1"}));
    EXPECT_EQ(flags(), QList<int>({0, 0, 0}));
    ASSERT_TRUE(back.retail->commit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 9);

    // Un-approving the lift-stop notice stops the batch again.
    ASSERT_TRUE(editors.back()->approve(false));
    EXPECT_EQ(flags(), QList<int>({1, 1, 0}));
}

TEST_P(RetailStopSaleTest, AScannedSupervisionCodeOfAStoppedBatchIsRefused)
{
    ASSERT_TRUE(approvedNotice(Gsp::StopSaleNotice()));
    db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload) "
              "values('RKD','R1','100000001','81234567890123456789','01','Y001','B1',1,'T','2024-03-01 10:00:00','张三',0)");
    Counter c = counter();
    EXPECT_NE(c.retail->sale().barcodeEntered("81234567890123456789"), SalesOutbound::BoxResult::Drug);
    EXPECT_EQ(prompter().last(), "该批次的药品已禁售！");
    for (int row = 0; row < c.model->lines().rowCount(); ++row)
        EXPECT_NE(c.model->lines().value(row, "SCPH").toString(), "B1");
}

// A drug whose every batch is stopped cannot be sold: the scan and the typed code say so, and no
// line is left without a batch for the commit to refuse later.
TEST_P(RetailStopSaleTest, ADrugWhoseEveryBatchIsStoppedIsRefusedWithTheStop)
{
    ASSERT_TRUE(approvedNotice(Gsp::StopSaleNotice())) << prompter().last().toStdString();
    ASSERT_TRUE(approvedNotice(Gsp::StopSaleNotice(), nullptr, "B2")) << prompter().last().toStdString();
    ASSERT_EQ(flags(), QList<int>({1, 1, 1}));
    Counter c = counter();
    for (const char *entry : {kAmoxicillin, "Y001"}) {
        SCOPED_TRACE(entry);
        prompter().clear();
        EXPECT_NE(c.retail->sale().barcodeEntered(entry), SalesOutbound::BoxResult::Drug);
        EXPECT_EQ(prompter().last(), "当前行的药品已禁售！");
        for (int row = 0; row < c.model->lines().rowCount(); ++row)
            EXPECT_NE(c.model->lines().value(row, "YPBM").toString(), "Y001");
    }
    // Another drug still sells.
    EXPECT_EQ(c.retail->sale().barcodeEntered("Y002"), SalesOutbound::BoxResult::Drug) << prompter().last().toStdString();
}

VM_INSTANTIATE_DB_TEST(RetailStopSaleTest);
