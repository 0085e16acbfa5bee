// The maintenance and display-check records: a day's rows saved together, stamping the last
// maintenance on the batch's rows in every warehouse and never moving it back; the
// last-maintenance filters; rows drawn from an approved plan; the list's maintenance type.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"
#include "StockBatches.h"

namespace {

// Runs the record editor against a small stock table whose last-maintenance dates sit on either
// side of the 15 and 30 day limits. SetUp fills drugs, key list and stock relative to the server's
// date, so the cases hold on any day. Lines reach an editor by a panel button or a typed drug,
// saving writes them as rows, and the tests then read both those rows and the stock table's YHRQ,
// which a maintenance record changes and a display check does not.
class MaintenanceRecordTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        today = Gsp::ServerToday(db());
        db().exec("insert into BM_YP(BM,MC,JP,CB_FLAG,QY_FLAG,LB,CDMC) values('Y1','阿莫西林','AMXL','A','T','01','山东'),"
                  "('Y2','棉签','MQ','A','T','01','')");
        // This entry alone makes Y2 a key drug. Y1 has none, so its batches count as ordinary
        // maintenance.
        db().exec("insert into GSP_ZDYHPZ(BMBM,YPBM) values('01','Y2')");
        // batch, drug, warehouse, last maintained (days ago; -1 never), on hand
        const struct {
            const char *batch, *drug, *warehouse;
            int maintained;
            double quantity;
        } rows[] = {{"B1", "Y1", "0101", 30, 5}, {"B1", "Y1", "0102", 30, 3}, {"B2", "Y1", "0101", 29, 5},
                    {"B3", "Y1", "0101", -1, 5}, {"K1", "Y2", "0101", 15, 5},  {"K2", "Y2", "0101", 14, 0}};
        for (const auto &r : rows)
            db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,KCSL,KYSL,DWMC,YHRQ,ZT) values('01',?,'仓库',?,?,?,?,?,'华东医药',?,0)",
                      {r.warehouse, r.drug, r.batch, QDateTime(today.addYears(1), QTime()), r.quantity, r.quantity,
                       r.maintained < 0 ? QVariant() : QVariant(QDateTime(today.addDays(-r.maintained), QTime(9, 0)))});
    }
    // Returns the batches in line order. A generation that finds nothing leaves the new record's
    // one empty line, so the result is then {""} and not an empty list.
    QStringList generated(const QStringList &checked)
    {
        Gsp::Record record = Gsp::MaintenanceRecord();
        GspEditor e(record, db());
        e.load(0);
        record.panel.buttons.front().run(e, {"%", checked, {}});
        QStringList batches;
        for (int row = 0; row < e.lines().rowCount(); ++row)
            batches << e.lines().value(row, "SCPH").toString();
        return batches;
    }
    // Compares by day only, since the stored times differ. A batch never maintained has a null
    // YHRQ and gives an invalid date.
    QDate stamped(const char *batch, const char *warehouse = "0101")
    {
        return Db::toDate(db().scalar("select YHRQ from KC_KCDTB where SCPH=? and CKBM=?", {QString(batch), QString(warehouse)}));
    }
    QDate today;
};

TEST_P(MaintenanceRecordTest, TheLastMaintenanceFiltersLeaveOutBatchesNeverMaintained)
{
    const struct {
        QStringList checked, batches;
    } cases[] = {
        {{"CG30"}, {"B1", "B1"}},
        {{"ZD15"}, {"K1"}}, // K2 holds nothing
        {{"CG30", "ZD15"}, {""}},
        {{"ZDYH"}, {"K1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(generated(c.checked), c.batches) << c.checked.join(',').toStdString();
}

TEST_P(MaintenanceRecordTest, ADaysRecordsAreSavedTogetherAndStampTheBatchesWithoutMovingThemBack)
{
    const Gsp::Record record = Gsp::MaintenanceRecord();
    GspEditor e(record, db());
    ASSERT_EQ(e.load(0), GspEditor::Loaded::New);
    ASSERT_EQ(e.lines().rowCount(), 1);
    ASSERT_TRUE(e.enterLineDrug(0, "AMXL", false));
    ASSERT_EQ(e.lines().rowCount(), 4); // B1 twice, B2, B3
    EXPECT_EQ(e.lines().value(0, "YH_CL").toString(), "继续销售");
    EXPECT_EQ(e.lines().value(0, "GHQY").toString(), "华东医药");
    // Drops B3 before the save, so its stamp must stay empty although the drug's other batches are
    // stamped.
    e.removeLine(3);
    // The date is set once on the editor, and the count below reaches 3 only if every saved row
    // received it.
    e.setValue("RQ", QDateTime(today, QTime(0, 0)));
    ASSERT_TRUE(e.save(false)) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from GSP_YHJL where RQ is not null and YHR='管理员' and BMMC is not null").toInt(), 3);
    EXPECT_EQ(stamped("B1"), today);
    EXPECT_EQ(stamped("B1", "0102"), today);
    EXPECT_FALSE(stamped("B3").isValid());

    // Edited from the list: an earlier date is saved but the batch keeps its later maintenance;
    // a row taken out is deleted and leaves the stamp alone.
    const QVariant first = db().scalar("select min(ID) from GSP_YHJL");
    GspEditor edit(record, db());
    ASSERT_EQ(edit.load(first), GspEditor::Loaded::Existing);
    ASSERT_EQ(edit.lines().rowCount(), 1);
    // Three days ago is later than the seeded date but earlier than today's stamp, so a save that
    // simply overwrote YHRQ would show here.
    edit.setValue("RQ", QDateTime(today.addDays(-3), QTime(0, 0)));
    edit.lines().setValue(0, "YH_WG", "不合格");
    ASSERT_TRUE(edit.save(false));
    EXPECT_EQ(Db::toDate(db().scalar("select RQ from GSP_YHJL where ID=?", {first})), today.addDays(-3));
    EXPECT_EQ(db().scalar("select YH_WG from GSP_YHJL where ID=?", {first}).toString(), "不合格");
    EXPECT_EQ(stamped("B1"), today);
    edit.removeLine(0);
    // An existing record may be saved with no lines left; that is what deletes its row, taking the
    // count from 3 to 2.
    ASSERT_TRUE(edit.save(false));
    EXPECT_EQ(db().scalar("select count(*) from GSP_YHJL").toInt(), 2);
    EXPECT_EQ(stamped("B1"), today);

    // The list tells key from ordinary maintenance by the key list.
    GspEditor key(record, db());
    key.load(0);
    ASSERT_TRUE(key.enterLineDrug(0, "Y2", true));
    key.setValue("RQ", QDateTime(today, QTime(0, 0)));
    ASSERT_TRUE(key.save(false));
    GspList list(record, db());
    // The two ordinary rows left and K1's new one make 3. The first element spells out std::pair
    // to fix the type of the braced ones after it.
    for (const auto &[type, rows] : {std::pair{"全部", 3}, {"常规养护", 2}, {"重点养护", 1}}) {
        list.setFilterValue("ComboBox_YHLX", type);
        list.summary(today.addDays(-5), today, "%");
        EXPECT_EQ(list.rows().rowCount(), rows) << type;
    }
}

TEST_P(MaintenanceRecordTest, RecordsDrawnFromAPlanTakeEveryStockRowOfItsBatchesThatIsLeft)
{
    db().exec("insert into GSP_JCJH_ZB(ID,RQ,BMBM,SH) values('P1',?,'01','T')", {QDateTime(today, QTime())});
    db().exec("insert into GSP_JCJH_MX(ID,XH,YPBM,YPMC,SCPH) values('P1',1,'Y2','棉签','K2'),('P1',2,'Y1','阿莫西林','B1'),"
              "('P1',3,'Y1','阿莫西林','GONE')");
    QString asked;
    // The chooser stands in for the user's pick and is held outside the editor. It captures a
    // local by reference, so it must be cleared before the test ends.
    Gsp::SetPlanChooser([&asked](const QString &table, const QString &, const QString &department) {
        asked = table + ":" + department;
        return QString("P1");
    });
    const Gsp::Record record = Gsp::DisplayCheckRecord();
    GspEditor e(record, db());
    e.load(0);
    record.panel.buttons.back().run(e, {});
    Gsp::SetPlanChooser({});
    EXPECT_EQ(asked, "GSP_JCJH_ZB:01");
    QStringList batches;
    for (int row = 0; row < e.lines().rowCount(); ++row)
        batches << e.lines().value(row, "SCPH").toString();
    // The lines follow the plan's order. K2 comes although its quantity is 0, unlike in a
    // generation, B1 comes once per warehouse, and GONE has no stock row and adds no line.
    EXPECT_EQ(batches, QStringList({"K2", "B1", "B1"}));
    EXPECT_TRUE(e.lines().value(0, "HJWS").isNull());
    EXPECT_EQ(e.lines().value(0, "CLJG").toString(), "合格");
    ASSERT_TRUE(e.save(false));
    EXPECT_EQ(db().scalar("select count(*) from GSP_JCJL where JCR='管理员'").toInt(), 3);
    // A display check stamps nothing.
    EXPECT_EQ(stamped("B1"), today.addDays(-30));
}

} // namespace

VM_INSTANTIATE_DB_TEST(MaintenanceRecordTest);
