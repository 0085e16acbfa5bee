/*
 * Prepares a chart's data from a report's rows without changing them. A filter from excluding() or
 * only() is handed to points(), which asks it about each row, while valueChoices() lists the
 * columns whose field can serve as the value field.
 */
#include "ReportChart.h"

namespace ReportChart {

RowFilter excluding(const QStringList &fields, const QString &label)
{
    // Captures copies, because the filter is called after the arguments may be gone.
    return [fields, label](const RowSetModel &data, int row) {
        for (const QString &f : fields)
            if (data.value(row, f).toString() == label)
                return false;
        return true;
    };
}

RowFilter only(const QString &field, const QVariant &value)
{
    return [field, value](const RowSetModel &data, int row) { return data.value(row, field) == value; };
}

std::vector<ValueChoice> valueChoices(const RowSetModel &data, bool costsHidden)
{
    static const QStringList costs{QStringLiteral("XSCB"), QStringLiteral("XSML"), QStringLiteral("XSMLL")};
    std::vector<ValueChoice> out;
    for (int i = 0; i < data.fieldCount(); ++i) {
        const DataField &f = data.fieldAt(i);
        if (!isNumericKind(f.kind))
            continue;
        // Hidden costs are left out of the list itself, so the positions choiceIndex() returns
        // count only the columns offered.
        if (costsHidden && costs.contains(f.name, Qt::CaseInsensitive))
            continue;
        out.push_back({f.name, f.title().remove(QLatin1Char('|'))});
    }
    return out;
}

int choiceIndex(const std::vector<ValueChoice> &choices, const QString &field)
{
    // The first match wins. An empty list also gives 0, so the result is a valid index only when
    // there are choices.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

std::vector<Point> points(const RowSetModel &data, const QString &labelField, const QString &valueField,
                          const RowFilter &filter)
{
    std::vector<Point> out;
    // An empty filter keeps every row; points stay in row order.
    for (int row = 0; row < data.rowCount(); ++row)
        if (!filter || filter(data, row))
            out.push_back({data.value(row, labelField).toString(), data.value(row, valueField).toDouble()});
    return out;
}

QString kindCaption(Kind kind)
{
    switch (kind) {
    case Kind::Bar:
        return QStringLiteral("柱状");
    case Kind::Pie:
        return QStringLiteral("饼状");
    case Kind::Line:
        break;
    }
    // Line arrives here through its break, as would a value outside the enum.
    return QStringLiteral("曲线");
}

QString title(const QString &callerTitle, Kind kind) { return callerTitle + kindCaption(kind) + QStringLiteral("图"); }

} // namespace ReportChart
