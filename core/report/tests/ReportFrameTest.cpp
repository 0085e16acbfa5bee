// The report frame without widgets: statements with bound conditions and day groupings on both
// kinds, the keyed merge, zero cells, the totals row, the ranking and what the chart draws.
#include "TestEnv.h"

#include "DataModule.h"
#include "GridRules.h"
#include "ReportChart.h"
#include "ReportFrame.h"

using namespace ReportFrame;

namespace {

// Fills a small bill table whose rows each test one edge of the standard conditions, and runs
// built statements against the database. The tests of the result table build on it.
class ReportFrameTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // The base set-up may leave no environment, so nothing may touch the database before this
        // check.
        if (!env)
            return;
        // B and C lie one second apart across midnight, for the end of the period. x_y and xay
        // differ only where an underscore would act as a wildcard. D is in the period but has SH
        // 'F', and E has SH 'F' and a July date.
        env->db().exec("insert into RKD_ZB(ID,RQ,BMBM,DWBM,SH) values('A','2024-06-01 08:00:00','01','x_y','T'),"
                       "('B','2024-06-01 23:59:59','0101','xay','T'),('C','2024-06-02 00:00:00','02','G','T'),"
                       "('D','2024-06-01 12:00:00','01','G','F'),('E','2024-07-01 12:00:00','0101','G','F')");
    }
    // The period always starts on 2024-06-01; only its last day varies.
    QStringList ids(const Filter &filter, const QDate &to = QDate(2024, 6, 1))
    {
        Statement s;
        s.select = "select Z.ID from RKD_ZB Z";
        // Neither the date nor SH is named here, yet D and E never come back: build() itself adds
        // the period and the audited state, on the alias Z.
        s.where = "1=1";
        s.orderBy = "Z.ID";
        const SqlCondition sql = s.build(Period::of(QDate(2024, 6, 1), to), filter);
        QStringList out;
        for (const Db::Row &r : env->db().select(sql.text, sql.params))
            out << r.text("ID");
        return out;
    }
};

TEST_P(ReportFrameTest, StatementsBindThePeriodAndEveryCondition)
{
    // Without brackets of its own the "or" would escape the other conditions: placed after them,
    // it would let in E, whose department is 0101, although its date and SH are wrong.
    SqlCondition either{"Z.BMBM=? or Z.BMBM=?", {"02", "0101"}};
    struct Case {
        const char *name;
        Filter filter;
        QStringList ids;
    } cases[] = {
        {"audited bills of the whole last day", Filter(), {"A", "B"}},
        {"a department and those below it", Filter().department("Z.BMBM", "01"), {"A", "B"}},
        {"a lower department", Filter().department("Z.BMBM", "0101"), {"B"}},
        {"a code is matched literally", Filter().codePrefix("Z.DWBM", "x_"), {"A"}},
        {"all codes", Filter().codePrefix("Z.DWBM", "%"), {"A", "B"}},
        {"equality", Filter().equals("Z.DWBM", "xay"), {"B"}},
        {"全部 adds nothing", Filter().equals("Z.DWBM", "全部"), {"A", "B"}},
        {"contains, literally", Filter().contains("Z.DWBM", "_"), {"A"}},
        {"a condition's or stays inside it", Filter().condition(either), {"B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(c.filter), c.ids);
    }
    // C is dated exactly 00:00:00 on June 2. It joins only when that day belongs to the period,
    // while B at 23:59:59 was already in the shorter one.
    EXPECT_EQ(ids(Filter(), QDate(2024, 6, 2)), (QStringList{"A", "B", "C"}));
    // The third argument asks for bare dates, so the end carries no time of day.
    EXPECT_EQ(Period::of(QDate(2024, 6, 1), QDate(2024, 6, 2), true).to, "2024-06-02");

    // "全部" of another operator is his own departments; of "admin" everything.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.QX_BM = "'0101','02'";
    // The listed departments are 0101 and 02, which gives B and C. A is left out: a right to 0101
    // does not reach up to its parent 01.
    EXPECT_EQ(ids(Filter().department("Z.BMBM", "%"), QDate(2024, 6, 2)), (QStringList{"B", "C"}));
}

TEST_P(ReportFrameTest, DayAndMonthGroupingsMakeOneRowPerDayWhateverTheTime)
{
    const Db::Dialect &d = env->db().dialect();
    // The dialect supplies each database's own way of cutting a time down to a day or month, so
    // both kinds must give the same texts.
    for (const Grouping &g : {Grouping::day(d, "日期", "Z.RQ"), Grouping::month(d, "年月", "Z.RQ")}) {
        SCOPED_TRACE(g.name.toStdString());
        EXPECT_TRUE(g.dateLike);
        Statement s;
        // The expression yields two columns, code and name, which is why the count is read as
        // value 2. The same text serves as the group-by below, so the two cannot drift apart.
        s.select = "select " + g.expression() + ",count(*) from RKD_ZB Z";
        s.where = "1=1";
        s.groupBy = g.expression();
        s.orderBy = g.code;
        const SqlCondition sql = s.build(Period::of(QDate(2024, 6, 1), QDate(2024, 6, 2)), Filter());
        QStringList out;
        for (const Db::Row &r : env->db().select(sql.text, sql.params))
            out << r.value(0).toString() + "=" + r.value(1).toString() + "/" + r.value(2).toString();
        // A and B fall on June 1 and C on June 2, despite their different times; by month all
        // three make one row.
        const QStringList expected = g.name == "日期"
                                         ? QStringList{"2024-06-01=2024-06-01/2", "2024-06-02=2024-06-02/1"}
                                         : QStringList{"2024-06=2024-06/3"};
        EXPECT_EQ(out, expected);
    }
}

// ---- the result ----------------------------------------------------------------------------------

class ResultTableTest : public ReportFrameTest {
protected:
    void SetUp() override
    {
        ReportFrameTest::SetUp();
        if (!env)
            return;
        // Sort and IsMC, which the tests read, are not declared here; the result table provides
        // them itself. A "|" in a title separates a group heading from the column's own.
        table.define({{"BM", "编码", FieldKind::Text, 10, 10},
                      {"MC", "名称", FieldKind::Text, 20, 10},
                      {"SL", "销售|数量"},
                      {"JE", "销售|金额"},
                      {"ML", "毛利", FieldKind::Bcd, 0, 10, true, true},
                      {"MLL", "毛利率"}},
                     true);
    }
    Db::Rows rows(const QString &sql) { return env->db().select(sql); }
    // An empty cell is shown as "-", so a test can tell it from a zero.
    QStringList shown(const QStringList &fields)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (const QString &f : fields)
                cells << (model.value(r, f).isNull() ? "-" : model.value(r, f).toString());
            out << cells.join('/');
        }
        return out;
    }
    // Runs the steps in the order a report does: clear, append the sales, subtract the returns,
    // derive the rates, then finish with the totals. The rates need the net amounts, so they come
    // after the merge.
    void run()
    {
        table.clear();
        table.append(rows("select 'A' as BM,'甲' as MC,3 as SL,30.10 as JE,6 as ML union all "
                          "select 'B','乙',0,0,0 union all select 'C','丙',5,12.2,1.5 order by 1"),
                     {"BM", "MC", "SL", "JE", "ML"});
        // The returns: a key with sales and one without.
        table.merge(rows("select 'C' as BM,'丙' as MC,1 as SL,2.2 as JE,0.5 as ML union all "
                         "select 'D','丁',2,4,1"),
                    {"BM", "MC"}, {"SL", "JE", "ML"}, Merge::Subtract);
        // Rows without a positive amount get no rate, which avoids dividing by zero for B and a
        // misleading percentage for D. For A it is 6 / 30.1 * 100 = 19.93.
        auto rate = [this](RowSetModel &m, int row) {
            if (table.number(row, "JE") > 0)
                m.setValue(row, "MLL", twoDecimals(table.number(row, "ML") / table.number(row, "JE") * 100));
        };
        table.derive(rate);
        // MLL is not among the summed fields, because percentages do not add up. The rule is
        // passed in again so the totals row gets its own rate from the sums: 6 / 36.1 * 100 =
        // 16.62.
        table.finish({"SL", "JE", "ML"}, "MC", "合计", rate);
    }
    // Declared before the table, which is built over it; members are constructed in this order.
    RowSetModel model;
    ResultTable table{model};
};

TEST_P(ResultTableTest, MergeByKeyTotalsAndZeroCells)
{
    run();
    // D has only returns: negative net values, no rate. Zero cells are empty, also in totals.
    EXPECT_EQ(shown({"BM", "MC", "SL", "JE", "ML", "MLL", "Sort"}),
              (QStringList{"A/甲/3/30.1/6/19.93/1", "B/乙/-/-/-/-/1", "C/丙/4/10/1/10/1", "D/丁/-2/-4/-1/-/1",
                           "-/合计/5/36.1/6/16.62/0"}));
    // After a run the totals row stands last, below the four data rows; its Sort is 0 where theirs
    // is 1.
    EXPECT_EQ(table.totalsRow(), 4);
    // Sums of cents stay cents.
    EXPECT_EQ(model.value(4, "JE").toDouble(), 36.1);
    // A rerun replaces everything.
    run();
    EXPECT_EQ(model.rowCount(), 5);
}

TEST_P(ResultTableTest, RankingByAValueAndBackToTheCode)
{
    run();
    // The amounts are 30.1, 10 and -4, and B's zero was emptied. B therefore comes after the
    // negative D, not before it.
    table.rank("JE", "BM");
    // The largest value is first, empty cells last; the totals row has no rank and comes first.
    EXPECT_EQ(shown({"BM", "IsMC"}), (QStringList{"-/-", "A/1", "C/2", "D/3", "B/4"}));
    // Ranking moves the totals row from 4 to 0, so its position has to be asked for again after
    // each ranking.
    EXPECT_EQ(table.totalsRow(), 0);
    // By quantity C leads with 4 before A with 3, the reverse of the order by amount, so the ranks
    // must have been assigned anew.
    table.rank("SL", "BM");
    EXPECT_EQ(shown({"BM", "IsMC"}), (QStringList{"-/-", "C/1", "A/2", "D/3", "B/4"}));
    // By the code the rows are in code order and keep the ranks they had.
    table.rank("BM", "BM");
    EXPECT_EQ(shown({"BM", "IsMC"}), (QStringList{"-/-", "A/2", "B/4", "C/1", "D/3"}));
    // The same run gives the same ranking.
    run();
    table.rank("JE", "BM");
    EXPECT_EQ(shown({"BM", "IsMC"}), (QStringList{"-/-", "A/1", "C/2", "D/3", "B/4"}));
}

TEST_P(ResultTableTest, CostColumnsAndTheChart)
{
    EXPECT_TRUE(model.field("ML")->visible);
    // Read when columns are defined: the second table hides ML, while the first, defined in SetUp,
    // goes on offering it to the chart below.
    env->dm().GlobalSettings.CostsHidden = true;
    RowSetModel hidden;
    ResultTable other(hidden);
    other.define({{"BM", "", FieldKind::Text, 10, 10}, {"ML", "毛利", FieldKind::Bcd, 0, 10, true, true}});
    EXPECT_FALSE(hidden.field("ML")->visible);

    run();
    // An extra value column added after the run. It is missing from the choices taken with true
    // and makes the fifth of those taken with false.
    DMForm::AddField(model, "XSML", "销售|毛利", FieldKind::Bcd, 0, 10, true);
    const auto choices = ReportChart::valueChoices(model, true);
    QStringList captions;
    for (const auto &c : choices)
        captions << c.field + "=" + c.caption;
    EXPECT_EQ(captions, (QStringList{"SL=销售数量", "JE=销售金额", "ML=毛利", "MLL=毛利率"}));
    EXPECT_EQ(ReportChart::valueChoices(model, false).size(), 5u);
    // Field names are found in any case of letters, and a field that is not offered falls back to
    // the first choice.
    EXPECT_EQ(ReportChart::choiceIndex(choices, "je"), 1);
    EXPECT_EQ(ReportChart::choiceIndex(choices, "XSML"), 0);

    // The chart leaves the totals row out; the result keeps every row.
    QStringList drawn;
    // The rows to skip are known by the label 合计 in a code or name field. B's empty amount is
    // drawn as 0, so it keeps its place in the chart.
    for (const auto &p : ReportChart::points(model, "MC", "JE", ReportChart::excluding({"BM", "MC"}, "合计")))
        drawn << p.label + "=" + QString::number(p.value);
    EXPECT_EQ(drawn, (QStringList{"甲=30.1", "乙=0", "丙=10", "丁=-4"}));
    EXPECT_EQ(ReportChart::points(model, "MC", "JE", ReportChart::only("Sort", 1)).size(), 4u);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(ReportChart::title("采购开单情况", ReportChart::Kind::Pie), "采购开单情况饼状图");
}

TEST(ReportFrameRules, TwoDecimalRule)
{
    EXPECT_DOUBLE_EQ(twoDecimals(12.3456), 12.35);
    // The results fit adding half a cent and cutting toward zero: 1234.56 + 0.5 gives 1235, but
    // -1234.56 + 0.5 = -1234.06 gives -1234. Negative values are thus not the mirror image of
    // positive ones.
    EXPECT_DOUBLE_EQ(twoDecimals(-12.3456), -12.34);
    EXPECT_DOUBLE_EQ(kept(0.1 + 0.2), 0.3);
}

} // namespace

// Parameterised tests run only for the suites instantiated here, so a new fixture needs a line of
// its own. The rounding rules above are a plain test and need no database.
VM_INSTANTIATE_DB_TEST(ReportFrameTest);
VM_INSTANTIATE_DB_TEST(ResultTableTest);
