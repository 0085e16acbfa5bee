// Numbers for display and receipts, fixed-width byte columns, and amounts in capital figures.
#include "AmountInCapitals.h"
#include "NumberFormat.h"

#include <gtest/gtest.h>

using DMForm::FormatNumber;

TEST(FormatNumber, ZeroPrintsAsBlankUnlessAlways)
{
    EXPECT_EQ(FormatNumber(12, 2, false, 0), "");
    EXPECT_EQ(FormatNumber(12, 2, true, 0), "0.00");
    EXPECT_EQ(FormatNumber(12, 2, false, 12.3), "12.30") << "no leading blanks";
    EXPECT_EQ(FormatNumber(12, 0, false, 1234567), "1234567");
}

TEST(FormatNumber, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(FormatNumber(0, 0, true, 2.5), "3");
    EXPECT_EQ(FormatNumber(0, 0, true, -2.5), "-3");
    EXPECT_EQ(FormatNumber(0, 2, true, 0.125), "0.13");
    EXPECT_EQ(FormatNumber(0, 2, true, 9.995), "9.99") << "9.995 lies a little below in binary";
    EXPECT_EQ(FormatNumber(0, 2, true, 99.999), "100.00");
    EXPECT_EQ(FormatNumber(0, 2, true, -0.001), "0.00");
    EXPECT_EQ(FormatNumber(0, 4, true, 0.00005), "0.0001");
    EXPECT_EQ(DMForm::FormatNumberText("3.456", 12, 2, false), "3.46");
    EXPECT_EQ(DMForm::FormatNumberText("abc", 12, 2, false), "");
    EXPECT_EQ(DMForm::FormatNumberText("abc", 12, 2, true), "0.00");
}

TEST(PadText, ColumnsCountGbkBytes)
{
    using DMForm::PadText;
    EXPECT_EQ(PadText("ab", 5, "L"), "ab   ");
    EXPECT_EQ(PadText("ab", 5, "R"), "   ab");
    EXPECT_EQ(PadText("ab", 0, "L"), "ab");
    EXPECT_EQ(PadText("abcdef", 3, "L"), "abc");
    EXPECT_EQ(PadText("abcdef", 3, "R"), "def");
    EXPECT_EQ(PadText(QStringLiteral("阿莫西林"), 6, "L"), QStringLiteral("阿莫西"));
    EXPECT_EQ(PadText(QStringLiteral("药品a"), 6, "R"), QStringLiteral(" 药品a"));
    // A character that would be cut in two gives way to a blank, so the column keeps its width.
    EXPECT_EQ(PadText(QStringLiteral("药品"), 3, "L"), QStringLiteral("药 "));
    EXPECT_EQ(PadText(QStringLiteral("a药品"), 3, "R"), QStringLiteral(" 品"));
}

TEST(ReplaceAll, EveryOccurrence)
{
    EXPECT_EQ(DMForm::ReplaceAll("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(DMForm::ReplaceAll("abc", "", "x"), "abc");
}

struct CapitalsCase {
    double value;
    const char *text;
};

class CapitalsCases : public testing::TestWithParam<CapitalsCase> {};

TEST_P(CapitalsCases, WritesTheAmount)
{
    EXPECT_EQ(DMForm::AmountInChineseCapitals(GetParam().value), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Amounts, CapitalsCases,
                         testing::Values(CapitalsCase{12.30, "壹拾贰元叁角整"}, CapitalsCase{100, "壹佰元整"},
                                         CapitalsCase{10.05, "壹拾元零伍分"},
                                         CapitalsCase{1002003.40, "壹佰万贰仟零叁元肆角整"},
                                         CapitalsCase{0.07, "柒分"}, CapitalsCase{0, "零元整"},
                                         CapitalsCase{-5.07, "负伍元零柒分"}, CapitalsCase{10000, "壹万元整"},
                                         CapitalsCase{0.125, "壹角叁分"}, // whole fen, half away from zero
                                         CapitalsCase{-0.004, "零元整"})); // nothing left to sign
