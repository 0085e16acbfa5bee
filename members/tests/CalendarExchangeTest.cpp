#include "CalendarExchange.h"

#include <gtest/gtest.h>

using namespace CalendarExchange;

TEST(CalendarExchange, LunarDatesOfKnownDays)
{
    const struct {
        QDate day;
        const char *lunar;
    } cases[] = {
        {{1901, 1, 1}, "19001111"},  {{1901, 1, 19}, "19001129"}, {{1901, 1, 20}, "19001201"},
        {{1901, 2, 18}, "19001230"}, {{1901, 2, 19}, "19010101"}, {{2000, 1, 1}, "19991125"},
        {{2023, 3, 21}, "20230230"}, {{2023, 3, 22}, "20230201"}, // first day of the leap second month
        {{2023, 4, 20}, "20230301"}, {{1980, 9, 23}, "19800815"}, {{2024, 2, 10}, "20240101"},
        {{2051, 2, 10}, "20501229"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarDateString(c.day), c.lunar);
        EXPECT_EQ(LunarDateString(QDateTime(c.day, QTime(23, 59, 59))), c.lunar);
    }
}

TEST(CalendarExchange, TablesMatchTheStandardCalendar)
{
    EXPECT_EQ(LeapMonth(1901), 0);
    EXPECT_EQ(LeapMonth(1903), 5);
    EXPECT_EQ(LeapMonth(1906), 4);
    EXPECT_EQ(LeapMonth(2023), 2);
    EXPECT_EQ(LeapMonth(2050), 3);
    int leapYears = 0;
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        leapYears += LeapMonth(y) > 0;
        // A lunar year has 353 to 355 days, or 383 to 385 with a leap month.
        const int days = LunarYearDays(y);
        SCOPED_TRACE(y);
        EXPECT_TRUE(LeapMonth(y) ? days >= 383 && days <= 385 : days >= 353 && days <= 355) << days;
    }
    EXPECT_EQ(leapYears, 55);
    EXPECT_EQ(MonthDays(1900, 1), std::make_pair(0, 0));
    // 1903: month 5 is followed by its leap month of 29 days.
    EXPECT_EQ(MonthDays(1903, 5).second, 29);
    EXPECT_EQ(MonthDays(1903, 4).second, 0);
}

// Walking every day of the tables' range, the lunar day counts up by one or starts a new month
// at 1 after a month of 29 or 30 days, and new years begin on the first month's first day.
TEST(CalendarExchange, EveryDayOfTheRangeFollowsItsPredecessor)
{
    LunarDate prior = FromDayCount(49);
    EXPECT_EQ(prior.year, 1901);
    const int last = int(QDate(1901, 1, 1).daysTo(QDate(2051, 2, 10)));
    for (int n = 50; n <= last; ++n) {
        const LunarDate d = FromDayCount(n);
        if (d.day != prior.day + 1) {
            ASSERT_EQ(d.day, 1) << n;
            ASSERT_TRUE(prior.day == 29 || prior.day == 30) << n;
            if (d.year != prior.year) {
                ASSERT_EQ(d.year, prior.year + 1) << n;
                ASSERT_EQ(d.month, 1) << n;
            } else if (d.leapMonth) {
                ASSERT_EQ(d.month, prior.month) << n;
            } else {
                ASSERT_EQ(d.month, prior.month + 1) << n;
            }
        }
        prior = d;
    }
    EXPECT_EQ(prior.year, 2050);
    EXPECT_EQ(prior.month, 12);
    EXPECT_EQ(prior.day, 29);
}
