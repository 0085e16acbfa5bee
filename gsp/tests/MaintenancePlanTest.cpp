// The maintenance and display-check plans: the generation's filters at their day boundaries, the
// key list of the plan's own department or of any, split and hidden drugs; a drug typed into a
// line bringing every batch it has in stock; the department emptying the lines; the plan saved
// with its lines, approved, and deleted with them.
#include "GspTestBase.h"

#include "BillNumbers.h"
#include "GspEditor.h"
#include "GspList.h"
#include "StockBatches.h"

namespace {

class MaintenancePlanTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        today = Gsp::ServerToday(db());
        db().exec("insert into BM_YP(BM,MC,JP,CB_FLAG,QY_FLAG,LB,BJ,CDMC) values"
                  "('Y1','阿莫西林','AMXL','A','T','0101',null,'山东'),('Y2','棉签','MQ','A','T','02',null,''),"
                  "('Y3','人参','RS','A','T','0102','*',''),('Y4','维生素C','WSSC','A','T','0101',null,'')");
        db().exec("insert into GSP_ZDYHPZ(BMBM,YPBM) values('02','Y2')");
        db().exec("insert into YP_SPLIT(YPBM,SPLIT_YPBM) values('Y1','Y4')");
        // batch, drug, warehouse, expiry (days from today), received (days ago), on hand
        const struct {
            const char *batch, *drug, *warehouse;
            int expires, received;
            double quantity;
        } rows[] = {{"E0", "Y1", "0101", 0, 10, 5},    {"E30", "Y1", "0101", 30, 91, 5}, {"E30", "Y1", "0102", 30, 91, 2},
                    {"EX", "Y1", "0101", -1, 90, 5},   {"E31", "Y1", "0101", 31, 5, 5},  {"Z0", "Y1", "0101", 60, 200, 0},
                    {"K1", "Y2", "0101", 100, 10, 5},  {"H1", "Y3", "0101", 10, 10, 5},  {"S1", "Y4", "0101", 100, 10, 5}};
        for (const auto &r : rows)
            db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,RKRQ,KCSL,KYSL,ZT) values('01',?,'仓库',?,?,?,?,?,?,0)",
                      {r.warehouse, r.drug, r.batch, QDateTime(today.addDays(r.expires), QTime(8, 0)),
                       QDateTime(today.addDays(-r.received), QTime(8, 0)), r.quantity, r.quantity});
    }
    GspEditor &plan(bool maintenance)
    {
        records.push_back(std::make_unique<Gsp::Record>(maintenance ? Gsp::MaintenancePlan() : Gsp::DisplayCheckPlan()));
        editors.push_back(std::make_unique<GspEditor>(*records.back(), db()));
        editors.back()->load(DMForm::NextBillNumber(records.back()->numberKind));
        return *editors.back();
    }
    // The lines' batches after a generation with the filters checked.
    QStringList generated(bool maintenance, const QStringList &checked, const QString &category = "%",
                          const QString &expiry = "30", const QString &inStock = "90")
    {
        GspEditor &e = plan(maintenance);
        Gsp::PanelChoice choice{category, checked, {{"GQTS", expiry}, {"ZKTS", inStock}}};
        records.back()->panel.buttons.front().run(e, choice);
        QStringList batches;
        for (int row = 0; row < e.lines().rowCount(); ++row)
            batches << e.lines().value(row, "SCPH").toString();
        return batches;
    }
    QDate today;
    std::vector<std::unique_ptr<Gsp::Record>> records;
    std::vector<std::unique_ptr<GspEditor>> editors;
};

TEST_P(MaintenancePlanTest, TheGenerationKeepsToItsFiltersAndTheirDayBoundaries)
{
    const struct {
        bool maintenance;
        QStringList checked;
        const char *category, *expiry, *inStock;
        QStringList batches; // a new plan's empty line is filled first
    } cases[] = {
        // No filter: every row holding stock, never a hidden drug, a batch in two warehouses twice.
        {true, {}, "%", "30", "90", {"EX", "E0", "E30", "E30", "E31", "S1", "K1"}},
        {true, {"GQTS"}, "%", "30", "90", {"E0", "E30", "E30"}},
        {true, {"ZKTS"}, "%", "30", "90", {"E30", "E30"}},
        {true, {"GQTS", "ZKTS"}, "%", "30", "90", {"E30", "E30"}},
        {true, {"CLYP"}, "%", "30", "90", {"S1"}},
        {true, {}, "0101", "30", "90", {"EX", "E0", "E30", "E30", "E31", "S1"}},
        // The maintenance plan's key list is its own department's; the display check's anyone's.
        {true, {"ZDYH"}, "%", "30", "90", {""}},
        {false, {"ZDYH"}, "%", "30", "90", {"K1"}},
        // A day count that is no whole number generates nothing.
        {true, {"GQTS"}, "%", "三十", "90", {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.checked.join(',').toStdString() + " " + c.category + " " + c.expiry);
        EXPECT_EQ(generated(c.maintenance, c.checked, c.category, c.expiry, c.inStock), c.batches);
    }
    // Generating again appends the same batches after the lines there are.
    GspEditor &e = *editors.front();
    records.front()->panel.buttons.front().run(e, {"%", {"CLYP"}, {}});
    EXPECT_EQ(e.lines().rowCount(), 8);
    EXPECT_EQ(e.lines().value(0, "CDMC").toString(), "山东");
}

TEST_P(MaintenancePlanTest, ATypedDrugBringsItsBatchesAndThePlanIsSavedApprovedAndDeletedWithItsLines)
{
    GspEditor &e = plan(true);
    ASSERT_EQ(e.lines().rowCount(), 1);
    prompter().clear();
    db().exec("delete from KC_KCDTB where YPBM='Y3'");
    EXPECT_FALSE(e.enterLineDrug(0, "RS", false));
    EXPECT_EQ(prompter().last(), "该药品在库存中不存在！");
    ASSERT_TRUE(e.enterLineDrug(0, "AMXL", false));
    EXPECT_EQ(e.lines().rowCount(), 5); // EX, E0, E30 twice, E31; Z0 holds nothing
    EXPECT_EQ(e.lines().value(0, "SCPH").toString(), "EX");
    EXPECT_EQ(e.lines().value(0, "YPMC").toString(), "阿莫西林");

    // Another department empties the lines; a plan without lines is refused.
    e.chooseDepartment("02");
    EXPECT_EQ(e.lines().rowCount(), 0);
    EXPECT_FALSE(e.save(false));
    EXPECT_EQ(prompter().last(), "还没有填写药品明细呢！");
    e.chooseDepartment("01");
    e.appendLine();
    ASSERT_TRUE(e.enterLineDrug(0, "Y2", true));
    e.setValue("JHSM", "六月养护");
    e.setValue("RQ", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ASSERT_TRUE(e.approve(true)) << prompter().last().toStdString();
    const QString id = e.text("ID");
    const Db::Row header = db().first("select * from GSP_YHJH_ZB where ID=?", {id});
    EXPECT_EQ(header.text("SH"), "T");
    EXPECT_EQ(header.text("BMMC"), db().scalar("select MC from BM_BM where BM='01'").toString());
    const Db::Row line = db().first("select * from GSP_YHJH_MX where ID=?", {id});
    EXPECT_EQ(line.integer("XH"), 1);
    EXPECT_EQ(line.text("SCPH"), "K1");

    // Approved plans are deleted too, lines and header together.
    GspList list(*records.front(), db());
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    ASSERT_TRUE(list.locate(id));
    list.remove(list.rows().currentRow());
    EXPECT_EQ(db().scalar("select count(*) from GSP_YHJH_MX where ID=?", {id}).toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YHJH_ZB where ID=?", {id}).toInt(), 0);
}

} // namespace

VM_INSTANTIATE_DB_TEST(MaintenancePlanTest);
