#pragma once
// The Chinese lunar date of a day, from the constant tables of lunar years 1901 to 2050: the size
// of each month (one 16-bit word a year, month 1 at bit 15, a leap month taking the bit below its
// month) and the leap month of each year (4 bits a year, two years a byte). Birthdays typed as
// lunar dates ("yyyymmdd") are found through the last four digits.

#include <QDateTime>
#include <QString>

#include <utility>

namespace CalendarExchange {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;

/// The month that year's leap month follows; 0 when the year has none or lies outside the tables.
int LeapMonth(int year);
/// Days of month `month` of `year` and of its leap month (0 when it is not the leap month's
/// month); (0, 0) outside the tables.
std::pair<int, int> MonthDays(int year, int month);
/// Days of a lunar year: both numbers of every month's pair.
int LunarYearDays(int year);

struct LunarDate {
    int year = 0, month = 0, day = 0;
    bool leapMonth = false; ///< the day lies in the leap month after `month`
};
/// The lunar date `days` days after 1901-01-01 (lunar 1900, month 11, day 11).
LunarDate FromDayCount(int days);

/// "yyyymmdd" of the lunar date of the day (the time is dropped). A leap month is written with
/// the number of the month it follows. Dates past the tables' last day (2051-02-10) count on in
/// the last lunar month; dates before 1901-01-01 give the anchor month's first days.
QString LunarDateString(const QDateTime &dateTime);
QString LunarDateString(const QDate &date);

} // namespace CalendarExchange
