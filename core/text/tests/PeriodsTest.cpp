// The named periods around the working date.
#include "Periods.h"

#include <gtest/gtest.h>

using DMForm::PeriodRange;

namespace {
QDate d(int y, int m, int day) { return QDate(y, m, day); }
} // namespace

// All names are compared as one joined string, so an extra, lost or moved name fails here just as
// a misspelt one does.
TEST(Periods, NamesInDropDownOrder)
{
    EXPECT_EQ(DMForm::PeriodNames().join(','),
              "时段选择,今天,昨天,前天,本周,上周,本月,上月,上旬,中旬,下旬,近七天,近一个月,今年,去年");
}

TEST(Periods, Ranges)
{
    // w is the working date handed in, and from and to both belong to the period. 近七天 from 15 May
    // therefore starts on 8 May and covers eight dates, and 近一个月 from 15 March goes back 30 days
    // to 14 February.
    struct Case {
        QDate w;
        const char *name;
        QDate from, to;
    } cases[] = {
        {d(2024, 5, 15), "今天", d(2024, 5, 15), d(2024, 5, 15)},
        {d(2024, 3, 1), "昨天", d(2024, 2, 29), d(2024, 2, 29)},
        {d(2024, 3, 1), "前天", d(2024, 2, 28), d(2024, 2, 28)},
        // 2024-05-19 is a Sunday: day 7 of its week
        {d(2024, 5, 19), "本周", d(2024, 5, 13), d(2024, 5, 19)},
        {d(2024, 5, 19), "上周", d(2024, 5, 6), d(2024, 5, 12)},
        {d(2024, 5, 13), "本周", d(2024, 5, 13), d(2024, 5, 13)},
        {d(2024, 5, 15), "本月", d(2024, 5, 1), d(2024, 5, 15)},
        {d(2024, 1, 10), "上月", d(2023, 12, 1), d(2023, 12, 31)},
        {d(2024, 3, 31), "上月", d(2024, 2, 1), d(2024, 2, 29)},
        {d(2024, 5, 25), "上旬", d(2024, 5, 1), d(2024, 5, 10)},
        {d(2024, 5, 5), "中旬", d(2024, 5, 11), d(2024, 5, 20)},
        {d(2024, 5, 5), "下旬", d(2024, 5, 21), d(2024, 5, 31)},
        {d(2024, 2, 3), "下旬", d(2024, 2, 21), d(2024, 2, 29)},
        {d(2023, 2, 3), "下旬", d(2023, 2, 21), d(2023, 2, 28)},
        {d(2024, 12, 30), "下旬", d(2024, 12, 21), d(2024, 12, 31)},
        {d(2024, 5, 15), "近七天", d(2024, 5, 8), d(2024, 5, 15)},
        {d(2024, 3, 15), "近一个月", d(2024, 2, 14), d(2024, 3, 15)},
        {d(2024, 5, 15), "今年", d(2024, 1, 1), d(2024, 5, 15)},
        {d(2024, 1, 2), "去年", d(2023, 1, 1), d(2023, 12, 31)},
    };
    for (const Case &c : cases) {
        // Every row runs through the same assertions, so the trace is what tells which name and
        // date failed.
        SCOPED_TRACE(std::string(c.name) + " at " + c.w.toString(Qt::ISODate).toStdString());
        const auto r = PeriodRange(QString::fromUtf8(c.name), c.w);
        // An empty optional must not be dereferenced below, so a failure here ends the test and
        // the later rows do not run.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->from, c.from);
        EXPECT_EQ(r->to, c.to);
    }
}

TEST(Periods, OtherNamesSetNothing)
{
    // This entry is in the drop-down list and still yields no range, so callers cannot take a
    // listed name for a period.
    EXPECT_FALSE(PeriodRange("时段选择", d(2024, 5, 15)).has_value());
    EXPECT_FALSE(PeriodRange("明天", d(2024, 5, 15)).has_value());
    EXPECT_FALSE(PeriodRange("", d(2024, 5, 15)).has_value());
}
