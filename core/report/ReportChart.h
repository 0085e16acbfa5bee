#pragma once
// What the chart window draws of a report's result, without widgets: the rows it leaves out (the
// totals row), the value columns it offers and the points of one value column. The result itself
// is never filtered, so the report shows all its rows while and after the chart is open.

#include "RowSetModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ReportChart {

/// True for the rows the chart draws.
using RowFilter = std::function<bool(const RowSetModel &data, int row)>;

/// Rows none of whose `fields` holds `label` ("BM" and "MC" against "合计").
RowFilter excluding(const QStringList &fields, const QString &label);
/// Rows whose `field` equals `value` ("Sort" = 1).
RowFilter only(const QString &field, const QVariant &value);

/// A value column the chart offers: its field and its label without "|".
struct ValueChoice {
    QString field, caption;
};
/// Every numeric field of the data in field order; XSCB, XSML and XSMLL only when costs are shown.
std::vector<ValueChoice> valueChoices(const RowSetModel &data, bool costsHidden);
/// The index of the choice of `field` (names without regard to case); 0 when none matches.
int choiceIndex(const std::vector<ValueChoice> &choices, const QString &field);

struct Point {
    QString label;
    double value = 0;
};
/// The points of the rows the filter keeps: the label field's text and the value field's number
/// (an empty cell is 0).
std::vector<Point> points(const RowSetModel &data, const QString &labelField, const QString &valueField,
                          const RowFilter &filter);

enum class Kind { Bar, Pie, Line };
/// "柱状", "饼状", "曲线".
QString kindCaption(Kind kind);
/// The chart's title: the caller's title, the kind's caption and "图".
QString title(const QString &callerTitle, Kind kind);

} // namespace ReportChart
