// Expressions of templates: operators, functions, names, aggregates and faults.
#include "ReportExpression.h"
#include "ReportFormat.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace Report;

namespace {

// Variables, and master rows of JE (amounts) and LB (categories).
class TestContext : public EvalContext {
public:
    // The keys are in capitals because reference() looks names up in upper case; a mixed-case key
    // would never be found.
    QVariantMap variables{{"DWMC", "仁和诊所"}, {"ZK", 0.0}, {"ZERO", 0.0}, {"RQ", QDate(2024, 5, 20)},
                          {"CODE", "001"}, {"NOTHING", QVariant()}, {"JSFS#01", 42.5}, {"SFXM#JE", "西药"}};
    // The amounts add up to 56.75 over four rows. The negative one keeps the minimum from being
    // the first row or zero.
    std::vector<double> je{10.5, 20, 30.25, -4};
    // Row 1 is current unless a test moves it, so a plain JE reads 20.
    int current = 1;
    RowRange range{0, 4};

    // Variables win over the column: an unqualified JE reads the rows only while no variable has
    // that name. With a dataset given, only MX is known, in any case of letters.
    QVariant reference(const QString &dataset, const QString &field) override
    {
        if (dataset.isEmpty() && variables.contains(field.toUpper()))
            return variables.value(field.toUpper());
        // A negative row means there is no current row and gives null rather than an index out of
        // bounds.
        if ((dataset.isEmpty() || dataset.toUpper() == "MX") && field.toUpper() == "JE")
            return current >= 0 ? QVariant(je[size_t(current)]) : QVariant();
        throw ExpressionError("未知的变量" + field);
    }
    // Ranges exclude their end, so the running scope takes current + 1 to include the current row.
    // Every other scope gets `range`, which tests may narrow, and the scope asked for is recorded.
    RowRange aggregateRange(AggregateScope scope) override
    {
        lastScope = scope;
        return scope == AggregateScope::Running ? RowRange{0, current + 1} : range;
    }
    int row() const override { return current; }
    // An aggregate walks its range through this setter and must put the old row back when it is
    // done or fails.
    void setRow(int r) override { current = r; }
    AggregateScope lastScope = AggregateScope::Default;
};

// Each call has a context of its own, so no cached sum or moved row carries over from one case to
// the next.
QString eval(const QString &source)
{
    TestContext c;
    return valueText(Expression::parse(source).evaluate(c));
}

} // namespace

TEST(ReportExpression, Values)
{
    // With row 1 current, JE is 20, so -JE + 1 gives -19 and the running sum is 10.5 + 20 = 30.5.
    // The average is 56.75 / 4 = 14.1875. Round takes halves away from zero while Trunc cuts
    // toward it, and Copy counts characters from 1.
    const struct {
        const char *source;
        const char *expected;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 / 4 - 0.5", "2"},
        {"-JE + 1", "-19"},
        {"7 / 0", ""}, // a division by zero prints nothing
        {"'合计：' + 12.5", "合计：12.5"},
        {"DWMC + '（' + CODE + '）'", "仁和诊所（001）"},
        {"JSFS#01 + 1", "43.5"}, // a name with a key after "#" is one name
        {"SFXM#JE", "西药"},
        {"CODE + 1", "0011"}, // a code stays text
        {"CODE * 2", "2"},
        {"NOTHING + 5", "5"},
        {"MX.JE * 2", "40"},
        {"mx.\"JE\" + 0.5", "20.5"},
        {"1 = 1", "True"},
        {"JE >= 20 and DWMC <> ''", "True"},
        {"not (JE > 100) or 0", "True"},
        {"'b' > 'a'", "True"},
        {"CODE = 1", "True"}, // text against a number compares as numbers
        {"IIF(ZK = 0, '', ZK)", ""},
        {"IIF(JE > 10, '大额', '小额')", "大额"},
        {"FormatFloat('#,##0.00', 1234567.896)", "1,234,567.90"},
        {"FormatDateTime('yyyy年mm月dd日', RQ)", "2024年05月20日"},
        {"FormatDateTime('yyyy-mm-dd hh:nn', '2024-05-20 09:30:00')", "2024-05-20 09:30"},
        {"FormatDateTime('yyyy', NOTHING)", ""},
        {"Round(2.125, 2)", "2.13"},
        {"Round(-2.5)", "-3"},
        {"Trunc(-2.7)", "-2"},
        {"Abs(-3)", "3"},
        {"Trim('  药  ')", "药"},
        {"UpperCase('abc') + LowerCase('DEF')", "ABCdef"},
        {"Copy('阿莫西林胶囊', 3, 2)", "西林"},
        {"Length('阿莫西林')", "4"},
        {"SUM(MX.JE)", "56.75"},
        {"SUM([MX.\"JE\"])", "56.75"}, // the bracketed form of older templates
        {"COUNT()", "4"},
        {"AVG(JE)", "14.1875"},
        {"MIN(JE)", "-4"},
        {"MAX(JE)", "30.25"},
        {"SUM(JE, 'running')", "30.5"},
        {"SUM(JE) / COUNT()", "14.1875"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.source)), QString::fromUtf8(c.expected)) << c.source;
}

TEST(ReportExpression, SyntaxFaultsNameTheirPlace)
{
    // These fail while parsing, before any context exists: among them an aggregate inside an
    // aggregate, an unknown function, a wrong number of arguments and an unknown scope.
    const char *const faults[] = {"1 +", "(1 + 2", "'open", "SUM(SUM(JE))", "NOSUCH(1)", "IIF(1, 2)",
                                  "SUM(JE, 'week')", "1 2", "MX.", "3 $ 4"};
    for (const char *f : faults)
        EXPECT_THROW(Expression::parse(QString::fromUtf8(f)), ExpressionError) << f;
    try {
        // Positions count from 1 and include spaces: in "1 + * 2" the unexpected star is the fifth
        // character.
        Expression::parse("1 + * 2");
        // Reached only when parsing did not throw; without it the test would pass in silence.
        FAIL();
    } catch (const ExpressionError &e) {
        EXPECT_TRUE(e.message().contains("第5个字符")) << e.message().toStdString();
    }
}

TEST(ReportExpression, EvaluationFaults)
{
    TestContext c;
    // All three parse without fault, since names and the kind of their values are not known until
    // evaluation. The first fails in the context's reference(), the others on text that is no
    // number and no date.
    EXPECT_THROW(Expression::parse("UNKNOWN + 1").evaluate(c), ExpressionError);
    EXPECT_THROW(Expression::parse("DWMC * 2").evaluate(c), ExpressionError);
    EXPECT_THROW(Expression::parse("FormatDateTime('yyyy', DWMC)").evaluate(c), ExpressionError);
    // An aggregate that fails leaves the current row where it was.
    c.variables.insert("JE", "x");
    // The variable inserted above hides the column, so the aggregate meets the text "x" instead of
    // amounts.
    EXPECT_THROW(Expression::parse("SUM(JE)").evaluate(c), ExpressionError);
    EXPECT_EQ(c.current, 1);
}

TEST(ReportExpression, AggregatesKeepTheRowAndReuseWhatTheySummed)
{
    TestContext c;
    // Parsed once and evaluated on every row, as a band's text is when it prints row after row.
    const Expression running = Expression::parse("SUM(JE, 'running')");
    double expected = 0;
    for (int r = 0; r < 4; ++r) {
        c.current = r;
        expected += c.je[size_t(r)];
        // The sums go 10.5, 30.5, 60.75, 56.75.
        EXPECT_DOUBLE_EQ(running.evaluate(c).toDouble(), expected);
        EXPECT_EQ(c.current, r);
    }
    EXPECT_EQ(c.lastScope, AggregateScope::Running);
    // Four rows leave one cache entry, so a running sum has one entry that serves all its rows
    // rather than one for each.
    EXPECT_EQ(c.aggregateCache.size(), 1);
    // A narrower range after a wider one is summed again, not taken from the cache.
    const Expression sum = Expression::parse("SUM(JE)");
    c.range = {0, 4};
    EXPECT_DOUBLE_EQ(sum.evaluate(c).toDouble(), 56.75);
    c.range = {0, 2};
    EXPECT_DOUBLE_EQ(sum.evaluate(c).toDouble(), 30.5);
    // Rows 1 and 2 give 20 + 30.25 = 50.25. A start other than 0 also shows that a sum begun at
    // row 0 is not reused here.
    c.range = {1, 3};
    EXPECT_DOUBLE_EQ(sum.evaluate(c).toDouble(), 50.25);
}

TEST(ReportExpression, TextTemplates)
{
    TestContext c;
    QStringList problems;
    EXPECT_EQ(TextTemplate::parse("客户：[DWMC]，金额[JE]元").evaluate(c, {}, &problems), "客户：仁和诊所，金额20元");
    EXPECT_EQ(TextTemplate::parse("[JE]").evaluate(c, "0.00", &problems), "20.00");
    // Brackets nest: the inner pair belongs to the expression and does not end the outer one. An
    // empty pair, an unclosed bracket and a quoted "]" in the next checks likewise must not be
    // taken for a field's end.
    EXPECT_EQ(TextTemplate::parse("[ 1 + [2] ]").evaluate(c, {}, &problems), "3");
    EXPECT_EQ(TextTemplate::parse("[] 与 [ 未结束").evaluate(c, {}, &problems), "[] 与 [ 未结束");
    EXPECT_EQ(TextTemplate::parse("[']'] ok").evaluate(c, {}, &problems), "] ok");
    EXPECT_TRUE(problems.isEmpty());

    // A syntax fault prints as written; an evaluation fault prints nothing; both are reported.
    const TextTemplate bad = TextTemplate::parse("A[1 +]B[NOSUCH]C");
    EXPECT_EQ(bad.errors().size(), 1);
    EXPECT_EQ(bad.evaluate(c, {}, &problems), "A[1 +]BC");
    // Only NOSUCH is listed here, as it fails during evaluation; the syntax fault was already
    // counted in errors() when the template was parsed.
    EXPECT_EQ(problems.size(), 1);

    EXPECT_TRUE(TextTemplate::parse("纯文本").isLiteral());
    EXPECT_EQ(TextTemplate::parse("[RQ]").evaluateValue(c, &problems).toDate(), QDate(2024, 5, 20));
}
