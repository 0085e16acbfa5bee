#pragma once
// What a list window's grid shows, as the clerk reads it.

#include "forms/DataGrid.h"

#include <QTableView>

/// The text `grid` shows in its first row under `field`.
inline QString ShownInFirstRow(const DataGrid &grid, const char *field)
{
    const int column = grid.gridLayout().indexOfField(QString::fromLatin1(field));
    return grid.view()->model()->index(0, column).data(Qt::DisplayRole).toString();
}
