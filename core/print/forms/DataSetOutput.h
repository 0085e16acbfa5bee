#pragma once
// The quick outputs of any dataset that list and report windows offer: a plain printed table
// shown in the print preview, and the Excel export that asks for the file.

#include <QString>
#include <QStringList>

#include <vector>

#include "GridExcel.h"

class DataGrid;
class QAbstractItemModel;
class QPainter;
class QPrinter;
class QWidget;

namespace DMForm {

/// Alignment codes of the title and the page header: 0 left, 1 centred, 2 right; any other code
/// centres.
int TableAlignment(int code);
/// The page footer of page `page`: the footer, four blanks and "第N页"; "第N页" alone without one.
QString TablePageFooter(const QString &footer, int page);

/// A cell as the table prints it: its display text, or "√" for a ticked check box and nothing
/// for an unticked one (never the stored "T" or "F").
QString TableCellText(const QAbstractItemModel &dataset, int row, int column);
/// A cell of the printed column titles, as the grid draws them: "上午|记录时间" is two levels,
/// neighbours with the same upper parts share the upper cell, and a column's last part reaches
/// down to the lowest level.
struct TableTitleCell {
    int level = 0;  ///< the title row it starts on, from 0
    int rows = 1;   ///< the title rows it takes
    int first = 0;  ///< the first column it stands over
    int last = 0;   ///< the last column it stands over
    QString text;
};
/// The title cells of columns titled `titles`, upper levels first; `levels` gets the number of
/// title rows.
std::vector<TableTitleCell> TableTitleCells(const QStringList &titles, int *levels = nullptr);

/// Whether the table's columns, each as wide as its widest text, fit across the printer's page.
bool DataSetTableFits(QPrinter &printer, const QAbstractItemModel &dataset);
/// How much PaintDataSetTable shrinks the table so that it fits across the page: 1 when it fits.
double DataSetTableScale(QPrinter &printer, const QAbstractItemModel &dataset);

/// Lays the table out on the printer's pages: the title on the first page; the page header, the
/// column titles (on their levels, TableTitleCells) and the page footer on every page; a table wider than the page is drawn smaller
/// as a whole (DataSetTableScale), never cut. Returns the number of pages.
int PaintDataSetTable(QPrinter &printer, const QString &title, const QString &pageHeader, const QString &pageFooter,
                      const QAbstractItemModel &dataset, int titleAlignment, int headerAlignment);

/// Shows the dataset as a printed table in the print preview, from which the operator prints
/// it. `paperSize` is a paper code (8 A3, 9 A4, 11 A5, 1 Letter, 5 Legal; any other A4). A
/// portrait table that does not fit across the paper is laid out landscape.
void PrintDataSetTable(const QString &title, const QString &pageHeader, const QString &pageFooter,
                       const QAbstractItemModel &dataset, int paperSize, bool landscape, int titleAlignment,
                       int headerAlignment, QWidget *parent = nullptr);

/// Asks for the file ("另存为", the title as proposed name) and writes the dataset there as an
/// Excel workbook (TCovExcel) with the title in the given font. False when the operator cancels
/// or the file cannot be written (the reason is shown).
bool ExportDataSetToExcel(const QAbstractItemModel &dataset, const QString &title, const QString &titleFontName,
                          int titleFontSize, QWidget *parent = nullptr);

/// The grid as the operator sees it: its visible columns in grid order under their titles, the
/// rows it shows, numbers and dates as spreadsheet numbers and dates with the grid's decimals.
ExcelDataSet GridExcelDataSet(const DataGrid &grid, MapRowSet &rows);
/// ExportDataSetToExcel for a grid: what GridExcelDataSet gives.
bool ExportGridToExcel(const DataGrid &grid, const QString &title, const QString &titleFontName, int titleFontSize,
                       QWidget *parent = nullptr);

} // namespace DMForm
