// Near-expiry tracking: the generation takes the batches whose expiry lies from today up to their
// drug's own window, both ends included, only for drugs with a shelf life and stock on hand; the
// day's lines are saved together with the department's plain name; a typed batch takes its stock row.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "StockBatches.h"

namespace {

class NearExpiryTrackingTest : public GspTest {};

TEST_P(NearExpiryTrackingTest, TheGenerationTakesTheBatchesWithinTheirDrugsWindow)
{
    const QDate today = Gsp::ServerToday(db());
    db().exec("insert into BM_YP(BM,MC,JP,QY_FLAG,LB,YXQX,JXQX) values('Y1','阿莫西林','AMXL','T','01',720,30),"
              "('Y2','棉签','MQ','T','01',0,30),('Y3','维生素C','WSSC','T','01',360,0)");
    // batch, drug, expiry (days from today), on hand
    const struct {
        const char *batch, *drug;
        int expires;
        double quantity;
    } rows[] = {{"T0", "Y1", 0, 5}, {"Y-1", "Y1", -1, 5}, {"T30", "Y1", 30, 5}, {"T31", "Y1", 31, 5}, {"Z0", "Y1", 5, 0},
                {"N1", "Y2", 1, 5}, {"C0", "Y3", 0, 5},   {"C1", "Y3", 1, 5}};
    for (const auto &r : rows)
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,KCSL,KYSL,DWMC,ZT) values('01','0101','仓库',?,?,?,?,?,'华东医药',0)",
                  {r.drug, r.batch, QDateTime(today.addDays(r.expires), QTime(12, 0)), r.quantity, r.quantity});
    const Gsp::Record record = Gsp::NearExpiryTracking();
    GspEditor e(record, db());
    e.load(0);
    record.panel.buttons.front().run(e, {});
    QStringList batches;
    for (int row = 0; row < e.lines().rowCount(); ++row)
        batches << e.lines().value(row, "SCPH").toString();
    EXPECT_EQ(batches, QStringList({"T0", "T30", "C0"}));
    EXPECT_EQ(e.lines().value(0, "CS").toString(), "催销");
    EXPECT_DOUBLE_EQ(e.lines().value(0, "SL").toDouble(), 5);

    e.setDepartment("0101");
    e.setValue("RQ", QDateTime(today, QTime(0, 0)));
    ASSERT_TRUE(e.save(false)) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from GSP_JXQYPGZJL where BMBM='0101' and BMMC='一分店' and CZY='管理员'").toInt(), 3);
}

// A batch typed into a line takes its stock row in the department (the first of the warehouses),
// one the department does not hold is taken bare, and a line without a drug refuses it.
TEST_P(NearExpiryTrackingTest, ATypedBatchTakesItsStockRowOrIsTakenBare)
{
    db().exec("insert into BM_YP(BM,MC,JP,QY_FLAG,LB,YXQX,JXQX) values('Y1','阿莫西林','AMXL','T','01',720,30)");
    const QDateTime expiry(QDate(2030, 5, 1), QTime(0, 0));
    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,KCSL,KYSL,DWMC,ZT) values"
              "('01','0101','仓库','Y1','B1',?,7,7,'华东医药',0),('02','0201','仓库','Y1','B2',?,9,9,'华北医药',0)",
              {expiry, expiry});
    const Gsp::Record record = Gsp::NearExpiryTracking();
    GspEditor e(record, db());
    e.load(0);
    e.setDepartment("01");
    ASSERT_GT(e.lines().rowCount(), 0);
    const int row = e.lines().rowCount() - 1;

    EXPECT_FALSE(record.hooks.lineBatch(e, row, "B1"));
    EXPECT_EQ(prompter().last(), "请先填写[药品编码]！");
    EXPECT_TRUE(e.lines().value(row, "SCPH").toString().isEmpty());

    e.lines().setValue(row, "YPBM", "Y1");
    ASSERT_TRUE(record.hooks.lineBatch(e, row, "B1"));
    EXPECT_EQ(e.lines().value(row, "SCPH").toString(), "B1");
    EXPECT_EQ(e.lines().value(row, "YXQZ").toDateTime().date(), expiry.date());
    EXPECT_DOUBLE_EQ(e.lines().value(row, "SL").toDouble(), 7);
    EXPECT_EQ(e.lines().value(row, "GHQY").toString(), "华东医药");

    // B2 is held by another department only: taken with no expiry, quantity 0 and no supplier.
    ASSERT_TRUE(record.hooks.lineBatch(e, row, "B2"));
    EXPECT_EQ(e.lines().value(row, "SCPH").toString(), "B2");
    EXPECT_TRUE(e.lines().value(row, "YXQZ").isNull());
    EXPECT_DOUBLE_EQ(e.lines().value(row, "SL").toDouble(), 0);
    EXPECT_TRUE(e.lines().value(row, "GHQY").toString().isEmpty());
}

// The batch pick-list fills the line with the chosen row's batch, expiry, available quantity and
// supplier, for the line's drug in the chosen department; a line without a drug opens nothing.
TEST_P(NearExpiryTrackingTest, APickedBatchFillsTheLineFromTheChosenRow)
{
    QStringList asked;
    const Gsp::Record record = Gsp::NearExpiryTracking();
    GspEditor e(record, db(), {}, {}, [&](const QString &department, const QString &drug, QVariantMap &batch) {
        asked << department + "/" + drug;
        batch = {{"SCPH", "B7"}, {"YXQZ", "2030-05-01"}, {"KYSL", 4.0}, {"DWMC", "华东医药"}, {"CKMC", "仓库"}};
        return true;
    });
    e.load(0);
    e.setDepartment("01");
    ASSERT_GT(e.lines().rowCount(), 0);
    const int row = e.lines().rowCount() - 1;
    EXPECT_FALSE(e.chooseLineBatch(row));
    EXPECT_EQ(prompter().last(), "请先填写[药品编码]！");
    EXPECT_TRUE(asked.isEmpty());

    e.lines().setValue(row, "YPBM", "Y1");
    ASSERT_TRUE(e.chooseLineBatch(row));
    EXPECT_EQ(asked, QStringList({"01/Y1"}));
    EXPECT_EQ(e.lines().value(row, "SCPH").toString(), "B7");
    EXPECT_EQ(e.lines().value(row, "YXQZ").toDate(), QDate(2030, 5, 1));
    EXPECT_DOUBLE_EQ(e.lines().value(row, "SL").toDouble(), 4);
    EXPECT_EQ(e.lines().value(row, "GHQY").toString(), "华东医药");
}

} // namespace

VM_INSTANTIATE_DB_TEST(NearExpiryTrackingTest);
