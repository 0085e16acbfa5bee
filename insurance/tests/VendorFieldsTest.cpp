// The field split of the vendors' reply texts.
#include <gtest/gtest.h>

#include "VendorCommon.h"

// Runs tables of reply texts through Vendor::Split, then single values through Vendor::Number and
// Vendor::Amount. A separator at the end still opens a field, so "a||c|" gives four.
TEST(VendorFields, SplitKeepsEmptyFieldsDropsLeadingBlanksAndReadsQuotedTexts)
{
    struct Case {
        const char *text, *separator;
        QStringList fields;
    } cases[] = {
        {"a|b|c", "|", {"a", "b", "c"}},
        {"a||c|", "|", {"a", "", "c", ""}},
        {"  a| \tb", "|", {"a", "b"}},
        {"\"x|y\"|z", "|", {"x|y", "z"}},
        {"\"say \"\"hi\"\"\"|", "|", {"say \"hi\"", ""}},
        {"1~~%%2", "~", {"1", "", "%%2"}},
        {"a$$b", "$$", {"a", "b"}},
        {"", "|", {""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Vendor::Split(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)), c.fields) << c.text;
}

TEST(VendorFields, NumbersAreWrittenInTheShortestForm)
{
    EXPECT_EQ(Vendor::Number(6), "6");
    EXPECT_EQ(Vendor::Number(1.8), "1.8");
    // As a double the sum is slightly above 0.3, and that tail must not be written.
    EXPECT_EQ(Vendor::Number(0.1 + 0.2), "0.3");
    // Unreadable text gives no amount at all, not 0.
    EXPECT_FALSE(Vendor::Amount("12,5"));
    EXPECT_DOUBLE_EQ(*Vendor::Amount(" 12.50 "), 12.5);
}
