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
        if (grid->frozenView())
            grid->frozenView()->setRowHidden(r, !shown);
        if (shown && firstShown < 0)
            firstShown = r;
    }
    const int current = rows->currentRow();
    if (current < 0 || current >= rows->rowCount() || grid->view()->isRowHidden(current))
        rows->setCurrentRow(firstShown);
}

QToolButton *ToolButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    return WindowParts::ToolButton(parent, objectName, caption);
}

} // namespace LoadedRowView
