// The stock summary and the stock detail on both kinds: the display types on the sums and on the
// rows, the conditions, the calculated columns, the clearing of empty rows, the department
// prices and the batch colours; the batch detail of one drug; the stock limit report; and the
// stock-row editor's arithmetic, message and save.
#include "StockDetail.h"
#include "StockLimits.h"
#include "StockRowEditor.h"
#include "StockSummary.h"

#include "TestEnv.h"

#include <set>

namespace {

// Checks the stock queries and the stock-row editor against one small stock whose rows each stand
// for a special case. SetUp writes five drugs, three departments and seven stock rows; the tests
// then run the summary, the detail, the batch detail or the limit report and compare the codes or
// amounts that come back. Tests that need more rows add them to this stock themselves. The session
// operator is shared state: after limitedOperator() the same calls see less, so the tests call it
// last.
class StockSummaryTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        // Average cost is rounded to this many decimals; the expected 2.067 further down depends
        // on it.
        env->dm().GlobalSettings.PriceDecimals = 3;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        // B has no retail price, C a wholesale price of 0.125 that forces rounding, H the mark '*'
        // that hides it, and U no category. Changing one of these values changes the expected sets
        // of several tests.
        d.exec("insert into BM_YP(BM,MC,LB,YXFL,CCTJ,GHSBM,PFJ,LSJ,HYJ,BJ,YXQX,QY_FLAG,MIN_KC,MAX_KC) values"
               "('A','甲','0101','处方','常温','G1',2,3,2.5,null,720,'T',10,100),"
               "('B','乙','0102','非处方','阴凉','G2',1,0,0,null,0,'T',0,50),"
               "('C','丙','02','处方','常温','G1',0.125,2,2,null,720,'T',0,0),"
               "('H','隐','02','处方','常温','G1',1,1,1,'*',720,'T',0,0),"
               "('U','无类别',null,'处方','常温','G1',1,1,1,null,720,'T',0,0)");
        d.exec("delete from BM_BM");
        d.exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T'),('0101','门店','T'),('02','分店','T')");
        // department, warehouse, drug, batch, KCSL, YDSL, JCSL, JRSL, KYSL, KCJE, ZT, DWBM
        const QVariantList rows[] = {
            {"01", "0101", "A", "A1", 10, 0, 0, 0, 10, 20, 0, "G1"},
            {"0101", "0102", "A", "A2", 5, 0, 0, 0, 5, 11, 0, "G2"},
            {"02", "0201", "A", "A3", 0, 0, 0, 0, 0, 0, 0, "G1"},
            {"01", "0101", "B", "B1", 0, 2, 0, 0, -2, 0, 0, "G2"},
            {"01", "0101", "C", "C1", -3, 0, 0, 0, -3, -3.015, 1, "G1"},
            {"01", "0101", "H", "H1", 1, 0, 0, 0, 1, 1, 0, "G1"},
            {"01", "0101", "U", "U1", 1, 0, 0, 0, 1, 0, 0, "G1"},
        };
        // The values are bound by position, so a row must keep the column order given above it;
        // the warehouse name and the shelf life are literals in the statement.
        for (const QVariantList &r : rows)
            d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,YDSL,JCSL,JRSL,KYSL,KCJE,ZT,DWBM,YXQX,YXQZ) "
                   "values(?,?,'仓',?,?,?,?,?,?,?,?,?,?,720,'2024-07-01 00:00:00')",
                   r);
    }
    // Collects one column as a set, so the order of the rows does not matter and repeated values
    // count once.
    static std::set<QString> codes(const Db::Rows &rows, const char *field)
    {
        std::set<QString> out;
        for (const Db::Row &r : rows)
            out.insert(r.text(field));
        return out;
    }
    // Turns the session into an operator who is not admin, has department 01 alone and holds no
    // further rights. QX_BM keeps its quotes because it is a list of quoted codes.
    void limitedOperator()
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = "E1";
        s.QX_BM = "'01'";
        s.QX_QT = "";
    }
};

TEST_P(StockSummaryTest, DisplayTypesTestTheSumsInTheSummaryAndTheRowsInTheDetail)
{
    struct Case {
        int type;
        // The summary is compared by drug code and the detail by batch, since one drug can pass on
        // its sum while one of its batches fails.
        std::set<QString> summary, detail;
    };
    // A's batches sum to 15; A3 alone is empty. B reserves goods without stock. C is negative and
    // stop-sale. The hidden drug H is listed for admin; U has no category.
    const Case cases[] = {
        {0, {"A", "B", "C", "H", "U"}, {"A1", "A2", "A3", "B1", "C1", "H1"}},
        {1, {"A", "B", "C", "H", "U"}, {"A1", "A2", "B1", "C1", "H1"}},
        {2, {"A", "C", "H", "U"}, {"A1", "A2", "C1", "H1"}},
        {3, {"B"}, {"A3", "B1"}},
        {4, {"C"}, {"C1"}},
        {5, {}, {}},
        {6, {"U"}, {}},
        {7, {"C"}, {"C1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        StockSummary::Conditions k;
        k.displayType = c.type;
        k.allDepartments = true;
        EXPECT_EQ(codes(StockSummary::Summary(k), "BM"), c.summary);
        // With false the detail does not ask for department prices, so batches without a YP_PRICE
        // row are listed too.
        EXPECT_EQ(codes(StockDetail::Detail(k, false), "SCPH"), c.detail);
    }
}

TEST_P(StockSummaryTest, ConditionsNarrowTheSummary)
{
    struct Case {
        const char *name;
        StockSummary::Conditions c;
        std::set<QString> drugs;
    };
    // Builds the conditions for a case: all display types and all departments first, then the one
    // change the case is about.
    auto with = [](auto change) {
        StockSummary::Conditions c;
        c.displayType = 0;
        c.allDepartments = true;
        change(c);
        return c;
    };
    // The supplier case shows which supplier the summary tests: batch A2 came from G2, but drug A
    // belongs to G1, so only B is found. The department case takes in 0101 through its prefix 01.
    const Case cases[] = {
        {"department and those below it", with([](auto &c) { c.department = "01"; }), {"A", "B", "C", "H", "U"}},
        {"one warehouse", with([](auto &c) { c.department = "0101"; c.warehouse = "0102"; }), {"A"}},
        {"category", with([](auto &c) { c.category = "01"; }), {"A", "B"}},
        {"marketing class", with([](auto &c) { c.marketingClass = "非处方"; }), {"B"}},
        {"storage", with([](auto &c) { c.storage = "阴凉"; }), {"B"}},
        {"the drug's supplier", with([](auto &c) { c.supplier = "G2"; }), {"B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codes(StockSummary::Summary(c.c), "BM"), c.drugs);
    }
    // A department's sums are its own and its sub-departments' rows.
    StockSummary::Conditions one = with([](auto &c) { c.department = "01"; });
    // A1 in 01 gives 10 and A2 in 0101 gives 5. That A is in this result at all was proved by the
    // first case above, which has the same conditions.
    for (const Db::Row &r : StockSummary::Summary(one)) {
        if (r.text("BM") == "A") {
            EXPECT_DOUBLE_EQ(r.number("KCSL"), 15);
        }
    }

    // Without SEE_ALL_KC and SEE_ALL_YP: the operator's departments only, no hidden drug.
    limitedOperator();
    StockSummary::Conditions all = with([](auto &) {});
    // Otherwise the conditions would ask for all departments, and the operator's own list would
    // not be what is tested.
    all.allDepartments = false;
    EXPECT_EQ(codes(StockSummary::Summary(all), "BM"), (std::set<QString>{"A", "B", "C", "U"}));
    // The operator's list is exact: 01 does not bring in 0101, so A2 is missing here although a
    // typed department 01 would include it. H1 is hidden and U1 has no category.
    EXPECT_EQ(codes(StockDetail::Detail(all, false), "SCPH"), (std::set<QString>{"A1", "B1", "C1"}));
}

// Loads the summary into a report table as the window would and derives the calculated columns row
// by row.
TEST_P(StockSummaryTest, CalculatedColumnsRoundHalfAwayFromZero)
{
    RowSetModel m;
    ReportFrame::ResultTable t(m);
    t.define(StockSummary::SummaryColumns());
    StockSummary::Conditions k;
    k.displayType = 0;
    k.allDepartments = true;
    const Db::Rows rows = StockSummary::Summary(k);
    QStringList fields;
    // The field names come from the result itself, so each value lands in the table column of the
    // same name.
    for (int i = 0; i < rows.front().count(); ++i)
        fields << rows.front().columnName(i);
    t.append(rows, fields);
    std::map<QString, int> at;
    for (int r = 0; r < m.rowCount(); ++r) {
        // Derive works on one row and reads the sums already in it, so it has to follow append.
        StockSummary::Derive(m, r);
        at[m.value(r, "BM").toString()] = r;
    }
    // Rows are found by drug code, which keeps the checks independent of the order of the summary.
    const int a = at["A"], b = at["B"], c = at["C"];
    EXPECT_DOUBLE_EQ(m.value(a, "PFJE").toDouble(), 30);
    EXPECT_DOUBLE_EQ(m.value(a, "LSJE").toDouble(), 45);
    EXPECT_DOUBLE_EQ(m.value(a, "HYJE").toDouble(), 37.5);
    // A's value is 20 + 11 = 31 for 15 pieces: 31 / 15 = 2.0667, kept as 2.067. The margin is (45
    // - 31) / 45 = 31.11 percent.
    EXPECT_DOUBLE_EQ(m.value(a, "CBJJ").toDouble(), 2.067);
    EXPECT_DOUBLE_EQ(m.value(a, "MLL").toDouble(), 31.11);
    // No stock: no average cost; no retail value: no margin.
    EXPECT_TRUE(m.value(b, "CBJJ").isNull());
    EXPECT_TRUE(m.value(b, "MLL").isNull());
    // A negative stock rounds its amounts away from zero as a positive one would.
    EXPECT_DOUBLE_EQ(m.value(c, "PFJE").toDouble(), -0.38);
    // -3 pieces at 0.125 make -0.375, rounded to -0.38. A negative stock gets no average cost,
    // although -3.015 / -3 could be divided.
    EXPECT_TRUE(m.value(c, "CBJJ").isNull());
}

// The two rows removed are A3, where all quantities are 0, and NULLS, where null counts as 0. LENT
// has no stock but 5 lent and 5 borrowed, and B1 has 2 reserved, so both must stay.
TEST_P(StockSummaryTest, DeletingEmptyRowsKeepsRowsThatStillRecordGoods)
{
    Db::Connection &d = env->db();
    d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,YDSL,JCSL,JRSL,KYSL,KCJE) values"
           "('02','0201','仓','B','LENT',0,0,5,5,0,0),('02','0201','仓','B','NULLS',null,null,null,null,null,null)");
    EXPECT_EQ(StockSummary::DeleteEmptyStockRows(), 2);
    // Read straight from the table, so rows that the reports leave out, such as U1, are checked as
    // well.
    const std::set<QString> left = codes(d.select("select SCPH from KC_KCDTB"), "SCPH");
    EXPECT_EQ(left, (std::set<QString>{"A1", "A2", "B1", "C1", "H1", "U1", "LENT"}));
}

TEST_P(StockSummaryTest, TheDetailTakesTheDepartmentsPricesAndTheRowsSupplier)
{
    Db::Connection &d = env->db();
    // Only department 01 gets a price for A, so with the price switch on A1 alone is left; A2 in
    // 0101 does not inherit it.
    d.exec("insert into YP_PRICE(YPBM,BMBM,PFJ,LSJ,HYJ) values('A','01',4,6,5)");
    StockSummary::Conditions k;
    k.displayType = 0;
    k.allDepartments = true;
    const Db::Rows priced = StockDetail::Detail(k, true);
    ASSERT_EQ(priced.size(), 1u);
    EXPECT_EQ(priced[0].text("SCPH"), "A1");
    // 10 pieces at the department's 6, not at the drug's own 3.
    EXPECT_DOUBLE_EQ(priced[0].number("LSJE"), 60);
    // Unlike the summary, the detail compares the supplier on the stock row: A2 has G2 there
    // although its drug has G1.
    k.supplier = "G2";
    EXPECT_EQ(codes(StockDetail::Detail(k, false), "SCPH"), (std::set<QString>{"A2", "B1"}));
}

TEST(StockDetailColours, FollowTheExpiryAndTheShelfLife)
{
    using StockDetail::BatchColour;
    const QDate day(2024, 6, 1);
    struct Case {
        int days, shelfLife;
        BatchColour colour;
    };
    // An expired batch is red here, and a shelf life of 0 or less switches the colours off, even
    // for a batch 30 days past its date.
    const Case cases[] = {{-1, 720, BatchColour::Red},   {0, 720, BatchColour::Lime},   {59, 720, BatchColour::Lime},
                          {60, 720, BatchColour::Green}, {90, 720, BatchColour::Blue},  {179, 720, BatchColour::Blue},
                          {180, 720, BatchColour::None}, {-30, 0, BatchColour::None},   {10, -1, BatchColour::None}};
    for (const Case &c : cases)
        EXPECT_EQ(StockDetail::Colour(day, day.addDays(c.days), c.shelfLife), c.colour) << c.days << " " << c.shelfLife;
    // A batch without an expiry date has nothing to count from and gets no colour.
    EXPECT_EQ(StockDetail::Colour(day, QDate(), 720), BatchColour::None);
}

TEST_P(StockSummaryTest, TheBatchDetailListsTheDrugsRowsByDepartmentWarehouseAndBatch)
{
    EXPECT_EQ(codes(StockSummary::BatchDetail("%", "%", "A"), "SCPH"), (std::set<QString>{"A1", "A2", "A3"}));
    // A department is exact here, not a prefix.
    EXPECT_EQ(codes(StockSummary::BatchDetail("01", "%", "A"), "SCPH"), (std::set<QString>{"A1"}));
    // A's row in department 0101 lies in warehouse 0102, and warehouse 0101 holds A1 for
    // department 01, so this pair matches nothing.
    EXPECT_EQ(codes(StockSummary::BatchDetail("0101", "0101", "A"), "SCPH"), (std::set<QString>{}));
    limitedOperator();
    // For this operator '%' means the departments in QX_BM, which leaves out A2 and A3.
    EXPECT_EQ(codes(StockSummary::BatchDetail("%", "%", "A"), "SCPH"), (std::set<QString>{"A1"}));
}

TEST_P(StockSummaryTest, LimitsCompareTheStockWithTheDepartmentsOrTheDrugsLimits)
{
    Db::Connection &d = env->db();
    // Z and O have a minimum of 5 and no stock but are in no expected result: Z has a maximum of 0
    // and O is disabled. N is the drug that proves a missing stock row counts as 0.
    d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG,MIN_KC,MAX_KC) values('N','无库存','03','T',5,20),"
           "('Z','无上限','03','T',5,0),('O','停用','03','F',5,20)");
    d.exec("insert into YP_KCYJ(YPBM,BMBM,MIN_KC,MAX_KC) values('A','01',20,0),('N','01',0,8)");
    struct Case {
        const char *name;
        bool upper;
        const char *department;
        std::map<QString, double> differences;
    };
    // A in 01 has 10 pieces against the department's own 20, so it lacks 10; the 5 pieces in 0101
    // are not added. A limit of 0 in YP_KCYJ means that the drug's own limit stays.
    const Case cases[] = {
        // A: 15 in all against 10; N has no stock row.
        {"lower, all departments", false, "%", {{"N", 5}}},
        // In 01: A's own minimum 20 (its maximum 0 keeps the drug's 100); N's own minimum 0 keeps 5.
        {"lower, one department", false, "01", {{"A", 10}, {"N", 5}}},
        {"upper", true, "%", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RowSetModel m;
        ReportFrame::ResultTable t(m);
        t.define(StockLimits::Columns());
        StockLimits::Run run;
        run.upper = c.upper;
        run.department = c.department;
        StockLimits::Limits(t, run);
        std::map<QString, double> got;
        // Keyed by drug, so an extra drug in the report fails the comparison as much as a wrong
        // difference.
        for (int r = 0; r < m.rowCount(); ++r)
            got[m.value(r, "YPBM").toString()] = m.value(r, "CYSL").toDouble();
        EXPECT_EQ(got, c.differences);
    }
    // Over the maximum: the department's own maximum of 8 for N.
    d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,DWBM) values('01','0101','仓','N','N1',12,'W1')");
    d.exec("insert into BM_WLDW(BM,MC,DH) values('W1','供货甲','123')");
    RowSetModel m;
    ReportFrame::ResultTable t(m);
    t.define(StockLimits::Columns());
    StockLimits::Run run;
    // 12 pieces in 01 against the department's 8 leave 4 too many; the drug's own maximum of 20
    // would have reported nothing.
    run.upper = true;
    run.department = "01";
    StockLimits::Limits(t, run);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.value(0, "YPBM").toString(), "N");
    EXPECT_DOUBLE_EQ(m.value(0, "MAXSL").toDouble(), 8);
    EXPECT_DOUBLE_EQ(m.value(0, "CYSL").toDouble(), 4);
    // The batch list takes its condition from the same run, so that it covers the stock the report
    // counted. The supplier's name is found through DWBM.
    const Db::Rows batches = StockLimits::Batches(StockLimits::StockCondition(run), "N");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].text("MC"), "供货甲");
}

TEST_P(StockSummaryTest, TheEditorKeepsTheAvailableQuantityAndValueAndSavesAtOnce)
{
    Db::Connection &d = env->db();
    // A second row for A in the same warehouse, with an empty batch, gives the editor the anomaly
    // that the test needs.
    d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,YDSL,JCSL,JRSL,KYSL,KCJE,CBJJ,YXQX) "
           "values('01','0101','仓','A','',1,0,0,0,1,2,2,720)");
    StockRowEditor e;
    // Without a batch every batch of the drug there is read: two rows are an anomaly.
    e.open({"01", "0101", "A", ""});
    ASSERT_EQ(e.rows().rowCount(), 2);
    EXPECT_EQ(e.message(), "共2条记录,有异常,请点击“-”按钮删除多余记录!");
    // Row 0 is the added row with the empty batch. A1 with its 10 pieces is left, which the value
    // of 25 below confirms.
    e.rows().setCurrentRow(0);
    e.deleteCurrent();
    EXPECT_EQ(e.message(), "可用数量=库存数量-预订数量-借出数量+借入数量");

    RowSetModel &rows = e.rows();
    rows.setCurrentRow(0);
    EXPECT_TRUE(e.hasShelfLife());
    // A new cost recalculates the value from the quantity, 10 x 2.5 = 25; a new quantity does the
    // same from the cost, 8 x 2.5 = 20.
    rows.setValue(0, "CBJJ", 2.5);
    EXPECT_DOUBLE_EQ(rows.value(0, "KCJE").toDouble(), 25);
    EXPECT_TRUE(rows.setText(0, "KCSL", "8"));
    EXPECT_DOUBLE_EQ(rows.value(0, "KCJE").toDouble(), 20);
    rows.setValue(0, "YDSL", 1);
    rows.setValue(0, "JCSL", 2);
    rows.setValue(0, "JRSL", 4);
    // 8 in stock - 1 reserved - 2 lent + 4 borrowed = 9.
    EXPECT_DOUBLE_EQ(rows.value(0, "KYSL").toDouble(), 9);
    // A value typed directly stays as typed.
    rows.setValue(0, "KCJE", 21);
    EXPECT_DOUBLE_EQ(rows.value(0, "KCJE").toDouble(), 21);
    // Text that is no number is refused and changes nothing.
    EXPECT_FALSE(rows.setText(0, "KCSL", "x"));
    EXPECT_DOUBLE_EQ(rows.value(0, "KCSL").toDouble(), 8);

    // The date handed to save is stored as the expiry of the row, as the YXQZ check below shows.
    e.save(QDate(2025, 3, 1));
    EXPECT_FALSE(e.isModified());
    const Db::Row saved = d.first("select KCSL,KYSL,KCJE,YDSL,YXQZ from KC_KCDTB where YPBM='A' and BMBM='01' and SCPH='A1'");
    EXPECT_DOUBLE_EQ(saved.number("KCSL"), 8);
    EXPECT_DOUBLE_EQ(saved.number("KYSL"), 9);
    EXPECT_DOUBLE_EQ(saved.number("KCJE"), 21);
    EXPECT_EQ(Db::toDate(saved.value("YXQZ")), QDate(2025, 3, 1));
    // One row left proves that save also carried out the deletion, not just the changed values.
    EXPECT_EQ(d.scalar("select count(*) from KC_KCDTB where YPBM='A' and BMBM='01' and CKBM='0101'").toInt(), 1);
}

VM_INSTANTIATE_DB_TEST(StockSummaryTest);

} // namespace
