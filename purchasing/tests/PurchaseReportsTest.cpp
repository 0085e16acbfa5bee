// The purchase reports: receipts net of returns by grouping and by drug, orders, the refusals, the
// standard filters and the price lines of one drug.
#include "TestEnv.h"

#include "DataModule.h"
#include "PurchaseReports.h"
#include "PrintFormats.h"
#include "QueryConditions.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"

using namespace PurchaseReports;
using ReportFrame::Filter;
using ReportFrame::Period;
using ReportFrame::ResultTable;

namespace {

using PurchaseReports::Kind;

// Fixture over one small set of purchase bills whose sums can be checked by hand. summarise() runs
// a report through table into result, and rows() turns result into strings to compare. Nearly
// every expected figure in the tests comes from the rows inserted in SetUp, so changing one bill
// line there shifts the totals of several tests at once.
class PurchaseReportsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // Without an environment nothing is inserted, and result and table stay null.
        if (!env)
            return;
        Db::Connection &d = env->db();
        // Drugs and categories are emptied first, so the codes inserted below are the only ones in
        // these two tables.
        d.exec("delete from BM_YP");
        d.exec("delete from BM_YPLB");
        // Category codes nest by prefix: 0101 lies below 01, while 02 stands apart. The category
        // filter cases rest on this.
        d.exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('01','西药','*',0,'T'),('0101','抗生素','01',1,'T'),"
               "('02','中药','*',0,'T')");
        // Y2 hangs directly on the parent category 01 and is the only drug with BJ '*', the mark
        // that hides it from an operator without the right to see such drugs.
        d.exec("insert into BM_YP(BM,MC,GG,LB,BJ,QY_FLAG) values('Y1','阿莫西林','0.25g','0101',null,'T'),"
               "('Y2','麻黄碱','10mg','01','*','T'),('Y3','板蓝根','10g','02',null,'T')");
        d.exec("insert into BM_WLDW(BM,MC,DWLX,QY_FLAG) values('G1','甲公司',1,'T'),('G2','乙公司',1,'T'),"
               "('G3','丙公司',1,'T')");
        // Two suppliers; bills of one day at different times; an unaudited bill and one of another day.
        d.exec("insert into RKD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,SH) values"
               "('R1','2024-06-01 09:15:00','01','总部','G1','甲公司','E1','张三','T'),"
               "('R2','2024-06-01 16:40:00','0101','一店','G1','甲公司','E1','张三','T'),"
               "('R3','2024-06-01 10:00:00','01','总部','G2','乙公司','E2','李四','T'),"
               "('R4','2024-06-01 11:00:00','01','总部','G1','甲公司','E1','张三','F'),"
               "('R5','2024-06-03 11:00:00','01','总部','G1','甲公司','E1','张三','T')");
        // R4 and R5 carry an amount of 100 against single-digit or low double-digit amounts
        // elsewhere, so a bill wrongly let in by audit state or date shows at once in a total. R1
        // makes 11.10 + 6.99 = 18.09 and R2 makes 5.35 + 9.00 = 14.35.
        d.exec("insert into RKD_MX(ID,NB,YPBM,YPMC,SL,DJ,JE,SE,HJ,CKBM,CKMC) values"
               "('R1',1,'Y1','阿莫西林',10,1.11,11.10,1.44,12.54,'0101','主仓'),"
               "('R1',2,'Y3','板蓝根',3,2.33,6.99,0.91,7.90,'0101','主仓'),"
               "('R2',1,'Y1','阿莫西林',5,1.07,5.35,0.70,6.05,'010101','门店仓'),"
               "('R2',2,'Y2','麻黄碱',1,9.00,9.00,1.17,10.17,'010101','门店仓'),"
               "('R3',1,'Y3','板蓝根',4,2.01,8.04,1.05,9.09,'0101','主仓'),"
               "('R4',1,'Y1','阿莫西林',100,1,100,13,113,'0101','主仓'),"
               "('R5',1,'Y1','阿莫西林',100,1,100,13,113,'0101','主仓')");
        // G1 returns some; G3 only returns (no receipt in the period).
        d.exec("insert into THD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,SH) values"
               "('T1','2024-06-01 17:00:00','01','总部','G1','甲公司','E1','张三','T'),"
               "('T2','2024-06-01 17:30:00','01','总部','G3','丙公司','E2','李四','T')");
        // T1 takes back part of what G1 delivered on R1. T2 has no receipt of G3 beside it, so a
        // report that started from receipts alone would lose that supplier.
        d.exec("insert into THD_MX(ID,XH,NB,YPBM,YPMC,SL,DJ,JE,SE,HJ,CKBM,CKMC) values"
               "('T1',1,1,'Y1','阿莫西林',2,1.11,2.22,0.29,2.51,'0101','主仓'),"
               "('T2',1,1,'Y3','板蓝根',1,2.50,2.50,0.33,2.83,'0101','主仓')");
        d.exec("insert into DHD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,SH) values"
               "('D1','2024-06-01 08:00:00','01','总部','G1','甲公司','T'),('D2','2024-06-01 08:30:00','01','总部','G1','甲公司','F')");
        // The null YDSL on the second line of D1 checks that an empty quantity stays empty in the
        // drug's row and does not void the sum. D2 is unaudited, and its 99s must appear nowhere.
        d.exec("insert into DHD_MX(ID,XH,NB,YPBM,SL,JE,SE,HJ,YDSL,WDSL) values"
               "('D1',1,1,'Y1',20,22.20,2.89,25.09,15,5),('D1',2,2,'Y3',10,23.30,3.03,26.33,null,10),"
               "('D2',1,1,'Y1',99,99,0,99,0,99)");
        // table is built over *result, so result has to exist first and both are replaced together
        // wherever a test wants a fresh pair.
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
    }

    /// A run over 2024-06-01 with the standard filter and the grouping of that name.
    bool summarise(Kind report, const QString &groupingName, const SqlCondition &condition = {},
                   const QString &department = "%", const QString &category = "%")
    {
        table->define(Columns(report));
        // run.grouping points into this vector, so it must not be reassigned before Summarise
        // returns.
        groupings = Groupings(report, env->db().dialect());
        PurchaseReports::Run run;
        run.period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 1));
        run.filter.condition(condition).department("Z.BMBM", department).codePrefix("Y.LB", category).drugVisibility();
        // A name that matches no grouping leaves run.grouping at its default. The refusal test
        // relies on this with "none".
        for (const auto &g : groupings)
            if (g.name == groupingName)
                run.grouping = &g;
        // "%" stands for no chosen department. The flag tells Summarise so, and the warehouse
        // grouping is refused on it.
        run.allDepartments = department == "%";
        return Summarise(report, *table, run);
    }
    /// Each row as "BM/MC:" and the given fields ("-" for an empty cell).
    QStringList rows(const QString &codeField, const QStringList &fields)
    {
        QStringList out;
        for (int r = 0; r < result->rowCount(); ++r) {
            QStringList cells{result->value(r, codeField).toString()};
            for (const QString &f : fields) {
                const QVariant v = result->value(r, f);
                cells << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2));
            }
            out << cells.join('/');
        }
        return out;
    }
    std::unique_ptr<RowSetModel> result;
    std::unique_ptr<ResultTable> table;
    std::vector<ReportFrame::Grouping> groupings;
};

TEST_P(PurchaseReportsTest, ReceiptsBySupplierAreNetOfReturnsToTheCent)
{
    // For G1 the receipts are 18.09 + 14.35 = 32.44, less 2.22 returned, which leaves 30.22. The
    // last expected row has an empty code and holds the totals: 40.48 - 4.72 = 35.76.
    ASSERT_TRUE(summarise(Kind::ReceiptSummary, "供货商"));
    // G1: R1 and R2 received (R4 is unaudited, R5 of another day), T1 returned.
    // G3 has only a return: its receipt cells are empty and its net values negative.
    EXPECT_EQ(rows("BM", {"RKJE", "RKSE", "RKHJ", "THJE", "THSE", "THHJ", "SRJE", "SRSE", "SRHJ"}),
              (QStringList{"G1/32.44/4.22/36.66/2.22/0.29/2.51/30.22/3.93/34.15",
                           "G2/8.04/1.05/9.09/-/-/-/8.04/1.05/9.09",
                           "G3/-/-/-/2.50/0.33/2.83/-2.50/-0.33/-2.83",
                           "/40.48/5.27/45.75/4.72/0.62/5.34/35.76/4.65/40.41"}));
    EXPECT_EQ(result->value(0, "MC").toString(), "甲公司");
    EXPECT_EQ(result->value(3, "MC").toString(), "合计");

    // A supplier condition of the conditions dialog, as bound values.
    QueryConditions q(ConditionKey(Kind::ReceiptSummary));
    ASSERT_TRUE(q.add(q.itemIndex("供货商"), "G1"));
    ASSERT_TRUE(summarise(Kind::ReceiptSummary, "供货商", q.condition()));
    EXPECT_EQ(rows("BM", {"SRJE", "SRHJ"}), (QStringList{"G1/30.22/34.15", "/30.22/34.15"}));
    // The same sum taken straight from the bill tables, compared as a double and not as
    // two-decimal text, so a deviation below a cent also fails. The upper bound of 23:59:59 keeps
    // R2, billed at 16:40, inside the day.
    const double billed = env->db()
                              .scalar("select sum(M.JE) from RKD_ZB Z,RKD_MX M where Z.ID=M.ID and Z.SH='T' and "
                                      "Z.DWBM='G1' and Z.RQ between '2024-06-01 00:00:00' and '2024-06-01 23:59:59'")
                              .toDouble();
    EXPECT_DOUBLE_EQ(result->value(0, "RKJE").toDouble(), billed);
}

// Each grouping splits the same bills, so every case must end in the total 35.76. Codes are not
// rolled up: department 01 holds 18.09 + 8.04 - 2.22 - 2.50 = 21.41, and 0101 below it keeps its
// own 14.35.
TEST_P(PurchaseReportsTest, GroupingsOfTheReceiptSummary)
{
    struct Case {
        const char *grouping;
        QStringList rows;
    } cases[] = {
        // Bills of one day at different times make one row; the date is the code and the name.
        {"日期", {"2024-06-01/35.76", "合计/35.76"}},
        {"年月", {"2024-06/35.76", "合计/35.76"}},
        {"部门", {"01/21.41", "0101/14.35", "/35.76"}},
        {"类别", {"01/9.00", "0101/14.23", "02/12.53", "/35.76"}},
        {"经办人", {"E1/30.22", "E2/5.54", "/35.76"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grouping);
        // A fresh model and table for each case, so no rows of the previous grouping can be
        // mistaken for this one's.
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
        ASSERT_TRUE(summarise(Kind::ReceiptSummary, c.grouping));
        EXPECT_EQ(rows("BM", {"SRJE"}), c.rows);
    }
    // Date groupings hold the date in the name too and label the totals in the code column.
    result = std::make_unique<RowSetModel>();
    table = std::make_unique<ResultTable>(*result);
    ASSERT_TRUE(summarise(Kind::ReceiptSummary, "日期"));
    EXPECT_EQ(result->value(0, "MC").toString(), "2024-06-01");
    EXPECT_EQ(result->value(1, "BM").toString(), "合计");
}

TEST_P(PurchaseReportsTest, RefusalsLeaveTheResultAsItWas)
{
    ASSERT_TRUE(summarise(Kind::ReceiptSummary, "供货商"));
    const int before = result->rowCount();
    // summarise() passes "%" here, and the warehouse grouping demands a chosen department, hence
    // the prompt for one.
    EXPECT_FALSE(summarise(Kind::ReceiptSummary, "仓库"));
    EXPECT_EQ(env->prompter().last(), "请选择[部门]！");
    EXPECT_FALSE(summarise(Kind::ReceiptSummary, "none"));
    EXPECT_EQ(env->prompter().last(), "请选择[汇总方式]！");
    // The order summary words its prompt differently from the receipt summary, so both texts are
    // checked.
    EXPECT_FALSE(summarise(Kind::OrderSummary, "none"));
    EXPECT_EQ(env->prompter().last(), "请选择汇总方式！");
    // summarise() defines the columns anew before each refused run, so the unchanged count also
    // shows that define() keeps the rows.
    EXPECT_EQ(result->rowCount(), before);

    // With a department chosen the warehouse grouping runs, over the department and those below it.
    result = std::make_unique<RowSetModel>();
    table = std::make_unique<ResultTable>(*result);
    // R2 belongs to department 0101 and still counts under "01", which brings in the row of
    // warehouse 010101 with 14.35.
    ASSERT_TRUE(summarise(Kind::ReceiptSummary, "仓库", {}, "01"));
    EXPECT_EQ(rows("BM", {"SRJE"}), (QStringList{"0101/21.41", "010101/14.35", "/35.76"}));
}

// Runs without filter or grouping, which the drug report accepts. The totals over no bills are
// empty cells, not zeros, and the label sits in YPMC with two spaces between its characters,
// unlike the summaries' label.
TEST_P(PurchaseReportsTest, ARangeWithoutBillsGivesOnlyAnEmptyTotalsRow)
{
    table->define(Columns(Kind::ReceiptDrugs));
    PurchaseReports::Run run;
    run.period = Period::of(QDate(2023, 1, 1), QDate(2023, 1, 31));
    ASSERT_TRUE(Summarise(Kind::ReceiptDrugs, *table, run));
    EXPECT_EQ(rows("YPMC", {"RKSL", "RKJE", "THSL", "THJE", "SRSL", "SRJE"}), QStringList{"合  计/-/-/-/-/-/-"});
}

TEST_P(PurchaseReportsTest, ReceiptsAndOrdersByDrug)
{
    // Y1 adds up R1 and R2, 10 + 5 = 15 and 11.10 + 5.35 = 16.45, then loses the 2 and 2.22 of T1,
    // giving 13 and 14.23.
    ASSERT_TRUE(summarise(Kind::ReceiptDrugs, ""));
    EXPECT_EQ(rows("YPBM", {"RKSL", "RKJE", "THSL", "THJE", "SRSL", "SRJE"}),
              (QStringList{"Y1/15.00/16.45/2.00/2.22/13.00/14.23", "Y2/1.00/9.00/-/-/1.00/9.00",
                           "Y3/7.00/15.03/1.00/2.50/6.00/12.53", "/23.00/40.48/3.00/4.72/20.00/35.76"}));
    // The specification comes from the drug table; the bill lines inserted in SetUp do not fill
    // one.
    EXPECT_EQ(result->value(0, "YPGG").toString(), "0.25g");

    // The same result is used again: the rows of the new run replace those of the receipt report.
    // Y3 shows no YDSL, yet the total is still 15.
    ASSERT_TRUE(summarise(Kind::OrderDrugs, ""));
    EXPECT_EQ(rows("YPBM", {"DHSL", "DHJE", "DHSE", "DHHJ", "YDSL", "WDSL"}),
              (QStringList{"Y1/20.00/22.20/2.89/25.09/15.00/5.00", "Y3/10.00/23.30/3.03/26.33/-/10.00",
                           "/30.00/45.50/5.92/51.42/15.00/15.00"}));
    ASSERT_TRUE(summarise(Kind::OrderSummary, "供货商"));
    EXPECT_EQ(rows("BM", {"DHSL", "DHJE", "WDSL"}), (QStringList{"G1/30.00/45.50/15.00", "/30.00/45.50/15.00"}));
}

// The expected lists hold only codes, because rows() gets no fields; the closing empty string is
// the totals row. In the last case "0_" would match 01 as a LIKE pattern, so a list with no drugs
// proves that the code is taken literally.
TEST_P(PurchaseReportsTest, StandardFilters)
{
    struct Case {
        const char *name;
        QString department, category;
        QStringList drugs;
    } cases[] = {
        {"a category takes those below it", "%", "01", {"Y1", "Y2", ""}},
        {"a leaf category", "%", "0101", {"Y1", ""}},
        {"a department takes those below it", "0101", "%", {"Y1", "Y2", ""}},
        {"a department code is no pattern", "0_", "%", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(summarise(Kind::ReceiptDrugs, "", {}, c.department, c.category));
        EXPECT_EQ(rows("YPBM", {}), c.drugs);
    }

    // Without SEE_ALL_YP the drugs marked '*' count in no report; '%' is the operator's departments.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.QX_BM = "'0101'";
    s.QX_QT = "";
    ASSERT_TRUE(summarise(Kind::ReceiptDrugs, ""));
    // Department 0101 has only R2, and of its two lines Y2 is hidden, which leaves 5.35.
    EXPECT_EQ(rows("YPBM", {"RKJE"}), (QStringList{"Y1/5.35", "/5.35"}));
    s.QX_BM = "'01'";
    ASSERT_TRUE(summarise(Kind::ReceiptSummary, "供货商"));
    // G1 is down to R1 with 18.09. R2 drops out although 0101 lies below 01, so the operator's
    // departments are matched code by code, unlike a department chosen in the filter.
    EXPECT_EQ(rows("BM", {"RKJE"}), (QStringList{"G1/18.09", "G2/8.04", "G3/-", "/26.13"}));
}

TEST_P(PurchaseReportsTest, PriceLinesOfOneDrugCheapestFirst)
{
    const Period year = Period::of(QDate(2024, 1, 1), QDate(2024, 12, 31));
    QStringList ids;
    for (const Db::Row &r : PriceLines(year, "Y1", "阿莫西林", false))
        ids << r.text("ID") + "/" + QString::number(r.number("DJ"));
    // R5 counts here because the period is the whole year. R4 has the same price of 1 but is
    // unaudited and must be absent.
    EXPECT_EQ(ids, (QStringList{"R5/1", "R2/1.07", "R1/1.11"}));
    // A code must match in full; "Y" is only the beginning of one and finds nothing.
    EXPECT_EQ(PriceLines(year, "Y", "", false).size(), 0u);
    // By name: every drug whose name contains the text, matched literally.
    EXPECT_EQ(PriceLines(year, "", "蓝", true).size(), 2u);
    EXPECT_EQ(PriceLines(year, "", "%", true).size(), 0u);

    env->db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KYSL) values('01','0101','Y1','B1',7.5),"
                   "('0101','010101','Y1','B2',2)");
    // Stock is summed over departments, warehouses and batches: 7.5 + 2 = 9.5. A drug without
    // stock rows gives 0.
    EXPECT_DOUBLE_EQ(AvailableStock("Y1"), 9.5);
    EXPECT_DOUBLE_EQ(AvailableStock("Y3"), 0);
}

// Lays out the starter template of each report. The receipt summary prints the real rows of the
// run below; the other three get a table with columns but no rows, which must still lay out on one
// page without problems.
TEST_P(PurchaseReportsTest, StarterTemplatesPrintTheResultWithTheVariables)
{
    RegisterTemplates();
    ASSERT_TRUE(summarise(Kind::ReceiptSummary, "供货商"));
    for (Kind r : {Kind::OrderSummary, Kind::OrderDrugs, Kind::ReceiptSummary, Kind::ReceiptDrugs}) {
        SCOPED_TRACE(PrintKey(r).toStdString());
        const QByteArray xml = PrintFormats::starterTemplate(PrintFormats::Family::Report, PrintKey(r));
        ASSERT_FALSE(xml.isEmpty());
        const ::Report::Template report = ::Report::Template::fromXml(xml);
        ::Report::ReportData data;
        RowSetModel rows;
        ResultTable t(rows);
        t.define(Columns(r));
        if (r == Kind::ReceiptSummary)
            data.addRowSet("SQL_1", *result);
        else
            data.addRowSet("SQL_1", rows);
        // Supplies the variables that are not fields of the row set: start date, department and
        // grouping name. std::nullopt means there is no value under that name.
        data.setValueRequest([](const QString &name) -> std::optional<QVariant> {
            if (name == "起始日期")
                return QString("2024-06-01 00:00:00");
            if (name == "部门")
                return QString("全部");
            if (name == "名称")
                return QString("供货商");
            return std::nullopt;
        });
        const ::Report::Document doc = ::Report::layoutReport(report, data);
        EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join("; ").toStdString();
        // Has to be an ASSERT, since pages[0] is read next.
        ASSERT_EQ(doc.pageCount(), 1);
        const QString page = doc.pages[0].texts().join(' ');
        EXPECT_TRUE(page.contains(Caption(r)));
        EXPECT_TRUE(page.contains("2024-06-01 00:00:00"));
        if (r == Kind::ReceiptSummary) {
            EXPECT_TRUE(page.contains("汇总方式：供货商"));
            EXPECT_TRUE(page.contains("丙公司"));
            EXPECT_TRUE(page.contains("合计"));
            // The net amount of G3, the supplier with only a return, so the minus sign must
            // survive the print format.
            EXPECT_TRUE(page.contains("-2.50"));
        }
    }
}

} // namespace

// TEST_P bodies run only once their suite is instantiated, so none of the tests above would run
// without this line.
VM_INSTANTIATE_DB_TEST(PurchaseReportsTest);
