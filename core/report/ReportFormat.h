#pragma once
// How values become text in a report: the number and date formats templates write (in the
// manner of FormatFloat and FormatDateTime) and the general forms used without a format.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Report {

/// The number by a format such as "#,##0.00", "0.##" or "￥#,##0.00;-#,##0.00;" ("0" a
/// digit always shown, "#" a digit shown when significant, "," thousands, "." the decimal
/// point, text in quotes or outside the digits kept). Sections split by ";" are for positive,
/// negative and zero values; an empty zero section prints zero as the empty text. Rounding is
/// half away from zero. An empty format gives the general form.
QString formatFloat(const QString &format, double value);

/// The date and time by a format of yyyy, yy, mm, m, dd, d, hh, h, nn, n, ss, s and zzz
/// (m and mm right after an hour are minutes); "/" is the date separator "-"; text in
/// quotes and any other character is kept.
QString formatDateTime(const QString &format, const QDateTime &value);

/// The value as text: numbers in the general form (up to 15 significant digits, no trailing
/// zeros), dates as "yyyy-MM-dd", date-times as "yyyy-MM-dd hh:mm:ss" (the date alone at
/// midnight), null as the empty text. With a format, numbers (also numeric text) go through
/// formatFloat and dates (also date text) through formatDateTime.
QString valueText(const QVariant &value, const QString &format = {});

bool isNumeric(const QVariant &value);
bool isDate(const QVariant &value);
/// The value as a date-time (date text of the stored forms included); invalid when it is none.
QDateTime toDateTime(const QVariant &value);
/// The number a value stands for: null and empty text are 0; false when it is not a number.
bool toNumber(const QVariant &value, double &number);

/// Half away from zero to `decimals` places (the program's rounding, without range limits).
double roundHalfAway(double value, int decimals);

} // namespace Report
