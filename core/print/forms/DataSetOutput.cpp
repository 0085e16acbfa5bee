/*
 * Turns a table model into a printed table or an Excel workbook. For print, the column titles are
 * split into cells, MeasureTable derives fonts, row heights and column widths from them and from
 * the cell texts, and PaintDataSetTable draws page after page with those measures;
 * PrintDataSetTable puts this behind a preview with a printer object of its own. The fit test, the
 * scale and the painting all rest on MeasureTable, so they agree only for the same printer
 * settings. Both Excel exports go through exportToExcel, which asks for the file first and
 * collects the data afterwards.
 */
#include "forms/DataSetOutput.h"
#include "forms/SaveFolder.h"

#include "CovExcel.h"
#include "GridExcel.h"
#include "GridLayout.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "forms/CurrentPrinter.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QColor>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <vector>

namespace DMForm {

int TableAlignment(int code)
{
    switch (code) {
    case 0: return Qt::AlignLeft;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

QString TablePageFooter(const QString &footer, int page)
{
    const QString number = QStringLiteral("第%1页").arg(page);
    return footer.isEmpty() ? number : footer + QStringLiteral("    ") + number;
}

QString TableCellText(const QAbstractItemModel &dataset, int row, int column)
{
    const QModelIndex index = dataset.index(row, column);
    // A valid check state, whatever its value, marks the cell as a check box, so its display text
    // is not looked at; a partly checked box prints nothing, like an unticked one.
    const QVariant check = dataset.data(index, Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("√") : QString();
    return dataset.data(index, Qt::DisplayRole).toString();
}

std::vector<TableTitleCell> TableTitleCells(const QStringList &titles, int *levels)
{
    std::vector<QStringList> parts;
    // Starts at 1, so that even an empty title list reports one title row.
    int most = 1;
    for (const QString &t : titles) {
        parts.push_back(GridTitleLevels(t));
        most = std::max(most, int(parts.back().size()));
    }
    const auto prefix = [&](int column, int level) { return GridTitlePrefix(titles[column], level); };
    std::vector<TableTitleCell> cells;
    const int columns = int(titles.size());
    for (int level = 0; level + 1 < most; ++level)
        for (int c = 0; c < columns;) {
            const QString own = prefix(c, level);
            int last = c;
            // Only adjacent columns are merged: the same prefix coming back after a different
            // column starts a cell of its own. An empty prefix gives no upper cell at this level.
            while (!own.isEmpty() && last + 1 < columns && prefix(last + 1, level) == own)
                ++last;
            if (!own.isEmpty())
                cells.push_back({level, 1, c, last, parts[size_t(c)][level]});
            c = last + 1;
        }
    for (int c = 0; c < columns; ++c) {
        // With "上午|记录时间" beside "备注", `most` is 2: "记录时间" starts on level 1 and takes 2 - 1 = 1
        // row, while "备注" starts on level 0 and takes 2 - 0 = 2 rows. Every title must have at
        // least one part, or last() has nothing to return.
        const int level = int(parts[size_t(c)].size()) - 1;
        cells.push_back({level, most - level, c, c, parts[size_t(c)].last()});
    }
    if (levels)
        *levels = most;
    return cells;
}

namespace {

// Fonts and natural column widths of a quick table on a printer: each column as wide as its
// widest text, and as the title cells over it need.
struct TableMeasure {
    QFont body, titleFont, headFont, footFont;
    int lineHeight = 0, headHeight = 0, pad = 0;
    std::vector<double> widths;
    double total = 0;
    std::vector<TableTitleCell> titles;
    int levels = 1;
};

// Widths and heights are in the printer's device pixels, so they hold only for the resolution they
// were taken at. Every cell text is measured, and each caller measures anew, so the cost grows
// with rows times columns.
TableMeasure MeasureTable(QPrinter &printer, const QAbstractItemModel &dataset)
{
    TableMeasure m;
    // Sizes are screen pixels (96 per inch), scaled to the printer.
    auto pixels = [&](int px) { return std::max(1, px * printer.resolution() / 96); };
    m.body = DMForm::FormFont();
    m.body.setPointSize(9);
    m.titleFont = QFont(QStringLiteral("黑体"));
    // At 600 dpi the 20 screen pixels become 20 * 600 / 96 = 125 device pixels.
    m.titleFont.setPixelSize(pixels(20));
    m.titleFont.setBold(true);
    m.headFont = QFont(QStringLiteral("宋体"));
    m.headFont.setPixelSize(pixels(14));
    m.footFont = m.body;
    m.footFont.setItalic(true);
    // The metrics must be made for the printer: at screen resolution the same font would give
    // widths far too small for the page.
    const QFontMetrics fm(m.body, &printer);
    const QFontMetrics hm(m.headFont, &printer);
    m.lineHeight = fm.height() * 3 / 2;
    m.headHeight = hm.height() * 3 / 2;
    m.pad = fm.averageCharWidth() / 2 + 1;
    const int columns = dataset.columnCount();
    const int rows = dataset.rowCount();
    QStringList titles;
    for (int c = 0; c < columns; ++c)
        titles << dataset.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    m.titles = TableTitleCells(titles, &m.levels);
    m.widths.assign(columns, 0);
    for (int c = 0; c < columns; ++c) {
        double w = 0;
        for (int r = 0; r < rows; ++r)
            w = std::max<double>(w, fm.horizontalAdvance(TableCellText(dataset, r, c)));
        m.widths[c] = w + 2 * m.pad;
    }
    // Each title cell is at least as wide as its text: the lower ones first, then an upper
    // cell too narrow for its text shares the rest out among its columns.
    std::vector<TableTitleCell> order = m.titles;
    // Sorting by the number of columns covered settles single columns before the groups over them,
    // and inner groups before outer ones. Widths only grow, so a cell that fits already still fits
    // after a later one is widened.
    std::stable_sort(order.begin(), order.end(),
                     [](const TableTitleCell &a, const TableTitleCell &b) { return a.last - a.first < b.last - b.first; });
    for (const TableTitleCell &cell : order) {
        const double needed = hm.horizontalAdvance(cell.text) + 2 * m.pad;
        double have = 0;
        for (int c = cell.first; c <= cell.last; ++c)
            have += m.widths[size_t(c)];
        // A cell needing 130 over columns of 40 and 60 lacks 30, so each column gets 15 more: 55
        // and 75.
        if (needed > have)
            for (int c = cell.first; c <= cell.last; ++c)
                m.widths[size_t(c)] += (needed - have) / (cell.last - cell.first + 1);
    }
    for (double w : m.widths)
        m.total += w;
    return m;
}

int PaintableWidth(const QPrinter &printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).width();
}

} // namespace

bool DataSetTableFits(QPrinter &printer, const QAbstractItemModel &dataset)
{
    return MeasureTable(printer, dataset).total <= PaintableWidth(printer);
}

double DataSetTableScale(QPrinter &printer, const QAbstractItemModel &dataset)
{
    const double total = MeasureTable(printer, dataset).total;
    const int width = PaintableWidth(printer);
    // A table of 6000 on a width of 4500 gives 0.75. The second test keeps zero out of the
    // division.
    return total > width && total > 0 ? width / total : 1.0;
}

int PaintDataSetTable(QPrinter &printer, const QString &title, const QString &pageHeader, const QString &pageFooter,
                      const QAbstractItemModel &dataset, int titleAlignment, int headerAlignment)
{
    QPainter p;
    if (!p.begin(&printer))
        return 0;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    TableMeasure m = MeasureTable(printer, dataset);
    // A table wider than the page is drawn smaller as a whole, so that every text stays whole.
    const double scale = m.total > page.width() && m.total > 0 ? page.width() / m.total : 1.0;
    p.scale(scale, scale);
    // The drawing area grows as the scale shrinks: a 4500 wide page at 0.75 is 6000 units wide,
    // just the table's width. Title and footer therefore span the whole page, and more rows fit on
    // it.
    const QRect area(0, 0, int(page.width() / scale), int(page.height() / scale));
    const QFont &body = m.body, &titleFont = m.titleFont, &headFont = m.headFont, &footFont = m.footFont;
    const int lineHeight = m.lineHeight, headHeight = m.headHeight, pad = m.pad;
    const std::vector<double> &widths = m.widths;
    p.setFont(body);
    const int columns = dataset.columnCount();
    const int rows = dataset.rowCount();
    auto cell = [&](int r, int c) { return TableCellText(dataset, r, c); };

    auto drawRow = [&](int y, int height, const std::function<QString(int)> &text, const std::function<int(int)> &align) {
        double x = 0;
        for (int c = 0; c < columns; ++c) {
            const QRectF box(x, y, widths[c], height);
            p.drawRect(box);
            p.drawText(box.adjusted(pad, 0, -pad, 0), align(c) | Qt::AlignVCenter | Qt::TextSingleLine, text(c));
            x += widths[c];
        }
    };
    auto cellAlign = [&](int r) {
        return [&, r](int c) {
            if (dataset.data(dataset.index(r, c), Qt::CheckStateRole).isValid())
                return int(Qt::AlignHCenter);
            // Only the horizontal part of the model's alignment is kept, because drawRow adds the
            // vertical centring itself; both vertical flags together would conflict.
            const QVariant a = dataset.data(dataset.index(r, c), Qt::TextAlignmentRole);
            return a.isValid() ? (a.toInt() & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft);
        };
    };

    int pageNo = 0;
    // Counts across pages, not per page: each page goes on with the row where the one before
    // stopped.
    int r = 0;
    // The test comes last, so a dataset without rows still gets one page with its titles and
    // footer.
    do {
        if (pageNo > 0)
            printer.newPage();
        ++pageNo;
        int y = 0;
        if (pageNo == 1 && !title.isEmpty()) {
            p.setFont(titleFont);
            const int h = QFontMetrics(titleFont, &printer).height() * 3 / 2;
            p.drawText(QRect(0, y, area.width(), h), TableAlignment(titleAlignment) | Qt::AlignVCenter, title);
            y += h;
        }
        p.setFont(headFont);
        if (!pageHeader.isEmpty()) {
            p.drawText(QRect(0, y, area.width(), headHeight), TableAlignment(headerAlignment) | Qt::AlignVCenter,
                       pageHeader);
            y += headHeight;
        }
        // One entry more than there are columns, so that left[last + 1] is the right edge of the
        // last one. Widths 50, 70 and 30 give 0, 50, 120 and 150; a title cell over the first two
        // runs from 0 to 120.
        std::vector<double> left(size_t(columns) + 1, 0);
        for (int c = 0; c < columns; ++c)
            left[size_t(c) + 1] = left[size_t(c)] + widths[size_t(c)];
        for (const TableTitleCell &t : m.titles) {
            const QRectF box(left[size_t(t.first)], y + t.level * headHeight, left[size_t(t.last) + 1] - left[size_t(t.first)],
                             t.rows * headHeight);
            p.drawRect(box);
            p.drawText(box.adjusted(pad, 0, -pad, 0), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, t.text);
        }
        y += m.levels * headHeight;
        p.setFont(body);
        // The lowest line of the page is kept for the footer, which stays there even when the last
        // page has few rows.
        const int bottom = area.height() - lineHeight;
        while (r < rows && y + lineHeight <= bottom) {
            const int row = r;
            drawRow(y, lineHeight, [&](int c) { return cell(row, c); }, cellAlign(row));
            y += lineHeight;
            ++r;
        }
        const QRect foot(0, bottom, area.width(), lineHeight);
        // Filled before the text is drawn, or the grey would cover it.
        p.fillRect(foot, QColor(0xC0, 0xC0, 0xC0));
        p.setFont(footFont);
        p.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter, TablePageFooter(pageFooter, pageNo));
    } while (r < rows);
    p.end();
    return pageNo;
}

namespace {

QPageSize paperOf(int code)
{
    switch (code) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 8: return QPageSize(QPageSize::A3);
    case 11: return QPageSize(QPageSize::A5);
    default: return QPageSize(QPageSize::A4);
    }
}

} // namespace

void PrintDataSetTable(const QString &title, const QString &pageHeader, const QString &pageFooter,
                       const QAbstractItemModel &dataset, int paperSize, bool landscape, int titleAlignment,
                       int headerAlignment, QWidget *parent)
{
    // A separate printer object that takes over just the name, so the paper and orientation set
    // here do not change the shared current printer. Both are set before the fit test, which reads
    // the page layout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(CurrentPrinter().printerName());
    printer.setPageSize(paperOf(paperSize));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A portrait table too wide for the paper turns the paper; what is still too wide shrinks.
    if (!landscape && !DataSetTableFits(printer, dataset))
        printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, parent);
    // The preview can ask for the pages again, for instance after a change of paper, so each
    // request measures and paints afresh on `target`. Capturing by reference works because exec()
    // returns only after the preview has closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        PaintDataSetTable(*target, title, pageHeader, pageFooter, dataset, titleAlignment, headerAlignment);
    });
    preview.exec();
}

namespace {

// Asks for the file, then writes the dataset `collect` fills (in `rows`) there.
bool exportToExcel(const std::function<ExcelDataSet(MapRowSet &)> &collect, const QString &title,
                   const QString &titleFontName, int titleFontSize, QWidget *parent)
{
    const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("另存为"),
                                                      DMForm::SuggestedSavePath(title + QStringLiteral(".xlsx")),
                                                      QStringLiteral("Excel files (*.xlsx)"));
    if (file.isEmpty())
        return false;
    DMForm::RememberSaveFolder(file);
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // `rows` is declared out here so that it outlives the call to `collect`. The exporter gets
    // just a pointer to `data`, which must therefore live until Export() returns.
    MapRowSet rows;
    const ExcelDataSet data = collect(rows);
    TCovExcel excel;
    excel.FileName = file;
    excel.DataSet = &data;
    excel.Title = title;
    excel.TitleFont = {titleFontName, titleFontSize};
    try {
        excel.Export();
    } catch (const ExcelError &e) {
        // The wait cursor goes first, or it would still show over the error message.
        QApplication::restoreOverrideCursor();
        FormDM->prompter().error(e.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace

bool ExportDataSetToExcel(const QAbstractItemModel &dataset, const QString &title, const QString &titleFontName,
                          int titleFontSize, QWidget *parent)
{
    return exportToExcel([&dataset](MapRowSet &rows) { return ExcelDataSetOf(dataset, rows); }, title, titleFontName,
                         titleFontSize, parent);
}

ExcelDataSet GridExcelDataSet(const DataGrid &grid, MapRowSet &rows)
{
    const QTableView *view = grid.view();
    // The filter asks the view itself, so rows hidden there are left out of the workbook.
    return ExcelDataSetOf(grid.gridLayout(), rows, [view](int row) { return !view->isRowHidden(row); });
}

bool ExportGridToExcel(const DataGrid &grid, const QString &title, const QString &titleFontName, int titleFontSize,
                       QWidget *parent)
{
    return exportToExcel([&grid](MapRowSet &rows) { return GridExcelDataSet(grid, rows); }, title, titleFontName,
                         titleFontSize, parent);
}

} // namespace DMForm
