#pragma once
// The named periods of the date-range drop-down of every report, journal and list form. The
// dates are always computed from the working date, never from the computer's clock.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace DMForm {

struct DateRange {
    QDate from;
    QDate to;
    bool operator==(const DateRange &o) const { return from == o.from && to == o.to; }
};

/// "时段选择" (which sets nothing) followed by the period names, in the drop-down's order.
QStringList PeriodNames();
/// The dates of a period name around the working date `workDate`; none for any other name,
/// "时段选择" included. Weeks run from Monday to Sunday.
std::optional<DateRange> PeriodRange(const QString &periodName, const QDate &workDate);

} // namespace DMForm
