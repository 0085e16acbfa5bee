#pragma once
// The small pieces the pick-list and drill-down windows share: hiding the grid rows a filter
// over the loaded rows turns away (the rows stay in the dataset, with any edit), the fields and
// the read-only grid of rows that code loads, a tool button with a caption, and the list keys of
// the family.

#include "RowSetModel.h"

#include <QString>

#include <functional>
#include <initializer_list>

class DataGrid;
class QToolButton;
class QWidget;

namespace LoadedRowView {

/// Shows the rows `passes` accepts and hides the others, in the grid and its frozen columns. A
/// current row that is hidden moves to the first row shown.
void ShowRows(DataGrid *grid, const std::function<bool(int row)> &passes);

/// A field of rows that code loads: name, title, kind and width in characters.
struct LoadedField {
    const char *name;
    const char *label;
    FieldKind kind;
    int width;
};
/// Adds the fields, so that a grid has its columns before the first rows: numbers (Bcd) with 18
/// digits and 4 decimals shown as "0.00"; a field of width 0 is hidden.
void AddFields(RowSetModel &rows, std::initializer_list<LoadedField> fields);
/// A read-only grid named DBGridEh1 over `rows`.
DataGrid *ReadOnlyGrid(QWidget *parent, RowSetModel &rows);

/// A tool button showing its caption, named as the form names it.
QToolButton *ToolButton(QWidget *parent, const QString &objectName, const QString &caption);

} // namespace LoadedRowView
