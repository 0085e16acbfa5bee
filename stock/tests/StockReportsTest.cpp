// The near-expiry report on both kinds: the batches inside the typed window or each drug's own,
// the expired ones, the rows never listed, and the legend colours by days left.
#include "StockReports.h"

#include "TestEnv.h"

// Runs the near-expiry report against a small fixed stock and compares the batch numbers it lists
// with the expected ones. SetUp stores batches whose names tell their distance from 2024-06-01,
// batches() runs one report into the shared model, and the table of cases varies the window, the
// expired switch and the department. The colour rule is a pure function of two dates, so its test
// needs no fixture.
class StockReportsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A return inside the base SetUp does not end this one, and without an environment there
        // is no database to fill.
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,LB,YXQX,JXQX,QY_FLAG) values('A','甲','01',720,30,'T'),('N','无效期','01',0,30,'T'),"
               "('U','无类别',null,720,30,'T')");
        d.exec("delete from BM_BM");
        d.exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T'),('02','分店','T')");
        // The rows sit on both sides of each limit: 30 days after 2024-06-01 is 07-01 and 90 days
        // after it is 08-30, while PAST ends one hour before that day begins. NOSHELF (YXQX 0) and
        // NOLB (no category) lie inside the windows but must not appear in any case.
        const char *rows[][4] = {
            {"01", "A", "TODAY", "2024-06-01 00:00:00"}, {"01", "A", "D30", "2024-07-01 00:00:00"},
            {"01", "A", "D31", "2024-07-02 00:00:00"},   {"01", "A", "D90", "2024-08-30 00:00:00"},
            {"01", "A", "D91", "2024-08-31 00:00:00"},   {"01", "A", "PAST", "2024-05-31 23:00:00"},
            {"01", "N", "NOSHELF", "2024-06-05 00:00:00"}, {"01", "U", "NOLB", "2024-06-05 00:00:00"},
            {"02", "A", "BRANCH", "2024-06-10 00:00:00"},
        };
        for (const auto &r : rows)
            d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,KCSL,KCJE,CBJJ) values(?,'0101','主仓库',?,?,?,5,10,2)",
                   {r[0], r[1], r[2], r[3]});
        // A batch inside the window with neither quantity nor value; no expected list contains it.
        d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,KCSL,KCJE,CBJJ) "
               "values('01','0101','主仓库','A','EMPTY','2024-06-02 00:00:00',0,0,2)");
    }
    QStringList batches(const StockReports::NearExpiryRun &run)
    {
        ReportFrame::ResultTable table(model);
        table.define(StockReports::NearExpiryColumns());
        StockReports::NearExpiry(table, run);
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.value(r, "SCPH").toString();
        // Sorted, so the cases do not depend on the order in which the report lists its rows.
        out.sort();
        return out;
    }
    // Shared by the runs of one test, so a run has to replace the rows of the run before it.
    RowSetModel model;
};

TEST_P(StockReportsTest, ListsTheBatchesOfTheWindow)
{
    struct Case {
        const char *name;
        bool expired;
        std::optional<int> days;
        const char *department;
        QStringList expected;
    };
    // With no days given, A's own JXQX of 30 is the window: D30 is in and D31 is out. TODAY still
    // counts as near expiry, not as expired.
    const Case cases[] = {
        {"90 days", false, 90, "%", {"BRANCH", "D30", "D31", "D90", "TODAY"}},
        {"each drug's own days", false, std::nullopt, "%", {"BRANCH", "D30", "TODAY"}},
        {"one department", false, 90, "01", {"D30", "D31", "D90", "TODAY"}},
        {"expired", true, std::nullopt, "%", {"PAST"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StockReports::NearExpiryRun run;
        run.day = QDate(2024, 6, 1);
        run.expired = c.expired;
        run.days = c.days;
        run.department = c.department;
        EXPECT_EQ(batches(run), c.expected);
    }
}

TEST(StockReportColours, FollowTheLegend)
{
    using StockReports::ExpiryColour;
    const QDate day(2024, 6, 1);
    // Both ends of each band: below 60 days lime, 60 to 89 green, 90 to 179 blue, from 180 no
    // colour. A batch 30 days past its date stays lime here.
    const std::pair<int, ExpiryColour> cases[] = {{0, ExpiryColour::Lime},   {59, ExpiryColour::Lime},
                                                  {60, ExpiryColour::Green}, {89, ExpiryColour::Green},
                                                  {90, ExpiryColour::Blue},  {179, ExpiryColour::Blue},
                                                  {180, ExpiryColour::None}, {-30, ExpiryColour::Lime}};
    for (const auto &[days, colour] : cases)
        EXPECT_EQ(StockReports::NearExpiryColour(day, day.addDays(days)), colour) << days;
}

VM_INSTANTIATE_DB_TEST(StockReportsTest);
