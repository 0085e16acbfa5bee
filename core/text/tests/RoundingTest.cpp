// Half-away-from-zero rounding on the double value and the range rule of numeric fields.
#include "DataModuleOnly.h"
#include "Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using DMForm::RoundMoney;
using DMForm::RoundTo;

struct RoundCase {
    int decimals;
    double value;
    double expected;
};

class RoundToCases : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToCases, RoundsHalfAwayFromZero)
{
    const RoundCase c = GetParam();
    // The comparison tolerates only a few units in the last place, far less than the gap between
    // 1.00 and 1.01, so a wrong rounding direction still fails.
    EXPECT_DOUBLE_EQ(RoundTo(c.decimals, QString(), c.value), c.expected) << c.decimals << " " << c.value;
}

// 1.125 has an exact binary form, so it is a true tie at two places and becomes 1.13. 0.25 at one
// place is likewise a tie and becomes 0.3.
INSTANTIATE_TEST_SUITE_P(Values, RoundToCases,
                         testing::Values(RoundCase{0, 2.5, 3}, RoundCase{0, -2.5, -3}, RoundCase{0, 0.5, 1},
                                         RoundCase{0, 2.4999, 2},
                                         // -1 truncates toward zero
                                         RoundCase{-1, -2.7, -2}, RoundCase{-1, 2.7, 2}, RoundCase{-1, 2.5, 2},
                                         RoundCase{-1, -2.5, -2},
                                         // below -1 the value is left alone
                                         RoundCase{-2, 123.456, 123.456}, RoundCase{-5, -7.25, -7.25},
                                         // on the double as stored: 1.005 and 2.675 lie a little below
                                         RoundCase{2, 1.005, 1.00}, RoundCase{2, 2.675, 2.67},
                                         // exact binary halves go away from zero
                                         RoundCase{2, 1.125, 1.13}, RoundCase{2, -1.125, -1.13},
                                         RoundCase{1, 0.25, 0.3}, RoundCase{4, 1.23456789, 1.2346},
                                         RoundCase{2, 33.9, 33.9}, RoundCase{2, 0, 0}));

TEST(RoundTo, ANegativeValueThatRoundsToNothingIsPlainZero)
{
    const double r = RoundTo(2, QString(), -0.001);
    // Negative zero also compares equal to 0, so this line alone would accept it; the sign bit
    // below tells the two apart.
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(std::signbit(r));
}

// When inRange is false the expected result is 0, and text is then the refused value as quoted in
// the message.
struct RangeCase {
    int decimals;
    double value;
    bool inRange;
    const char *text; // the result as the message writes it
};

class RangeCases : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeCases, LongResultsGiveZeroAndTheRangeMessage)
{
    const RangeCase c = GetParam();
    // A new module for each case starts with an empty record list, which the count of exactly one
    // message relies on.
    DataModuleOnly m;
    const double r = RoundTo(c.decimals, QStringLiteral("金额"), c.value);
    if (c.inRange) {
        EXPECT_DOUBLE_EQ(r, c.value);
        EXPECT_TRUE(m.prompter->empty());
    } else {
        EXPECT_EQ(r, 0);
        // The checks below read the last record, so the test stops here if there is none.
        ASSERT_EQ(m.prompter->records().size(), 1u);
        EXPECT_EQ(m.prompter->last(), QStringLiteral("[金额]的值[%1]超出允许范围！").arg(QString::fromUtf8(c.text)));
        EXPECT_EQ(m.prompter->lastRecord()->caption, QStringLiteral("提示"));
    }
    // This second call has no caption and comes after the records were checked. It shows that the
    // returned number prints as the same text, or as "0" when refused.
    EXPECT_EQ(DMForm::GeneralFloatText(RoundTo(c.decimals, QString(), c.value)),
              c.inRange ? QString::fromUtf8(c.text) : QStringLiteral("0"));
}

// The limit is 11 characters without a point and 16 with one. 1e15 has 16 characters but no point,
// so it is refused; the minus sign makes -1234567890.12345 17 characters long and pushes it out
// too.
INSTANTIATE_TEST_SUITE_P(
    Values, RangeCases,
    testing::Values(RangeCase{2, 12345678901, true, "12345678901"},           // 11 characters
                    RangeCase{2, 123456789012, false, "123456789012"},        // 12 without a point
                    RangeCase{2, -12345678901, false, "-12345678901"},        // the sign counts
                    RangeCase{2, 1234567890.12, true, "1234567890.12"},
                    RangeCase{5, 1234567890.12345, true, "1234567890.12345"}, // 16 with a point
                    RangeCase{5, -1234567890.12345, false, "-1234567890.12345"},
                    RangeCase{2, 1e15, false, "1000000000000000"},            // written out in full
                    RangeCase{2, 9.876e20, false, "987600000000000000000"}));

TEST(RoundMoney, OutOfRangeWithoutCaptionShowsNothing)
{
    DataModuleOnly m;
    // The value is replaced by 0 even though nobody is told, so a caller without a caption has to
    // notice the zero itself.
    EXPECT_EQ(RoundMoney(QString(), 123456789012.0), 0);
    EXPECT_TRUE(m.prompter->empty());
    EXPECT_DOUBLE_EQ(RoundMoney(QString(), 88.495575), 88.50);
}

TEST(RoundTo, NotFiniteIsOutOfRange)
{
    DataModuleOnly m;
    EXPECT_EQ(RoundTo(2, QStringLiteral("单价"), std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(RoundTo(2, QString(), std::numeric_limits<double>::quiet_NaN()), 0);
    // Only the infinity was passed with a caption, so it alone leaves a record; the NaN is turned
    // into 0 silently.
    EXPECT_EQ(m.prompter->records().size(), 1u);
}

TEST(GeneralFloatText, FifteenSignificantDigits)
{
    // The sum is stored as about 0.30000000000000004, and the stray digit lies beyond the
    // fifteenth, so it disappears. Small values stay plain at -0.0005 but take an exponent at
    // 0.0000015.
    EXPECT_EQ(DMForm::GeneralFloatText(0.1 + 0.2), "0.3");
    EXPECT_EQ(DMForm::GeneralFloatText(1.13), "1.13");
    EXPECT_EQ(DMForm::GeneralFloatText(-0.0005), "-0.0005");
    EXPECT_EQ(DMForm::GeneralFloatText(0.0000015), "1.5E-6");
    EXPECT_EQ(DMForm::GeneralFloatText(100), "100");
}
