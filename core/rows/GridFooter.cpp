/*
 * Sets up the footer cells of a grid and works out what they show. SetGridFooterSums writes the
 * footer kind, text and font into the columns, and the GridFooter functions read them back when a
 * cell is asked for. No total is stored: cellText calls sum, which walks the dataset's rows at
 * every call.
 */
#include "GridFooter.h"

#include "RowSetModel.h"

namespace DMForm {

void SetGridFooterSums(GridLayout &grid, const QString &countColumn, const QString &sumColumns)
{
    // Stays open until the function returns, so setFooterShown() below sends nothing itself and
    // the grid is notified once.
    GridLayout::Update update(grid);
    const int records = grid.dataSet() ? grid.dataSet()->rowCount() : 0;
    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn &c = grid.column(i);
        c.footerFontName = QStringLiteral("宋体");
        c.footerFontSize = 9;
        const DataField *f = grid.fieldOf(i);
        // Cleared first, so a column that showed the count after an earlier call does not keep
        // that text as a sum or empty cell.
        c.footerText.clear();
        if (!c.fieldName.isEmpty() && sumColumns.contains(c.fieldName, Qt::CaseInsensitive) && f
            && isNumericKind(f->kind)) {
            c.footerValue = FooterValue::Sum;
        } else if (c.fieldName.compare(countColumn, Qt::CaseInsensitive) == 0 && !countColumn.isEmpty()) {
            c.footerValue = FooterValue::Text;
            c.footerText = QStringLiteral("合计(记录:%1)").arg(records);
        } else {
            c.footerValue = FooterValue::None;
        }
    }
    grid.setFooterShown(true);
}

} // namespace DMForm

namespace GridFooter {

double sum(const GridLayout &grid, int column)
{
    const RowSetModel *ds = grid.dataSet();
    if (!ds || column < 0 || column >= grid.columnCount() || grid.column(column).footerValue != FooterValue::Sum)
        return 0;
    const QString &name = grid.column(column).fieldName;
    double total = 0;
    for (int r = 0; r < ds->rowCount(); ++r) {
        const QVariant v = ds->value(r, name);
        if (v.isValid() && !v.isNull())
            total += v.toDouble();
    }
    return total;
}

QString cellText(const GridLayout &grid, int column)
{
    if (column < 0 || column >= grid.columnCount())
        return QString();
    const GridColumn &c = grid.column(column);
    switch (c.footerValue) {
    case FooterValue::Sum: {
        const DataField *f = grid.fieldOf(column);
        if (!f)
            return QString();
        // fieldOf() gives a field only when there is a dataset, so dataSet() needs no null test
        // here.
        return grid.dataSet()->formatValue(*f, sum(grid, column), f->displayFormat);
    }
    case FooterValue::Text:
        return c.footerText;
    case FooterValue::None:
        break;
    }
    return QString();
}

} // namespace GridFooter
