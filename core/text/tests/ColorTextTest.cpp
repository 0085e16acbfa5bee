// Colours as the settings store them: standard names, else "$00BBGGRR".
#include "ColorText.h"

#include <gtest/gtest.h>

TEST(ColorText, NamesAndHexadecimalValues)
{
    struct Case {
        const char *text;
        quint32 rgb;
        const char *written;
    };
    const Case cases[] = {
        {"clGreen", 0x008000, "clGreen"},
        {"CLRED", 0xFF0000, "clRed"},
        {"clMoneyGreen", 0xC0DCC0, "clMoneyGreen"},
        {"$000080FF", 0xFF8000, "$000080FF"}, // blue first
        {"$00FF0000", 0x0000FF, "clBlue"},
        {"255", 0xFF0000, "clRed"},
    };
    for (const Case &c : cases) {
        quint32 rgb = 1;
        ASSERT_TRUE(DMForm::ColorFromText(QString::fromUtf8(c.text), rgb)) << c.text;
        EXPECT_EQ(rgb, c.rgb) << c.text;
        EXPECT_EQ(DMForm::ColorToText(c.rgb), QString::fromUtf8(c.written)) << c.text;
    }
    for (const char *bad : {"", "green", "$", "$1000000", "-1", "clBtnFace"}) {
        quint32 rgb = 7;
        EXPECT_FALSE(DMForm::ColorFromText(QString::fromUtf8(bad), rgb)) << bad;
        EXPECT_EQ(rgb, 7u) << bad;
    }
    EXPECT_EQ(DMForm::StandardColorNames().first(), "clBlack");
    EXPECT_EQ(DMForm::StandardColorNames().size(), 20);
}

TEST(ColorText, ACaptionForTheOperator)
{
    EXPECT_EQ(DMForm::ColorCaption(0x008000), "绿色");
    EXPECT_EQ(DMForm::ColorCaption(0xFF0000), "红色");
    EXPECT_EQ(DMForm::ColorCaption(0x01008000), "绿色"); // only the colour's own bytes count
    EXPECT_EQ(DMForm::ColorCaption(0xFF8000), "#FF8000");
    QStringList captions;
    for (const QString &name : DMForm::StandardColorNames()) {
        quint32 rgb = 0;
        ASSERT_TRUE(DMForm::ColorFromText(name, rgb));
        captions << DMForm::ColorCaption(rgb);
    }
    EXPECT_EQ(captions.removeDuplicates(), 0); // every standard colour is told apart by its name
}
