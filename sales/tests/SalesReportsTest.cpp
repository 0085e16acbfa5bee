// The sales reports: sales net of returns by grouping, by drug and by hour to the cent, cost and
// margin net of returns, the margin rate rule, the ranking, orders and replenishment lists.
#include "TestEnv.h"

#include "DataModule.h"
#include "SalesReports.h"

using namespace SalesReports;
using ReportFrame::Period;
using ReportFrame::ResultTable;

namespace {

// Uses the same separator as rows(), so an expected list and the table's real rows compare as one
// string and a failure prints both in full.
std::string joined(const QStringList &rows) { return rows.join(QStringLiteral(" | ")).toStdString(); }

// Fixture for the parameterised tests below. SetUp loads one small set of bills, summarise() runs
// a report over it for 1 June 2024, and rows() turns the result into text. Expected values are
// worked out by hand from the lines inserted in SetUp, so changing an amount there changes the
// expectations of many tests.
class SalesReportsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        // The base class has to run first because env comes from it. Without env the method
        // returns early, and result and table stay null.
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("delete from BM_YPLB");
        d.exec("delete from BM_WLDW");
        d.exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('01','西药','*',0,'T'),('02','中药','*',0,'T')");
        d.exec("insert into BM_YP(BM,MC,GG,LB,BJ,QY_FLAG) values('Y1','阿莫西林','0.25g','01',null,'T'),"
               "('Y2','麻黄碱','10mg','01','*','T'),('Y3','板蓝根','10g','02',null,'T'),('Y4','维C','1g','02',null,'T')");
        // K9, used by order D3 below, is deliberately not among these customers: that order must
        // drop out of the order reports.
        d.exec("insert into BM_WLDW(BM,MC,DWLX,QY_FLAG) values('K1','甲药店',2,'T'),('K2','乙诊所',2,'T')");
        // Sales of one day at different hours, an unaudited bill and one of another day.
        d.exec("insert into XSD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,SH) values"
               "('S1','2024-06-01 09:15:00','01','总部','K1','甲药店','E1','张三','T'),"
               "('S2','2024-06-01 14:40:00','0101','一店','K2','乙诊所','E2','李四','T'),"
               "('S3','2024-06-01 15:00:00','01','总部','K1','甲药店','E1','张三','F'),"
               "('S4','2024-06-02 10:00:00','01','总部','K1','甲药店','E1','张三','T')");
        // S3 (unaudited) and S4 (the next day) carry amounts of 100 against real lines of about
        // 10, so a bill that slips past the audit or date condition shows up at once in any total.
        d.exec("insert into XSD_MX(ID,XH,YPBM,SL,JE,SE,HJ,XSCB,XSML,CKBM,CKMC) values"
               "('S1',1,'Y1',10,12.30,1.60,13.90,8.10,4.20,'0101','主仓'),"
               "('S1',2,'Y3',3,7.77,1.01,8.78,5.55,2.22,'0101','主仓'),"
               "('S2',1,'Y1',5,6.15,0.80,6.95,4.05,2.10,'010101','门店仓'),"
               "('S2',2,'Y2',1,9.99,1.30,11.29,9.00,0.99,'010101','门店仓'),"
               "('S3',1,'Y1',100,100,13,113,80,20,'0101','主仓'),"
               "('S4',1,'Y1',100,100,13,113,80,20,'0101','主仓')");
        // Y3 fully returned, Y4 returned without a sale in the period.
        d.exec("insert into XTD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,SH) values"
               "('T1','2024-06-01 16:05:00','01','总部','K1','甲药店','E1','张三','T'),"
               "('T2','2024-06-01 09:30:00','01','总部','K2','乙诊所','E2','李四','T')");
        d.exec("insert into XTD_MX(ID,XH,YPBM,SL,JE,SE,HJ,XSCB,XSML,CKBM,CKMC) values"
               "('T1',1,'Y3',3,7.77,1.01,8.78,5.55,2.22,'0101','主仓'),"
               "('T2',1,'Y4',2,4.44,0.58,5.02,5.00,-0.56,'0101','主仓')");
        // KCSL and KYSL differ only for Y1 in department 01 (50 and 40), which tells apart the
        // reports that show one or the other: 40 + 9 = 49 in the sales by drug, 50 + 9 = 59 in the
        // supplier sales. Y9 has stock but no row in BM_YP.
        d.exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,KYSL) values('01','0101','Y1','P1',50,40),"
               "('01','0101','Y4','P1',7,7),('0101','010101','Y1','P2',9,9),('01','0101','Y9','P1',3,3)");
        d.exec("insert into XDD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,SH) values"
               "('D1','2024-06-01','01','总部','K1','甲药店','E1','张三','T'),"
               "('D2','2024-06-01','01','总部','K1','甲药店','E1','张三','F'),"
               "('D3','2024-06-01','01','总部','K9','已删客户','E1','张三','T')");
        d.exec("insert into XDD_MX(ID,NB,YPBM,SL,JE,SE,HJ,YFSL,WFSL) values"
               "('D1',1,'Y1',20,24.60,3.20,27.80,20,0),('D1',2,'Y3',10,25.90,3.37,29.27,4,6),"
               "('D2',1,'Y1',99,99,0,99,0,99),('D3',1,'Y1',1,1,0,1,0,1)");
        d.exec("insert into BHD_ZB(ID,RQ,BMBM,SH) values('B1','2024-06-01','0101','T'),('B2','2024-06-01','0101','F')");
        d.exec("insert into BHD_MX(ID,NB,YPBM,SL,JE) values('B1',1,'Y3',12,30.36),('B2',1,'Y1',1,1)");
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
    }

    // Runs one report for 1 June 2024 and returns what Summarise returns. The columns are defined
    // afresh on each call, so one test can run several kinds one after another on the same table.
    // A department of "%" means all of them.
    bool summarise(Kind report, const QString &groupingName = {}, const QString &department = "%")
    {
        table->define(Columns(report), Ranked(report));
        // Kept in a member because run.grouping points into this vector. The next call replaces
        // the contents, so such a pointer must not outlive the call that set it.
        groupings = Groupings(report, env->db().dialect());
        SalesReports::Run run;
        // Orders and replenishment lists are stored with a plain date, sales and returns with a
        // time of day, so the period is built differently for these three kinds.
        const bool bare = report == Kind::OrderSummary || report == Kind::OrderDrugs || report == Kind::Replenishment;
        run.period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1), bare);
        run.filter.department("Z.BMBM", department).drugVisibility();
        // A name that matches nothing leaves run.grouping as Run initialises it;
        // RefusalsLeaveTheResult relies on this to pass an unknown grouping on to Summarise.
        for (const auto &g : groupings)
            if (g.name == groupingName)
                run.grouping = &g;
        // The stock is limited separately from the bills: the filter above restricts Z.BMBM, while
        // stockDepartment is set only when a single department was asked for.
        run.allDepartments = department == "%";
        if (!run.allDepartments)
            run.stockDepartment = department;
        return Summarise(report, *table, run);
    }
    /// Each row as the code and the given fields ("-" for an empty cell).
    std::string rows(const QString &codeField, const QStringList &fields)
    {
        // Rows are taken in the model's current order, so every comparison also checks the sorting
        // and the place of the total row. Null becomes "-" while a stored zero would print as
        // 0.00, which keeps "empty" and "zero" distinct. Two decimals hide smaller differences;
        // tests that need more use table->number().
        QStringList out;
        for (int r = 0; r < result->rowCount(); ++r) {
            QStringList cells{result->value(r, codeField).toString()};
            for (const QString &f : fields) {
                const QVariant v = result->value(r, f);
                cells << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2));
            }
            out << cells.join('/');
        }
        return out.join(QStringLiteral(" | ")).toStdString();
    }
    // Sums the audited lines of one drug straight from the bill tables, as a check that does not
    // go through the report code. The prefix picks sales (XSD) or returns (XTD). With no matching
    // line the sum is null and counts as 0, as for the returns of Y1.
    double billed(const char *prefix, const char *drug)
    {
        return env->db()
            .scalar(QStringLiteral("select sum(M.JE) from %1_ZB Z,%1_MX M where Z.ID=M.ID and Z.SH='T' and M.YPBM=? "
                                   "and Z.RQ between '2024-06-01 00:00:00' and '2024-06-01 23:59:59'")
                        .arg(prefix),
                    {QString::fromLatin1(drug)})
            .toDouble();
    }
    // Declared before table, which is built on *result: members are destroyed in reverse order, so
    // the model outlives the table that writes to it.
    std::unique_ptr<RowSetModel> result;
    std::unique_ptr<ResultTable> table;
    std::vector<ReportFrame::Grouping> groupings;
};

TEST_P(SalesReportsTest, NetSalesByDrugEqualTheBillsAndRank)
{
    // Y2 is marked '*' and hidden from the test operator only without SEE_ALL_YP; admin sees it.
    ASSERT_TRUE(summarise(Kind::SalesDrugs));
    // Ranking moves the total row to the top and fills IsMC. The rate is margin / net amount *
    // 100, 6.30 / 18.45 = 34.15 for Y1, and stays empty for Y4, whose net amount is negative
    // although its margin is 0.56. The total row carries no stock figure.
    table->rank("SXJE", RankCode(Kind::SalesDrugs));
    // Totals first; then by net amount: Y1 18.45, Y2 9.99, Y4 only returned (-4.44), and Y3 fully
    // returned last: an empty net amount ranks below a negative one.
    EXPECT_EQ(rows("YPBM", {"XSSL", "XSJE", "THSL", "THJE", "SXSL", "SXJE", "XSCB", "XSML", "XSMLL", "KCSL", "IsMC"}),
              joined({"/19.00/36.21/5.00/12.21/14.00/24.00/16.15/7.85/32.71/-/-",
                      "Y1/15.00/18.45/-/-/15.00/18.45/12.15/6.30/34.15/49.00/1.00",
                      "Y2/1.00/9.99/-/-/1.00/9.99/9.00/0.99/9.91/-/2.00",
                      "Y4/-/-/2.00/4.44/-2.00/-4.44/-5.00/0.56/-/7.00/3.00",
                      "Y3/3.00/7.77/3.00/7.77/-/-/-/-/-/-/4.00"}));
    EXPECT_EQ(result->value(0, "YPMC").toString(), "合  计");
    for (const char *drug : {"Y1", "Y3"}) {
        // The row is looked up by code because ranking has moved the rows.
        const int row = [&] {
            for (int r = 0; r < result->rowCount(); ++r)
                if (result->value(r, "YPBM").toString() == drug)
                    return r;
            return -1;
        }();
        // Stops the test before a missing drug's -1 is used as a row index.
        ASSERT_GE(row, 0);
        EXPECT_NEAR(table->number(row, "SXJE"), billed("XSD", drug) - billed("XTD", drug), 0.00001) << drug;
    }
    // By the code the rows are in code order and keep their ranks.
    table->rank("YPBM", RankCode(Kind::SalesDrugs));
    EXPECT_EQ(rows("YPBM", {"IsMC"}), joined({"/-", "Y1/1.00", "Y2/2.00", "Y3/4.00", "Y4/3.00"}));
    // The same run again gives the same rows.
    ASSERT_TRUE(summarise(Kind::SalesDrugs));
    // Four drugs and the total: a new run replaces the rows and does not append to them.
    EXPECT_EQ(result->rowCount(), 5);

    // One department: its sales, and the stock of that department only.
    ASSERT_TRUE(summarise(Kind::SalesDrugs, {}, "0101"));
    // Without a call to rank() the rows stay in code order with the total last. Y1 shows 9, the
    // stock of 0101 alone, where the run over all departments showed 49.
    EXPECT_EQ(rows("YPBM", {"SXJE", "KCSL"}), joined({"Y1/6.15/9.00", "Y2/9.99/-", "/16.14/-"}));
}

TEST_P(SalesReportsTest, SalesSummaryByGrouping)
{
    ASSERT_TRUE(summarise(Kind::SalesSummary, "客户"));
    // K1: S1 sold 20.07 (margin 6.42), T1 returned 7.77 (margin 2.22); K2: S2 16.14, T2 4.44.
    EXPECT_EQ(rows("BM", {"XSJE", "THJE", "SXJE", "SXHJ", "XSCB", "XSML", "XSMLL"}),
              joined({"K1/20.07/7.77/12.30/13.90/8.10/4.20/34.15", "K2/16.14/4.44/11.70/13.22/8.05/3.65/31.20",
                      "/36.21/12.21/24.00/27.12/16.15/7.85/32.71"}));
    // Grouped by customer, the total row has an empty code and its label in MC. Grouped by date,
    // the label stands in BM itself, as the next check shows.
    EXPECT_EQ(result->value(2, "MC").toString(), "合计");

    ASSERT_TRUE(summarise(Kind::SalesSummary, "日期"));
    EXPECT_EQ(rows("BM", {"SXJE"}), joined({"2024-06-01/24.00", "合计/24.00"}));
    // The margin of 01 is 6.42 sold less 2.22 - 0.56 = 1.66 returned, so 4.76, and 4.76 / 7.86
    // gives 60.56.
    ASSERT_TRUE(summarise(Kind::SalesSummary, "部门"));
    // 01 sold 20.07 and took back 12.21.
    EXPECT_EQ(rows("BM", {"SXJE", "XSML", "XSMLL"}),
              joined({"01/7.86/4.76/60.56", "0101/16.14/3.09/19.14", "/24.00/7.85/32.71"}));
    // Department 01 takes in its sub-department: the 16.14 of warehouse 010101 comes from S2, a
    // bill of 0101.
    ASSERT_TRUE(summarise(Kind::SalesSummary, "仓库", "01"));
    EXPECT_EQ(rows("BM", {"SXJE"}), joined({"0101/7.86", "010101/16.14", "/24.00"}));
}

TEST_P(SalesReportsTest, RefusalsLeaveTheResult)
{
    // Grouping by warehouse needs one department; over all of them it is refused, while the test
    // above runs it for 01.
    EXPECT_FALSE(summarise(Kind::SalesSummary, "仓库", "%"));
    EXPECT_FALSE(summarise(Kind::SalesSummary, "无此分组"));
    EXPECT_FALSE(summarise(Kind::OrderSummary, "无此分组"));
    // The model is new for each test, so zero rows means that the refused calls wrote nothing, not
    // even a total.
    EXPECT_EQ(result->rowCount(), 0);
}

TEST_P(SalesReportsTest, SalesByHour)
{
    ASSERT_TRUE(summarise(Kind::SalesByHour));
    // Sorted by SDBM and not by the label, since as text "14点" would come before "9 点". Hour 9
    // joins S1 and T2: 20.07 - 4.44 = 15.63. Hour 16 has only a return, so its net amount is
    // negative and its rate empty.
    table->rank("SDBM", RankCode(Kind::SalesByHour));
    EXPECT_EQ(rows("YYSD", {"XSJE", "THJE", "SXJE", "XSMLL"}),
              joined({"合计/36.21/12.21/24.00/32.71", "9 点/20.07/4.44/15.63/44.66", "14点/16.14/-/16.14/19.14",
                           "16点/-/7.77/-7.77/-"}));
    // A one-digit hour is padded with a space after the digit, so labels are equally wide.
    EXPECT_EQ(HourLabel(0), "0 点");
}

TEST_P(SalesReportsTest, OrdersAndReplenishment)
{
    ASSERT_TRUE(summarise(Kind::OrderDrugs));
    // Only the audited order of an existing customer; a fully delivered line has no undelivered quantity.
    EXPECT_EQ(rows("YPBM", {"DHSL", "DHJE", "DHHJ", "YFSL", "WFSL"}),
              joined({"Y1/20.00/24.60/27.80/20.00/-", "Y3/10.00/25.90/29.27/4.00/6.00",
                           "/30.00/50.50/57.07/24.00/6.00"}));
    ASSERT_TRUE(summarise(Kind::OrderSummary, "药品类别"));
    // Both groups come from D1 alone: Y1 belongs to category 01 and Y3 to 02.
    EXPECT_EQ(rows("BM", {"DHJE"}), joined({"01/24.60", "02/25.90", "/50.50"}));
    ASSERT_TRUE(summarise(Kind::OrderSummary, "日期"));
    EXPECT_EQ(result->value(result->rowCount() - 1, "BM").toString(), "合计");
    ASSERT_TRUE(summarise(Kind::Replenishment));
    EXPECT_EQ(rows("YPBM", {"BHSL", "BHJE"}), joined({"Y3/12.00/30.36", "/12.00/30.36"}));
}

TEST_P(SalesReportsTest, SupplierSalesFollowTheDrugsOwnSupplier)
{
    Db::Connection &d = env->db();
    d.exec("update BM_YP set GHSBM='G1' where BM in ('Y1','Y3','Y4')");
    d.exec("update XSD_ZB set JSFSBM='01' where ID='S1'");
    d.exec("update XSD_ZB set JSFSBM='02' where ID='S2'");
    // With both returns on method 01, the later run for method 02 keeps only S2, and the return of
    // Y4 disappears from the figures.
    d.exec("update XTD_ZB set JSFSBM='01'");
    // Y1 received from G2 still counts for G1 (the drug's own supplier); Y2 (of no supplier) never.
    d.exec("insert into RKD_ZB(ID,RQ,BMBM,DWBM,SH) values('R1','2024-06-01 08:00:00','01','G2','T'),"
           "('R2','2024-06-01 08:00:00','01','G1','F')");
    d.exec("insert into RKD_MX(ID,NB,YPBM,SL,JE) values('R1',1,'Y1',30,33.30),('R1',2,'Y2',5,40),('R2',1,'Y3',9,9)");
    d.exec("insert into THD_ZB(ID,RQ,BMBM,DWBM,SH) values('P1','2024-06-01 12:00:00','01','G2','T')");
    d.exec("insert into THD_MX(ID,XH,NB,YPBM,SL,JE) values('P1',1,1,'Y1',2,2.22)");
    // Gives every stock row a value that can be checked by hand: 59 * 1.1 = 64.90 for Y1 and 7 *
    // 1.1 = 7.70 for Y4.
    d.exec("update KC_KCDTB set KCJE=KCSL*1.1");
    table->define(SupplierSalesColumns(), true);
    const Period period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
    // Received is receipts less goods sent back, 30 - 2 = 28 for Y1. Y3 was sold and fully
    // returned, so it keeps a row of empty cells; its receipt R2 is unaudited and does not count.
    SummariseSupplierSales(*table, period, "%", "G1", "%");
    EXPECT_EQ(rows("YPBM", {"RKSL", "RKJE", "XSSL", "XSJE", "XSML", "KCSL", "KCJE"}),
              joined({"Y1/28.00/31.08/15.00/18.45/6.30/59.00/64.90", "Y3/-/-/-/-/-/-/-",
                      "Y4/-/-/-2.00/-4.44/0.56/7.00/7.70", "/28.00/31.08/13.00/14.01/6.86/66.00/72.60"}));
    // A settlement method limits the sales figures only.
    SummariseSupplierSales(*table, period, "%", "G1", "02");
    EXPECT_EQ(rows("YPBM", {"RKSL", "XSSL", "XSJE", "KCSL"}),
              joined({"Y1/28.00/5.00/6.15/59.00", "Y4/-/-/-/7.00", "/28.00/5.00/6.15/66.00"}));
}

TEST_P(SalesReportsTest, SlowMoversAreBelowTheThreshold)
{
    // The limit is strict: Y1 with 15 sold is missing at "15" and listed at "15.5". Y2 and Y3 sold
    // less but have no stock row, so they are not listed either. Text that is no number gives the
    // same list as "0". In department 0101 only Y1 has stock.
    struct Case {
        const char *threshold;
        const char *department;
        QStringList drugs;
    } cases[] = {
        // Y1 sold 15 in the period; Y4 and Y9 have none (Y9 is no drug in use: not listed).
        {"0", "%", {"Y4"}},
        {"15", "%", {"Y4"}},
        {"15.5", "%", {"Y1", "Y4"}},
        {"abc", "%", {"Y4"}},
        // Department 0101 sold 5 of Y1 and keeps 9.
        {"6", "0101", {"Y1"}},
    };
    for (const Case &c : cases) {
        SlowMoverRun run;
        run.period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
        run.threshold = c.threshold;
        run.department = c.department;
        QStringList drugs;
        for (const Db::Row &row : SlowMovers(run))
            drugs << row.text("BM");
        EXPECT_EQ(joined(drugs), joined(c.drugs)) << c.threshold << " " << c.department;
    }
}

TEST_P(SalesReportsTest, CommissionsNetOfReturnsRankedAndLimitedToOwnBills)
{
    Db::Connection &d = env->db();
    // SetUp does not fill ZP, so each line is first marked as no gift; the line inserted below is
    // then the only gift.
    d.exec("update XSD_MX set ZP='F'");
    d.exec("update XTD_MX set ZP='F'");
    // A gift line earns nothing by the employee's rates.
    d.exec("insert into XSD_MX(ID,XH,YPBM,SL,JE,XSCB,XSML,ZP) values('S1',3,'Y1',2,0,1.62,-1.62,'T')");
    d.exec("delete from BM_YG where BM in ('E1','E2','E3')");
    // TCL_SL is an amount per unit, TCL_JE and TCL_LR are percentages: E1 earns 10 * 0.5 + 12.30 *
    // 10% = 6.23, E2 3.65 * 50% = 1.825. E3 has rates but no bills and must not get a row.
    d.exec("insert into BM_YG(BM,MC,TCL_SL,TCL_JE,TCL_LR) values('E1','张三',0.5,10,0),('E2','李四',0,0,50),"
           "('E3','王五',1,1,1)");
    table->define(CommissionColumns(), true);
    CommissionRun run;
    run.period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
    SummariseCommissions(*table, run);
    // E1: 13 sold, 3 returned; E2: a return with a negative margin takes commission back.
    EXPECT_EQ(rows("BM", {"SL", "JE", "LR", "TC_SL", "TC_JE", "TC_LR", "TC_HJ", "IsMC"}),
              joined({"/-/-/-/5.00/1.23/1.82/8.05/-", "E1/10.00/12.30/4.20/5.00/1.23/-/6.23/1.00",
                      "E2/4.00/11.70/3.65/-/-/1.82/1.82/2.00"}));
    EXPECT_EQ(result->value(0, "MC").toString(), "合  计");
    // The total is 5 + 1.23 + 1.825 = 8.055, right on a rounding edge at two decimals, so it is
    // checked here with a finer tolerance.
    EXPECT_NEAR(table->number(0, "TC_HJ"), 8.055, 0.00001);

    // Without SEE_ALL_TC the window asks for the operator's own bills only.
    run.ownEmployee = "E2";
    SummariseCommissions(*table, run);
    EXPECT_EQ(rows("BM", {"TC_HJ"}), joined({"/1.82", "E2/1.82"}));

    // By the drugs' rates only drugs with a rate count, and no return of a drug without one.
    run.ownEmployee.clear();
    run.mode = 1;
    d.exec("update BM_YP set TCL_SL=1 where BM='Y1'");
    SummariseCommissions(*table, run);
    // Only Y1 has a rate, 1 per unit. E2 gets 5 for the 5 sold; subtracting the 2 returned units
    // of Y4, which has no rate, would give 3.
    EXPECT_EQ(rows("BM", {"SL", "TC_SL", "TC_HJ", "IsMC"}),
              joined({"/-/15.00/15.00/-", "E1/10.00/10.00/10.00/1.00", "E2/5.00/5.00/5.00/2.00"}));
}

TEST_P(SalesReportsTest, CommissionLinesOfOneEmployee)
{
    Db::Connection &d = env->db();
    d.exec("update XSD_MX set ZP='F'");
    d.exec("update XTD_MX set ZP='F'");
    // Puts the return at exactly the time of sale S1, so that the order of the lines depends on
    // the tie rule alone.
    d.exec("update XTD_ZB set RQ='2024-06-01 09:15:00' where ID='T1'");
    d.exec("update XTD_MX set YPMC='板蓝根' where ID='T1'");
    d.exec("delete from BM_YG where BM='E1'");
    d.exec("insert into BM_YG(BM,MC,TCL_SL,TCL_JE,TCL_LR) values('E1','张三',0.5,10,0)");
    RowSetModel lines;
    ResultTable t(lines);
    t.define(CommissionLineColumns());
    CommissionRun run;
    run.period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
    CommissionLines(t, run, "E1");
    QStringList got;
    // Unlike rows(), this prints an empty cell as 0.00, which is what the quantity of the total
    // row shows. The commission of Y3 is 3 * 0.5 + 7.77 * 10% = 2.277 and cancels against its
    // return, leaving the 6.230 of Y1.
    for (int r = 0; r < lines.rowCount(); ++r)
        got << lines.value(r, "LX").toString() + "/" + lines.value(r, "YPBM").toString() + "/" +
                   QString::number(lines.value(r, "SL").toDouble(), 'f', 2) + "/" +
                   QString::number(lines.value(r, "TCE_HJ").toDouble(), 'f', 3);
    // The return at the same time as the sale comes after it; it takes its commission back.
    EXPECT_EQ(joined(got), joined({"合计//0.00/6.230", "销售出库单/Y1/10.00/6.230", "销售出库单/Y3/3.00/2.277",
                                   "销售退货单/Y3/-3.00/-2.277"}));
}

TEST_P(SalesReportsTest, ReceiptsByMethodIncludeADisabledMethod)
{
    Db::Connection &d = env->db();
    d.exec("delete from BM_JSFS");
    // 03 was disabled after it was used; 09 (several methods) never gets a column of its own.
    d.exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','微信',0,'T'),('03','旧卡',0,'F'),"
           "('09','多种',9,'T'),('04','停用未用',0,'F')");
    d.exec("insert into XSD_JS(ID,XH,BM,JSJE) values('S1',1,'01',10),('S1',2,'03',12.90),('S2',1,'02',20),('S3',1,'01',999)");
    d.exec("insert into XTD_JS(ID,XH,BM,JSJE) values('T1',1,'01',5),('T2',1,'02',3)");
    d.exec("insert into CZD_ZB(ID,RQ,BMBM,BMMC,JBRMC,SH) values('C1','2024-06-01 11:00:00','01','总部','王五','T')");
    d.exec("insert into CZD_JS(ID,XH,BM,JSJE) values('C1',1,'01',100)");
    // Read after the payments are inserted, because a disabled method is listed only if it was
    // used: 03 appears and 04 does not.
    const Db::Rows methods = ReceiptMethods();
    QStringList codes;
    for (const Db::Row &m : methods)
        codes << m.text("BM");
    EXPECT_EQ(joined(codes), joined({"01", "02", "03"}));
    // Each method gives one column named J plus its code, so the list must be known before the
    // table is defined.
    table->define(ReceiptColumns(methods, "经办人"));
    // The last argument is the column to group by. Returned money is subtracted and the CZD bill
    // is added: 张三 has 10 - 5 = 5 in J01 and 12.90 in J03, 王五 only the 100 of C1.
    SummariseReceipts(*table, Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1)), "%", "Z.JBRMC");
    // Ascending by the row total; a person who took more back than he sold would come first.
    EXPECT_EQ(rows("MC", {"HJ", "J01", "J02", "J03"}),
              joined({"李四/17.00/-/17.00/-", "张三/17.90/5.00/-/12.90", "王五/100.00/100.00/-/-",
                      "合计/134.90/105.00/17.00/12.90"}));
    // The row total is what the person's bills received, the disabled method included.
    const double received =
        d.scalar("select sum(J.JSJE) from XSD_ZB Z,XSD_JS J where Z.ID=J.ID and Z.SH='T' and Z.JBRMC='张三' and "
                 "Z.RQ between '2024-06-01 00:00:00' and '2024-06-01 23:59:59'")
            .toDouble() -
        d.scalar("select sum(J.JSJE) from XTD_ZB Z,XTD_JS J where Z.ID=J.ID and Z.SH='T' and Z.JBRMC='张三'").toDouble();
    EXPECT_NEAR(table->number(1, "HJ"), received, 0.00001);
}

TEST_P(SalesReportsTest, CustomerFlowCountsBillsAndMembers)
{
    Db::Connection &d = env->db();
    // Type 3 is what makes K1 count as a member here; K2 keeps type 2 and does not.
    d.exec("update BM_WLDW set DWLX=3 where BM='K1'");
    d.exec("update XSD_ZB set ZJE=20.07,ZCB=13.65,ZML=6.42 where ID='S1'");
    d.exec("update XSD_ZB set ZJE=16.14,ZCB=13.05,ZML=3.09 where ID='S2'");
    d.exec("update XTD_ZB set ZJE=7.77,ZCB=5.55,ZML=2.22 where ID='T1'");
    d.exec("update XTD_ZB set ZJE=4.44,ZCB=5.00,ZML=-0.56 where ID='T2'");
    // S5 has no lines at all, yet its 10 is counted: this report works from the totals in the bill
    // headers, which is why they are filled in above.
    d.exec("insert into XSD_ZB(ID,RQ,BMBM,DWBM,JBRMC,SH,ZJE,ZCB,ZML) values('S5','2024-06-01 18:00:00','01','K2','李四',"
           "'T',10,8,2)");
    const Period period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
    table->define(CustomerFlowColumns("销售日期"));
    SummariseCustomerFlow(*table, period, "%", true);
    const QStringList fields{"ZJE", "ZCB", "KL", "KDJ", "HYJE", "HYKL", "HYKDJ", "HYXFZB", "MLL", "MLE"};
    // Three sales less two returns: one visit; the member bought and returned once: no ticket size.
    EXPECT_EQ(rows("XM", fields), joined({"2024-06-01/34.00/24.15/1.00/34.00/12.30/-/-/36.18/28.97/9.85",
                                          "合计/34.00/24.15/1.00/34.00/12.30/-/-/36.18/28.97/9.85"}));
    // The last argument switches from one row per day to one row per person. 李四 has two sales less
    // one return, so one visit of 16.14 + 10 - 4.44 = 21.70.
    SummariseCustomerFlow(*table, period, "%", false);
    EXPECT_EQ(rows("XM", {"ZJE", "KL", "KDJ", "MLL"}),
              joined({"张三/12.30/-/-/34.15", "李四/21.70/1.00/21.70/26.04", "合计/34.00/1.00/34.00/28.97"}));
}

TEST_P(SalesReportsTest, PrescriptionSalesOnlyOfBillsWithAPrescription)
{
    Db::Connection &d = env->db();
    d.exec("insert into CFD_ZB(ID,CFYS,SFYS,CFLX,CFLY) values('CF1','王医生','赵药师','普通','门诊')");
    d.exec("update XSD_ZB set ID_CFD='CF1' where ID='S1'");
    // Returns are not subtracted in this report: Y3 keeps its 3 units although T1 took them back.
    table->define(PrescriptionSalesColumns());
    const Period period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
    ReportFrame::Filter f;
    f.department("Z.BMBM", "%").drugVisibility();
    SummarisePrescriptionSales(*table, period, f);
    EXPECT_EQ(rows("YPBM", {"XSSL", "XSJE", "XSML", "XSMLL"}),
              joined({"Y1/10.00/12.30/4.20/34.15", "Y3/3.00/7.77/2.22/28.57", "/13.00/20.07/6.42/31.99"}));
    // The pharmacist's name matches exactly as typed.
    ReportFrame::Filter other = f;
    // Added to a copy, so f stays as it was. Only part of 赵药师 is given, so nothing matches and
    // just the total row remains, with an empty amount.
    other.equals("C.SFYS", "赵");
    SummarisePrescriptionSales(*table, period, other);
    EXPECT_EQ(rows("YPBM", {"XSJE"}), joined({"/-"}));
}

TEST_P(SalesReportsTest, ItemSummaryPivotsDepartmentSubtreesOnBothKinds)
{
    Db::Connection &d = env->db();
    d.exec("delete from BM_BM");
    d.exec("insert into BM_BM(BM,MC,FL,QY_FLAG) values('01','总部','*','T'),('0101','一店','01','T'),('02','二部','*','T')");
    d.exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL) values('02','0201','Y3','P9',4)");
    const Db::Rows departments = TopDepartments();
    // The expected columns KC01, XS01, KC02 and XS02 depend on exactly these two departments. 0101
    // lies below 01 and gets no column; its figures are added to those of 01.
    ASSERT_EQ(departments.size(), 2u);
    table->define(ItemSummaryColumns(departments));
    const Period period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
    // A second run on the same connection gives the same rows: nothing is left behind.
    for (int run = 0; run < 2; ++run) {
        // Sales are counted before returns here, so Y3 shows 3 sold. Its stock of 4 lies in 02 and
        // its sale in 01, which shows that the two column sets are filled independently.
        SummariseItems(*table, period, departments, {});
        EXPECT_EQ(rows("BM", {"KCHJ", "XSHJ", "KC01", "XS01", "KC02", "XS02"}),
                  joined({"Y1/59.00/15.00/59.00/15.00/-/-", "Y2/-/1.00/-/1.00/-/-", "Y3/4.00/3.00/-/3.00/4.00/-",
                          "Y4/7.00/-/7.00/-/-/-"}));
    }
    ItemFilter byName;
    // Part of the name is enough, unlike the exact match on the pharmacist above.
    byName.name = "板蓝";
    SummariseItems(*table, period, departments, byName);
    EXPECT_EQ(rows("BM", {"KCHJ"}), joined({"Y3/4.00"}));
}

TEST_P(SalesReportsTest, ItemSalesPerDepartmentWithItsStockAndUnitPrice)
{
    Db::Connection &d = env->db();
    d.exec("delete from BM_BM");
    d.exec("insert into BM_BM(BM,MC,FL,QY_FLAG) values('01','总部','*','T'),('0101','一店','01','T')");
    // Set here so that the unit price does not depend on the settings the environment starts with.
    env->dm().GlobalSettings.PriceDecimals = 2;
    table->define(ItemSalesColumns());
    ReportFrame::Filter f;
    f.department("Z.BMBM", "%").drugVisibility();
    SummariseItemSales(*table, Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1)), f);
    // Stock per department and drug, not per stock department; 7.77 / 3 = 2.59.
    EXPECT_EQ(rows("YPBM", {"XSSL", "XSDJ", "XSJE", "KCSL"}),
              joined({"Y1/10.00/1.23/12.30/40.00", "Y3/3.00/2.59/7.77/-", "Y1/5.00/1.23/6.15/9.00", "Y2/1.00/9.99/9.99/-"}));
    // Y1 appears twice, once per department, and the code alone does not tell the rows apart; this
    // confirms that the second one belongs to 0101.
    EXPECT_EQ(result->value(2, "BMBM").toString(), "0101");
}

TEST_P(SalesReportsTest, DrugTraceNewestFirstAndByBatch)
{
    Db::Connection &d = env->db();
    d.exec("update XSD_MX set SCPH='P1' where ID='S1' and YPBM='Y1'");
    d.exec("update XSD_MX set SCPH='P2' where ID='S2' and YPBM='Y1'");
    // Two days this time, so that S4 of 2 June is found and must come first. S3 stays out as
    // unaudited.
    const Period period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 2));
    const auto ids = [&](const QString &drug, const QString &batch) {
        QStringList out;
        for (const Db::Row &r : DrugTrace(period, drug, batch))
            out << r.text("ID");
        return joined(out);
    };
    // "全部" stands for every batch, including lines without one such as that of S4. An empty drug
    // code, tested below, finds nothing.
    EXPECT_EQ(ids("Y1", "全部"), joined({"S4", "S2", "S1"}));
    EXPECT_EQ(ids("Y1", "P1"), joined({"S1"}));
    EXPECT_EQ(ids("Y1", "P9"), joined({}));
    EXPECT_EQ(ids("", ""), joined({}));
    // The lines of S3 and S4 have no batch number and add no empty entry to the list.
    EXPECT_EQ(joined(SoldBatches("Y1")), joined({"P1", "P2"}));
}

// TEST_P only defines the tests; they run for the parameters given by this instantiation, so
// without it none of the above would be executed.
VM_INSTANTIATE_DB_TEST(SalesReportsTest);

} // namespace
