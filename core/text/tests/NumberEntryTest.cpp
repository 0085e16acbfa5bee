// Typed text into numeric and integer fields: what is stored, what is refused and with which message.
#include "DataModuleOnly.h"
#include "LineRecord.h"
#include "NumberEntry.h"

#include <gtest/gtest.h>

namespace {

const QString kNotNumber = QStringLiteral("[单价]的值[%1]不是合法的数字！");
const QString kIntegerPart = QStringLiteral("对于[单价]的值[%1],其整数部分超出允许范围！");
const QString kDecimalPart = QStringLiteral("对于[单价]的值[%1],其小数部分超出允许范围！");

struct EntryCase {
    const char *text;
    const QString *message; // null: accepted
    double stored;
};

class SetFieldCases : public testing::TestWithParam<EntryCase> {};

} // namespace

TEST_P(SetFieldCases, StoresOrRefusesWithTheMessage)
{
    const EntryCase c = GetParam();
    DataModuleOnly m;
    MapLineRecord line({{"DJ", 7.0}});
    LineEntryField field(line, "DJ", 2, QStringLiteral("单价"));
    const QString text = QString::fromUtf8(c.text);
    const bool refused = DMForm::SetFieldFromText(field, text, QString());
    EXPECT_EQ(refused, c.message != nullptr);
    if (c.message) {
        EXPECT_EQ(m.prompter->texts(), QStringList{c.message->arg(text)});
        EXPECT_EQ(m.prompter->lastRecord()->caption, QStringLiteral("提示"));
        EXPECT_DOUBLE_EQ(line.number("DJ"), 7.0) << "the old value stays";
    } else {
        EXPECT_TRUE(m.prompter->empty());
        EXPECT_DOUBLE_EQ(line.number("DJ"), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(TwoDecimals, SetFieldCases,
                         testing::Values(EntryCase{"9876543210.98", nullptr, 9876543210.98},
                                         EntryCase{"-987654321", nullptr, -987654321},
                                         EntryCase{"0.5", nullptr, 0.5},
                                         EntryCase{"98765432109", &kIntegerPart, 0},
                                         EntryCase{"-9876543210", &kIntegerPart, 0}, // the sign counts
                                         EntryCase{"1.234", &kDecimalPart, 0},
                                         EntryCase{"98765432109.123", &kDecimalPart, 0}, // decimals win
                                         EntryCase{"12a", &kNotNumber, 0}, EntryCase{"1,000", &kNotNumber, 0},
                                         EntryCase{"1.2.3", &kNotNumber, 0}, EntryCase{"inf", &kNotNumber, 0},
                                         // a number with an exponent is checked as it is written out
                                         EntryCase{"1e30", &kIntegerPart, 0}, EntryCase{"-1E10", &kIntegerPart, 0},
                                         EntryCase{"1e-5", &kDecimalPart, 0}, EntryCase{"1.5e3", nullptr, 1500},
                                         EntryCase{"25e-2", nullptr, 0.25}));

TEST(SetFieldFromText, EmptyTextMakesTheFieldNull)
{
    MapLineRecord line({{"DJ", 7.0}});
    LineEntryField field(line, "DJ", 2, QStringLiteral("单价"));
    EXPECT_FALSE(DMForm::SetFieldFromText(field, QString(), QString()));
    EXPECT_TRUE(line.value("DJ").isNull());
}

TEST(SetFieldFromText, TheCaptionArgumentNamesTheFieldBeforeItsLabel)
{
    DataModuleOnly m;
    MapLineRecord line;
    LineEntryField field(line, "SL", 0, QStringLiteral("数量"));
    DMForm::SetFieldFromText(field, "x", QStringLiteral("入库数量"));
    DMForm::SetFieldFromText(field, "%1", QString());
    EXPECT_EQ(m.prompter->texts(), (QStringList{QStringLiteral("[入库数量]的值[x]不是合法的数字！"),
                                                QStringLiteral("[数量]的值[%1]不是合法的数字！")}));
}

TEST(SetIntFieldFromText, IntegersOfAtMostTenCharacters)
{
    DataModuleOnly m;
    MapLineRecord line;
    LineEntryField field(line, "YXQX", 0, QStringLiteral("有效期"));
    EXPECT_FALSE(DMForm::SetIntFieldFromText(field, "730", QString()));
    EXPECT_EQ(line.value("YXQX"), QVariant(730));
    EXPECT_FALSE(DMForm::SetIntFieldFromText(field, "-123456789", QString()));
    EXPECT_TRUE(m.prompter->empty());

    EXPECT_TRUE(DMForm::SetIntFieldFromText(field, "1.5", QString()));
    EXPECT_TRUE(DMForm::SetIntFieldFromText(field, "99999999999", QString())); // beyond an integer
    EXPECT_TRUE(DMForm::SetIntFieldFromText(field, "-2147483648", QString())); // 11 characters
    EXPECT_TRUE(DMForm::SetIntFieldFromText(field, "00000000001", QString()));
    EXPECT_EQ(m.prompter->texts(), (QStringList{QStringLiteral("[有效期]的值[1.5]不是合法的整数！"),
                                                QStringLiteral("[有效期]的值[99999999999]不是合法的整数！"),
                                                QStringLiteral("[有效期]的值[-2147483648]超出允许范围！"),
                                                QStringLiteral("[有效期]的值[00000000001]超出允许范围！")}));
    EXPECT_EQ(line.value("YXQX"), QVariant(-123456789));

    EXPECT_FALSE(DMForm::SetIntFieldFromText(field, QString(), QString()));
    EXPECT_TRUE(line.value("YXQX").isNull());
}

TEST(ParseNumberText, GivesTheValueAlsoWhenTheRangeCheckFails)
{
    DataModuleOnly m;
    MapLineRecord line;
    LineEntryField field(line, "JE", 2, QStringLiteral("金额"));
    double value = -1;
    EXPECT_TRUE(DMForm::ParseNumberText(field, "1.234", QString(), value));
    EXPECT_DOUBLE_EQ(value, 1.234);
    EXPECT_FALSE(DMForm::ParseNumberText(field, QString(), QString(), value));
    EXPECT_EQ(value, 0);
    value = 5;
    EXPECT_TRUE(DMForm::ParseNumberText(field, "abc", QString(), value));
    EXPECT_EQ(value, 5) << "text that does not convert leaves the value";
    EXPECT_FALSE(DMForm::CheckNumberText(field, "12.5", QString()));
    EXPECT_TRUE(DMForm::CheckNumberText(field, "12.555", QString()));
    EXPECT_EQ(m.prompter->records().size(), 3u);
    EXPECT_TRUE(line.values().isEmpty()) << "the checks store nothing";
}

TEST(QuietConversions, DefaultForEmptyOrInvalidText)
{
    EXPECT_EQ(DMForm::StrToIntOr("42", -1), 42);
    EXPECT_EQ(DMForm::StrToIntOr("", -1), -1);
    EXPECT_EQ(DMForm::StrToIntOr("4.2", -1), -1);
    EXPECT_DOUBLE_EQ(DMForm::StrToFloatOr("-4.25", 0), -4.25);
    EXPECT_DOUBLE_EQ(DMForm::StrToFloatOr("1e3", 0), 1000);
    EXPECT_DOUBLE_EQ(DMForm::StrToFloatOr("abc", 9), 9);
    EXPECT_DOUBLE_EQ(DMForm::StrToFloatOr("", 9), 9);
    for (const char *yes : {"12", "-1.5", ".5", "+5", " 12 "})
        EXPECT_TRUE(DMForm::IsNumber(yes)) << yes;
    for (const char *no : {"", "-", "1 2", "nan", "1,5", "0x10"})
        EXPECT_FALSE(DMForm::IsNumber(no)) << no;
}
