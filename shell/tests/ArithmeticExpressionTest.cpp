// The analyser's calculator: arithmetic evaluated in the program, everything else refused.
#include "ArithmeticExpression.h"

#include <gtest/gtest.h>

namespace {

// One input with its expected outcome. A null shown selects the refusal branch, where why is
// compared; accepted inputs leave why at its empty default.
struct Case {
    const char *text;
    const char *shown; ///< the value as shown, or nullptr when refused
    const char *why = "";
};

class Calculation : public testing::TestWithParam<Case> {};

const Case kCases[] = {
    {"12*(3+4)", "84"},
    {"1+1", "2"},
    {"2+3*4", "14"},           // * before +
    {"(2+3)*4", "20"},
    {"10-4-3", "3"},           // left to right
    {"100/10/5", "2"},
    {"7/2", "3.5"},            // exact division
    {"1/3", "0.333333333333333"},
    {"0.1+0.2", "0.3"},
    {"7%3", "1"},
    {"-5+2", "-3"},            // unary minus
    {"-(2+3)", "-5"},
    {"2*-3", "-6"},
    {"--4", "4"},
    {"+7", "7"},
    {"-0", "0"},
    {" 1.5 * 2 ", "3"},
    {".5+.25", "0.75"},
    {"2e3/4", "500"},
    {"1e300*1e300", nullptr, "结果超出范围"},
    {"1/0", nullptr, "除数不能为零"},
    {"5%0", nullptr, "除数不能为零"},
    {"1/(2-2)", nullptr, "除数不能为零"},
    {"select 1", nullptr, "不是算术表达式"},
    {"1;drop table GG_XTBL", nullptr, "不是算术表达式"},
    {"getdate()", nullptr, "不是算术表达式"},
    {"1+", nullptr, "表达式不完整"},
    {"(1+2", nullptr, "表达式不完整"},
    {"1+2)", nullptr, "不是算术表达式"},
    {"()", nullptr, "不是算术表达式"},
    {"1..2", nullptr, "不是算术表达式"},
    {"2e", nullptr, "不是算术表达式"},
    {"", nullptr, "表达式为空"},
    {"   ", nullptr, "表达式为空"},
};

} // namespace

TEST_P(Calculation, ValueOrRefusal)
{
    const Case &c = GetParam();
    const ArithmeticExpression::Result r = ArithmeticExpression::Evaluate(QString::fromUtf8(c.text));
    if (c.shown) {
        // The assertion ends the test on a refusal, so Format is not given the value of a failed
        // evaluation, and the error text goes into the test output.
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The comparison is on the formatted text, not the double. 0.1+0.2 is not exactly 0.3 in
        // binary, yet it must be shown as 0.3, and 1/3 is cut to fifteen digits.
        EXPECT_EQ(ArithmeticExpression::Format(r.value), QString::fromUtf8(c.shown));
        EXPECT_TRUE(r.error.isEmpty());
    } else {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(c.why));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Calculation, testing::ValuesIn(kCases));

// A plain TEST takes no parameter and does not use the fixture class. The table's cases are
// registered under the Cases/ prefix, so the shared suite name does not clash.
TEST(Calculation, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // The brackets balance, so depth is the one reason left to refuse this text.
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
    EXPECT_EQ(ArithmeticExpression::Evaluate(deep).error, QStringLiteral("括号或符号嵌套过深"));
    // Leading signs nest as brackets do and fall under the same limit, although a short run such
    // as --4 is valid.
    EXPECT_EQ(ArithmeticExpression::Evaluate(QString(5000, QLatin1Char('-')) + QStringLiteral("1")).error,
              QStringLiteral("括号或符号嵌套过深"));
    // Guards the other side: fifty levels must still evaluate, so the limit cannot be lowered
    // below that.
    const QString fine = QString(50, QLatin1Char('(')) + QStringLiteral("6") + QString(50, QLatin1Char(')'));
    EXPECT_EQ(ArithmeticExpression::Evaluate(fine).value, 6);
}
