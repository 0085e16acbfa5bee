// The MD5 digest: the test suite of RFC 1321, upper case, and GBK input.
#include "MD5.h"

#include <gtest/gtest.h>

TEST(MD5Test, Rfc1321TestSuiteInUpperCase)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto &[text, digest] : cases) {
        EXPECT_EQ(MD5::Md5Hex(text), digest) << text;
        EXPECT_EQ(MD5::Md5Hex(text, 'N'), digest) << text;
        EXPECT_EQ(MD5::Md5Hex(text, 'Q'), QString("'") + digest + "'") << text;
    }
}

TEST(MD5Test, ChineseTextIsDigestedAsGbk)
{
    // Digests of the GBK bytes b9dcc0edd4b1313233 and of the UTF-8 bytes of the same text.
    const QString text = QStringLiteral("管理员123");
    EXPECT_EQ(MD5::Md5Hex(text), "82319127B7564366893F75D2BE6902AC");
    EXPECT_NE(MD5::Md5Hex(text), "90B7C5372CFE68B05781B9782E197B9B");
}
