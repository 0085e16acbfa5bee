/*
 * Supplies small helpers for windows whose rows are loaded by code. AddFields() describes the
 * columns, ReadOnlyGrid() puts a grid on them, and ShowRows() filters by hiding view rows while
 * the dataset keeps them all. Row numbers therefore stay the same whatever the filter shows.
 */
#include "LoadedRowView.h"

#include "RowSetModel.h"
#include "forms/DataGrid.h"
#include "forms/WindowParts.h"

#include <QTableView>
#include <QToolButton>

namespace LoadedRowView {

void ShowRows(DataGrid *grid, const std::function<bool(int row)> &passes)
{
    RowSetModel *rows = grid->dataSet();
    if (!rows)
        return;
    int firstShown = -1;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const bool shown = passes(r);
        grid->view()->setRowHidden(r, !shown);
        // The frozen columns are a view of their own and need the same rows hidden, or the two
        // halves would no longer line up.
        if (grid->frozenView())
            grid->frozenView()->setRowHidden(r, !shown);
        if (shown && firstShown < 0)
            firstShown = r;
    }
    const int current = rows->currentRow();
    // With rows 2 and 4 shown and row 1 current, the current row becomes 2. If no row passes,
    // firstShown is still -1 and there is no current row.
    if (current < 0 || current >= rows->rowCount() || grid->view()->isRowHidden(current))
        rows->setCurrentRow(firstShown);
}

QToolButton *ToolButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    return WindowParts::ToolButton(parent, objectName, caption);
}

void AddFields(RowSetModel &rows, std::initializer_list<LoadedField> fields)
{
    for (const LoadedField &f : fields) {
        DataField d;
        d.name = QString::fromLatin1(f.name);
        // Titles may be Chinese and are read as UTF-8; field names are plain Latin.
        d.label = QString::fromUtf8(f.label);
        d.kind = f.kind;
        d.size = f.kind == FieldKind::Bcd ? 4 : 0;
        d.precision = f.kind == FieldKind::Bcd ? 18 : 0;
        d.displayWidth = f.width;
        d.visible = f.width > 0;
        d.displayFormat = f.kind == FieldKind::Bcd ? QStringLiteral("0.00") : QString();
        rows.addField(d);
    }
}

DataGrid *ReadOnlyGrid(QWidget *parent, RowSetModel &rows)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setDataSet(&rows);
    grid->gridLayout().setReadOnly(true);
    return grid;
}

} // namespace LoadedRowView
