#pragma once
// What the windows' datasets and grids hand to the Excel export and import: the export takes a
// dataset's fields (title, kind, Tag, visibility) with its rows, the import dialog the visible
// columns of a grid in grid order.

#include "CovExcel.h"
#include "GridLayout.h"
#include "ImportData.h"
#include "RowSetModel.h"

#include <QAbstractItemModel>

#include <functional>
#include <vector>

/// Every field of the dataset in field order, its rows the dataset's; the export writes the
/// visible ones. Numeric fields take the float format, date-times theirs by their Tag, Other
/// fields (Booleans, binary) the text format.
ExcelDataSet ExcelDataSetOf(RowSetModel &dataSet);

/// Any table model as a dataset: its columns in order with their header titles, each column's
/// kind taken from its first non-empty value, and its values (edit role, else display role)
/// copied into `rows`, which must outlive the result.
ExcelDataSet ExcelDataSetOf(const QAbstractItemModel &model, MapRowSet &rows);

/// The grid's visible columns in grid order, titled as the grid titles them ("上|下" as "上-下"),
/// typed by their dataset fields (numbers with the field's decimals), with the raw values of
/// the rows `shown` admits (every row without it) copied into `rows`, which must outlive the
/// result. A column whose field the dataset lacks is an empty text column.
ExcelDataSet ExcelDataSetOf(const GridLayout &grid, MapRowSet &rows, const std::function<bool(int row)> &shown = {});

/// The grid's visible columns in order: field name and title.
std::vector<ImportColumn> ImportColumnsOf(const GridLayout &grid);
