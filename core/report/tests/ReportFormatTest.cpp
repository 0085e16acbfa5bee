// Number and date formats of templates.
#include "ReportFormat.h"

#include <gtest/gtest.h>

using namespace Report;

TEST(ReportFormat, Numbers)
{
    const struct {
        const char *format;
        double value;
        const char *expected;
    } cases[] = {
        {"", 1234.5, "1234.5"},
        {"", 0.1 + 0.2, "0.3"},
        {"0.00", 2.125, "2.13"}, // an exact half goes away from zero
        {"0.00", 1.005, "1.00"}, // 1.005 is a little less in binary, as the program's rounding has it
        {"0.00", -2.5, "-2.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", 999.5, "1,000"},
        {"0.##", 25, "25"},
        {"0.##", 2.5, "2.5"},
        {"0.##", 2.456, "2.46"},
        {"#.##", 0.5, ".5"},
        {"000", 7, "007"},
        {"￥#,##0.00", 12.3, "￥12.30"},
        {"0.00元", 12.3, "12.30元"},
        {"'数量：'0", 3, "数量：3"},
        {"0.00;(0.00)", -3.456, "(3.46)"},
        {"#,##0.00;-#,##0.00;", 0, ""}, // an empty zero section prints nothing
        {"#,##0.00;-#,##0.00;", 0.001, ""},
        {"0.00;-0.00;'零'", 0, "零"},
        {"0", -0.4, "0"}, // no "-0"
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(ReportFormat, DatesAndTimes)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 4, 12));
    const struct {
        const char *format;
        const char *expected;
    } cases[] = {
        {"yyyy-mm-dd", "2024-03-05"},
        {"yyyy/m/d", "2024-3-5"}, // "/" is the date separator "-"
        {"yy.mm.dd", "24.03.05"},
        {"hh:mm:ss", "09:07:04"}, // mm after an hour is minutes
        {"hh:nn:ss.zzz", "09:07:04.012"},
        {"yyyy年m月d日 h时n分", "2024年3月5日 9时7分"},
        {"'mm'dd", "mm05"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.format), t), QString::fromUtf8(c.expected)) << c.format;
    EXPECT_EQ(formatDateTime("yyyy", QDateTime()), "");
}

TEST(ReportFormat, ValueTexts)
{
    EXPECT_EQ(valueText(QVariant()), "");
    EXPECT_EQ(valueText(25.0), "25");
    EXPECT_EQ(valueText(QDate(2024, 5, 1)), "2024-05-01");
    EXPECT_EQ(valueText(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), "2024-05-01");
    EXPECT_EQ(valueText(QDateTime(QDate(2024, 5, 1), QTime(8, 30))), "2024-05-01 08:30:00");
    EXPECT_EQ(valueText(QStringLiteral("12.5"), "0.00"), "12.50"); // numeric text takes a number format
    EXPECT_EQ(valueText(QStringLiteral("2024-05-01 00:00:00"), "yyyy年mm月"), "2024年05月");
    EXPECT_EQ(valueText(QStringLiteral("阿莫西林"), "0.00"), "阿莫西林");
    EXPECT_EQ(valueText(QByteArray("\x89PNG")), "");
}
