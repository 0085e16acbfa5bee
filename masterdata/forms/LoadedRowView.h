#pragma once
// The small pieces the pick-list and drill-down windows share: hiding the grid rows a filter
// over the loaded rows turns away (the rows stay in the dataset, with any edit), a tool button
// with a caption, and the list keys of the family.

#include <QString>

#include <functional>

class DataGrid;
class QToolButton;
class QWidget;

namespace LoadedRowView {

/// Shows the rows `passes` accepts and hides the others, in the grid and its frozen columns. A
/// current row that is hidden moves to the first row shown.
void ShowRows(DataGrid *grid, const std::function<bool(int row)> &passes);

/// A tool button showing its caption, named as the form names it.
QToolButton *ToolButton(QWidget *parent, const QString &objectName, const QString &caption);

} // namespace LoadedRowView
