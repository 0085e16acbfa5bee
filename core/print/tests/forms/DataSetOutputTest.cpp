// The quick table print: its alignment codes, page footers and the pages a table takes.
#include "forms/DataSetOutput.h"

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace {

// A table of any size whose texts are computed from zero-based positions, so 400 rows need no
// stored data. Only the display role is answered; other roles give an empty value.
class Rows : public QAbstractTableModel {
public:
    explicit Rows(int n, int columns = 3) : m_n(n), m_columns(columns) {}
    int rowCount(const QModelIndex & = {}) const override { return m_n; }
    int columnCount(const QModelIndex & = {}) const override { return m_columns; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("列%1").arg(section)) : QVariant();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("第%1行%2列").arg(index.row()).arg(index.column()))
                                       : QVariant();
    }

private:
    int m_n, m_columns;
};

// Reads the page count from the PDF file itself, as a check independent of the number the print
// function returns. A file that cannot be opened or has no page tree gives -1, which no real count
// equals.
int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The dot has to match line breaks because the entries of the page tree may stand on different
    // lines. Latin-1 turns each byte into one character, so the binary parts of the file do no
    // harm to the search.
    const QRegularExpressionMatch m =
        QRegularExpression(R"(/Type\s*/Pages.*?/Count\s+(\d+))", QRegularExpression::DotMatchesEverythingOption)
            .match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(DataSetOutputTest, AlignmentCodesAndPageFooters)
{
    EXPECT_EQ(DMForm::TableAlignment(0), int(Qt::AlignLeft));
    EXPECT_EQ(DMForm::TableAlignment(1), int(Qt::AlignHCenter));
    EXPECT_EQ(DMForm::TableAlignment(2), int(Qt::AlignRight));
    // A code outside 0 to 2 is centred, like 1.
    EXPECT_EQ(DMForm::TableAlignment(7), int(Qt::AlignHCenter));
    // Four spaces separate the text from the page number; with an empty text they are left out
    // too.
    EXPECT_EQ(DMForm::TablePageFooter("制表日期：2024-03-15", 2), "制表日期：2024-03-15    第2页");
    EXPECT_EQ(DMForm::TablePageFooter("", 1), "第1页");
}

TEST(DataSetOutputTest, ALongTableRunsOverSeveralPages)
{
    QTemporaryDir dir;
    // Three rows fit on one page and 400 do not. The exact number for 400 depends on fonts and row
    // heights, so it is only required to exceed 1 and to agree with the file.
    for (const auto &[rows, many] : {std::pair{3, false}, std::pair{400, true}}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("t%1.pdf").arg(rows)));
        printer.setPageSize(QPageSize(QPageSize::A4));
        Rows model(rows);
        const int pages = DMForm::PaintDataSetTable(printer, "系统日志-20240315", "日期范围:2024-03-15至2024-03-15",
                                                    "制表日期：2024-03-15", model, 0, 0);
        if (many)
            EXPECT_GT(pages, 1);
        else
            EXPECT_EQ(pages, 1);
        // The file is read while the printer still exists, so painting must have been ended inside
        // the function for the PDF to be complete.
        EXPECT_EQ(pdfPages(printer.outputFileName()), pages);
    }
    // An empty table still prints its title and column titles on one page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("empty.pdf"));
    Rows none(0);
    EXPECT_EQ(DMForm::PaintDataSetTable(printer, "标题", "", "", none, 1, 1), 1);
}

// A list with many columns (the asset list has 33) fits neither portrait nor landscape at its
// natural size: it is drawn smaller as a whole, more so on portrait, instead of cutting every cell.
TEST(DataSetOutputTest, AWideTableShrinksToThePageWidth)
{
    QTemporaryDir dir;
    struct Case {
        int columns;
        QPageLayout::Orientation orientation;
    };
    // Filled by the two 33-column cases and compared after the loop. A scale left at 0 would fail
    // the comparisons.
    double portraitScale = 0, landscapeScale = 0;
    for (const Case &c : {Case{3, QPageLayout::Portrait}, Case{33, QPageLayout::Portrait}, Case{33, QPageLayout::Landscape}}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The orientation is part of the name because two cases have 33 columns and would
        // otherwise write the same file.
        printer.setOutputFileName(dir.filePath(QStringLiteral("w%1-%2.pdf").arg(c.columns).arg(int(c.orientation))));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(c.orientation);
        Rows model(3, c.columns);
        const double scale = DMForm::DataSetTableScale(printer, model);
        // Fitting and scale have to agree: three columns fit at exactly 1.0, while 33 do not fit
        // in either orientation.
        EXPECT_EQ(DMForm::DataSetTableFits(printer, model), c.columns == 3) << c.columns;
        if (c.columns == 3)
            EXPECT_EQ(scale, 1.0);
        else if (c.orientation == QPageLayout::Portrait)
            portraitScale = scale;
        else
            landscapeScale = scale;
        EXPECT_EQ(DMForm::PaintDataSetTable(printer, "固定资产清单", "", "制表日期：2024-03-15", model, 1, 0), 1);
    }
    EXPECT_GT(portraitScale, 0.0);
    // The wider landscape page needs less shrinking, so the order is 0 < portrait < landscape < 1.
    EXPECT_LT(portraitScale, landscapeScale);
    EXPECT_LT(landscapeScale, 1.0);
}

TEST(DataSetOutputTest, ACheckBoxColumnPrintsATickNotItsStoredLetter)
{
    QStandardItemModel model(3, 2);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("阿莫西林")));
    // These items carry a check state and no text, so the printed tick can only come from the
    // state. The model takes ownership of the items.
    for (int r = 1; r < 3; ++r) {
        auto *item = new QStandardItem;
        item->setData(r == 1 ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        model.setItem(r, 1, item);
    }
    EXPECT_EQ(DMForm::TableCellText(model, 0, 0), "阿莫西林");
    EXPECT_EQ(DMForm::TableCellText(model, 1, 1), "√");
    // An unchecked box prints as an empty cell.
    EXPECT_EQ(DMForm::TableCellText(model, 2, 1), "");
}

// The temperature sheet's titles: "上午|库内|温度℃" stands on three rows, its upper parts shared
// with the neighbours that have them, a one-part title reaching down through all three.
TEST(DataSetOutputTest, TwoLevelTitlesPrintOnTheirLevels)
{
    int levels = 0;
    const std::vector<DMForm::TableTitleCell> cells =
        DMForm::TableTitleCells({"日期", "上午|记录时间", "上午|库内|温度℃", "上午|库内|相对湿度%", "下午|记录时间"}, &levels);
    EXPECT_EQ(levels, 3);
    // The upper parts come first, level by level, then the last part of each title by column. A
    // last part reaches down to the bottom: with 3 levels, 日期 on level 0 takes 3 rows, 记录时间 on
    // level 1 takes 2 and 温度℃ on level 2 takes 1. first and last are inclusive columns, so 上午
    // covers 1 to 3.
    struct Cell {
        int level, rows, first, last;
        const char *text;
    } expected[] = {{0, 1, 1, 3, "上午"}, {0, 1, 4, 4, "下午"}, {1, 1, 2, 3, "库内"},     {0, 3, 0, 0, "日期"},
                    {1, 2, 1, 1, "记录时间"}, {2, 1, 2, 2, "温度℃"}, {2, 1, 3, 3, "相对湿度%"}, {1, 2, 4, 4, "记录时间"}};
    // The loop indexes both lists together, so a different length has to stop the test first.
    ASSERT_EQ(cells.size(), std::size(expected));
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(cells[i].level, expected[i].level);
        EXPECT_EQ(cells[i].rows, expected[i].rows);
        EXPECT_EQ(cells[i].first, expected[i].first);
        EXPECT_EQ(cells[i].last, expected[i].last);
        EXPECT_EQ(cells[i].text, QString::fromUtf8(expected[i].text));
    }
    // Plain titles: one row, one cell each.
    const auto plain = DMForm::TableTitleCells({"编码", "名称"}, &levels);
    EXPECT_EQ(levels, 1);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].text, "名称");
}
