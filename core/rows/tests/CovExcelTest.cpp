// The Excel writer: the title over the columns, the column titles, the records with the cell
// formats of their kinds, and a file that cannot be written.
#include "CovExcel.h"
#include "GridExcel.h"

#include "DateTexts.h"
#include "GridTestData.h"

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// Two records over a text, an integer, a decimal and a date column, so that one export exercises
// the format of each kind.
class SampleModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex & = {}) const override { return 2; }
    int columnCount(const QModelIndex & = {}) const override { return 4; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QStringList{"药品名称", "数量", "金额", "日期"}.value(section);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int r = index.row();
        switch (index.column()) {
        case 0: return r == 0 ? QString("阿莫西林胶囊") : QString("布洛芬");
        // The C++ type matters: the int here and the double below lead to the different number
        // formats checked in the styles.
        case 1: return r == 0 ? 12 : 3;
        case 2: return r == 0 ? 35.5 : 7.25;
        default: return QDate(2024, 3, 15 + r);
        }
    }
};

// An .xlsx file is a zip archive; this returns one of its parts as text. A file that cannot be
// opened and a part that is absent both give an empty string.
QString entry(const QString &file, const char *name)
{
    int error = 0;
    zip_t *z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t *f = zip_fopen(z, name, 0)) {
        char buf[4096];
        zip_int64_t n;
        // Zero marks the end of the part and a negative count an error; both end the loop.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return QString::fromUtf8(out);
}

} // namespace

TEST(ModelExcelTest, TitleHeadersAndRecords)
{
    QTemporaryDir dir;
    SampleModel model;
    MapRowSet rows;
    const ExcelDataSet data = ExcelDataSetOf(model, rows);
    TCovExcel excel;
    excel.FileName = dir.filePath("系统日志-20240315.xlsx");
    // The exporter is given an address, so the data set has to stay alive until Export has run.
    excel.DataSet = &data;
    excel.Title = "系统日志-20240315";
    excel.TitleFont = {"黑体", 18};
    excel.Export();

    const QString sheet = entry(excel.FileName, "xl/worksheets/sheet1.xml");
    const QString strings = entry(excel.FileName, "xl/sharedStrings.xml");
    const QString styles = entry(excel.FileName, "xl/styles.xml");
    // Stops the test here, because an empty sheet would make each later check fail without telling
    // why.
    ASSERT_FALSE(sheet.isEmpty());
    // The title fills row 1 across the four columns. The column titles follow in row 2, which puts
    // the first record in row 3.
    EXPECT_TRUE(sheet.contains(R"(<mergeCell ref="A1:D1"/>)"));
    for (const char *text : {"系统日志-20240315", "药品名称", "数量", "金额", "日期", "阿莫西林胶囊", "布洛芬"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // Numbers stay numbers: the quantity and the amount of the first record in row 3.
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="B3"[^>]*><v>12</v>)")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C3"[^>]*><v>35.5</v>)")));
    EXPECT_TRUE(styles.contains(R"(formatCode="0.00")"));
    EXPECT_TRUE(styles.contains(R"(formatCode="0_ ")"));
    // The hyphens may be written escaped or plain; either form is accepted.
    EXPECT_TRUE(styles.contains(R"(formatCode="yyyy\-mm\-dd")") || styles.contains(R"(formatCode="yyyy-mm-dd")"));
    EXPECT_TRUE(styles.contains(R"(name val="黑体")"));
    EXPECT_TRUE(styles.contains(R"(sz val="18")"));
}

TEST(ModelExcelTest, AFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    SampleModel model;
    MapRowSet rows;
    const ExcelDataSet data = ExcelDataSetOf(model, rows);
    TCovExcel excel;
    // The temporary folder exists but the subfolder does not, so the failure comes from writing
    // the file, not from the data.
    excel.FileName = dir.filePath("no-such-folder/out.xlsx");
    excel.DataSet = &data;
    EXPECT_THROW(excel.Export(), ExcelError);
}

// A grid's export: its visible columns under their titles, the rows it shows, numbers as numbers
// with the grid's decimals and dates as dates; no field names, no hidden column.
TEST(GridExcelTest, VisibleColumnsTitlesAndTypedCells)
{
    RowSetModel lines;
    gridtest::fillLines(lines);
    lines.field("SL")->displayFormat = "0.00";
    lines.field("DJ")->displayFormat = "0.000";
    // Three decimals turn 12.5004 into 12.500, and the cell is expected to hold 12.5: the value
    // itself is rounded, not just its display.
    lines.setValue(0, "DJ", 12.5004); // written as the grid shows it
    GridLayout grid;
    grid.setDataSet(&lines);
    // The hidden column comes first on purpose: the exported columns must close up, so the drug
    // name lands in A, the quantity in B, the price in C and the date in D.
    grid.column(grid.addColumn("YPBM", "编码")).visible = false;
    grid.addColumn("YPMC", "药品名称");
    grid.addColumn("SL", "数量");
    // The bar in a grid title becomes a hyphen in the sheet, "进价-单价".
    grid.addColumn("DJ", "进价|单价");
    grid.addColumn("RQ", "日期");
    MapRowSet rows;
    // The predicate chooses the rows to export by row number; leaving out row 1 gives the two rows
    // counted below.
    const ExcelDataSet data = ExcelDataSetOf(grid, rows, [](int row) { return row != 1; });
    ASSERT_EQ(data.fields.size(), 4u);
    EXPECT_EQ(rows.rowCount(), 2);

    QTemporaryDir dir;
    TCovExcel excel;
    excel.FileName = dir.filePath("入库单.xlsx");
    excel.DataSet = &data;
    excel.Title = "入库单";
    excel.Export();
    const QString sheet = entry(excel.FileName, "xl/worksheets/sheet1.xml");
    const QString strings = entry(excel.FileName, "xl/sharedStrings.xml");
    const QString styles = entry(excel.FileName, "xl/styles.xml");
    for (const char *text : {"药品名称", "数量", "进价-单价", "日期", "阿莫西林胶囊", "维生素C片"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // These must be absent: a field name, the hidden column's title, a code from that column and
    // the drug name of the skipped row.
    for (const char *text : {"YPMC", "编码", "Y01", "板蓝根颗粒"})
        EXPECT_FALSE(strings.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="B3"[^>]*><v>2</v>)")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C3"[^>]*><v>12.5</v>)")));
    // Row 4 follows directly on row 3, so the skipped record leaves no blank line.
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="B4"[^>]*><v>10</v>)")));
    // Dates are stored as day serials: 2024-01-01 is 45292, and the 31 days of January and 29 of
    // February bring it to 45352.
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="D3"[^>]*><v>45352</v>)"))); // 2024-03-01
    EXPECT_TRUE(styles.contains(R"(formatCode="0.000")"));
    EXPECT_TRUE(styles.contains(R"(formatCode="0.00")"));
}
