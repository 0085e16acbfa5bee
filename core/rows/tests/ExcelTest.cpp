// Excel workbooks: the export's layout and formats, read back with the import's reader; the
// reader on .xlsx parts written by hand and on an .xls workbook.
#include "TestEnv.h"

#include "CovExcel.h"
#include "ExcelSheet.h"
#include "ExcelTestParts.h"
#include "GridExcel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// VM_TEST_DATA has to be a string literal macro, because it is joined with "/" at compile time
// inside QStringLiteral.
QString dataFile(const char *name) { return QStringLiteral(VM_TEST_DATA "/") + QString::fromUtf8(name); }

// Builds one ready export of two rows and ten fields, nine of them visible, so a test changes just
// what it is about and then calls Export. excel points at dataSet and dataSet points at set, so a
// test that swaps either one must keep its replacement alive until Export has run. The file goes
// into a temporary folder that disappears with the fixture.
class ExcelExportTest : public testing::Test {
protected:
    ExcelExportTest()
    {
        // For DateTime fields the fourth value picks the format: 1 gives day and time, 0 the day
        // alone. The last value is visibility; the hidden cost column sits in the middle, so the
        // columns after it move one to the left in the workbook and SL lands in column C.
        dataSet.fields = {
            {"YPBM", "药品编码", ExcelFieldType::Text},
            {"YPMC", "药品名称", ExcelFieldType::Text},
            {"CBJJ", "成本价", ExcelFieldType::Float, 0, false}, // hidden
            {"SL", "数量", ExcelFieldType::Integer},
            {"DJ", "单价", ExcelFieldType::Float},
            {"RKSJ", "入库时间", ExcelFieldType::DateTime, 1},
            {"XGSJ", "修改日期", ExcelFieldType::DateTime, 0},
            {"YXQZ", "有效期至", ExcelFieldType::Date},
            {"SJ", "时间", ExcelFieldType::Time},
            {"BZ", "", ExcelFieldType::Text}, // no label: the name
        };
        // QVariant members let the two rows hold the same columns in different types: native
        // numbers and dates in the first, text and nulls in the second.
        const struct {
            const char *code, *name;
            QVariant cost, quantity, price, received, changed, expiry, time, note;
        } rows[] = {
            {"YP001", "阿莫西林胶囊", 3.2, 10, 12.5, QDateTime(QDate(2024, 3, 1), QTime(8, 30)),
             QDateTime(QDate(2024, 3, 2), QTime(17, 5, 9)), QDate(2026, 5, 31), QTime(9, 15, 0), "首批"},
            // values as a bill model or SQLite hands them over: numbers and dates as text, nulls
            {"YP002", "维C", QVariant(), "3", "0.75", "2024-03-02 17:05:09", QVariant(), "2025-12-01", "23:59:59", QVariant()},
        };
        for (const auto &r : rows) {
            const int i = set.appendRow();
            set.setValue(i, "YPBM", r.code);
            set.setValue(i, "YPMC", QString::fromUtf8(r.name));
            set.setValue(i, "CBJJ", r.cost);
            set.setValue(i, "SL", r.quantity);
            set.setValue(i, "DJ", r.price);
            set.setValue(i, "RKSJ", r.received);
            set.setValue(i, "XGSJ", r.changed);
            set.setValue(i, "YXQZ", r.expiry);
            set.setValue(i, "SJ", r.time);
            set.setValue(i, "BZ", r.note);
        }
        // Starts on the second row, so a test that finds row 0 current afterwards knows that
        // Export moved the position.
        set.setCurrentRow(1);
        dataSet.rows = &set;
        excel.FileName = dir.path() + "/导出.xlsx";
        excel.DataSet = &dataSet;
        excel.Title = "药品清单";
        excel.TitleFont = {"黑体", 18};
    }

    // Members are destroyed from the bottom up: excel goes before the data set and rows it points
    // at, and the folder goes last.
    QTemporaryDir dir;
    MapRowSet set;
    ExcelDataSet dataSet;
    TCovExcel excel;
};

} // namespace

TEST_F(ExcelExportTest, WorkbookReadsBackWithTitleLabelsAndRows)
{
    excel.Export();
    const ExcelSheet sheet = ExcelSheet::read(excel.FileName);
    EXPECT_EQ(sheet.sheetName(), "Sheet1");
    // Row 1 is the title over the nine visible columns (the reader takes it as the names).
    ASSERT_EQ(sheet.columns().size(), 9);
    EXPECT_EQ(sheet.columns()[0], "药品清单");
    // Two data rows plus the label row; the title row is not counted because the reader has used
    // it up as column names.
    ASSERT_EQ(sheet.rowCount(), 3);
    const QStringList labels{"药品编码", "药品名称", "数量", "单价", "入库时间", "修改日期", "有效期至", "时间", "BZ"};
    for (int c = 0; c < labels.size(); ++c)
        EXPECT_EQ(sheet.value(0, c).toString(), labels[c]) << c;

    // Numbers come back as doubles, whether they went in as the integer 10 or as the text "3".
    // Text dates come back as real dates and times, and nulls as invalid variants. The changed
    // date in the sixth column keeps its time of 17:05:09 although its format shows the day alone.
    const QVariantList expected[] = {
        {"YP001", "阿莫西林胶囊", 10.0, 12.5, QDateTime(QDate(2024, 3, 1), QTime(8, 30)),
         QDateTime(QDate(2024, 3, 2), QTime(17, 5, 9)), QDate(2026, 5, 31), QTime(9, 15), "首批"},
        {"YP002", "维C", 3.0, 0.75, QDateTime(QDate(2024, 3, 2), QTime(17, 5, 9)), QVariant(), QDate(2025, 12, 1),
         QTime(23, 59, 59), QVariant()},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 9; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            // Row 0 of the sheet holds the labels, so data row r is found at r + 1.
            const QVariant got = sheet.value(r + 1, c);
            const QVariant &want = expected[r][c];
            // The type is compared separately because QVariant equality converts between number
            // types: an integer 10 would equal 10.0 and hide a changed cell type.
            EXPECT_EQ(got.typeId(), want.typeId());
            EXPECT_EQ(got, want);
        }
    // The export goes through the rows and ends on the first one, not on the row that was current
    // before.
    EXPECT_EQ(set.currentRow(), 0);
}

TEST_F(ExcelExportTest, FormatsBordersMergedTitleAndWidths)
{
    excel.Export();
    const QHash<QString, exceltest::CellStyle> styles = exceltest::cellStyles(excel.FileName);
    // One format per visible column, A to I. The fifth and sixth are both DateTime fields and
    // differ because of their 1 and 0 in the field list.
    const char *const formats[] = {"@", "@", "0_ ", "0.00", "yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd", "yyyy-mm-dd", "hh:mm:ss", "@"};
    for (int c = 0; c < 9; ++c) {
        const QString column(QChar('A' + c));
        SCOPED_TRACE(column.toStdString());
        // Rows 3 and 4 are the data rows, below title and labels. Row 4 has nulls in F and I, so
        // this also requires empty cells to be written with format and border; a missing cell
        // would yield a default CellStyle and fail.
        for (int row : {3, 4}) {
            const exceltest::CellStyle s = styles.value(column + QString::number(row));
            EXPECT_EQ(s.numberFormat, QString::fromLatin1(formats[c]));
            EXPECT_TRUE(s.border);
        }
        EXPECT_TRUE(styles.value(column + "2").border);
    }
    // The frame starts at the label row; the title above it has no border.
    EXPECT_FALSE(styles.value("A1").border);
    EXPECT_FALSE(styles.contains("J3")); // nothing beyond the visible columns

    const QByteArray sheetXml = exceltest::readPart(excel.FileName, "xl/worksheets/sheet1.xml");
    // The title spans the visible columns: nine of them make A1:I1, while counting the hidden one
    // would give J1.
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"A1:I1\"/>"));
    // The title row carries the title font.
    const QByteArray stylesXml = exceltest::readPart(excel.FileName, "xl/styles.xml");
    EXPECT_TRUE(stylesXml.contains("<sz val=\"18\"/>"));
    EXPECT_TRUE(stylesXml.contains(QString("<name val=\"黑体\"/>").toUtf8()));
    // Columns fit their contents: "阿莫西林胶囊" takes 12 columns, "yyyy-mm-dd hh:mm:ss" 19.
    const QRegularExpression col("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([\\d.]+)\"");
    // Keyed by the 1-based first column of a <col> element, so 2 is the name, 3 the quantity and 5
    // the received time. An element that spans several columns is entered under its first one
    // alone.
    QHash<int, double> widths;
    for (const QRegularExpressionMatch &m : col.globalMatch(QString::fromUtf8(sheetXml)))
        widths.insert(m.captured(1).toInt(), m.captured(2).toDouble());
    // A column without an entry reads as width 0 and fails here.
    EXPECT_GE(widths.value(2), 12);
    EXPECT_GE(widths.value(5), 19);
    // Short numbers must get a narrower column than the names, which rules out one common width
    // for the whole sheet.
    EXPECT_LT(widths.value(3), widths.value(2));
}

TEST_F(ExcelExportTest, WorkbookIsAValidZipArchive)
{
    excel.Export();
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    QProcess p;
    // With -t unzip unpacks the entries in memory and compares their checksums, which tests the
    // archive without the project's own reader.
    p.start(unzip, {"-t", excel.FileName});
    // Also false when the process could not start, so the exit code below belongs to a finished
    // run.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

TEST_F(ExcelExportTest, EmptyDataSetHasTitleAndBorderedLabelsOnly)
{
    // dataSet stores just the address, so this empty set has to live until Export is done.
    MapRowSet none;
    dataSet.rows = &none;
    excel.Export();
    const QHash<QString, exceltest::CellStyle> styles = exceltest::cellStyles(excel.FileName);
    for (auto it = styles.cbegin(); it != styles.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(it.key().endsWith("1") || it.key().endsWith("2"));
        // Row 1 is the title without a border and row 2 the labels with one; no other row may
        // exist.
        EXPECT_EQ(it->border, it.key().endsWith("2"));
    }
    // I2 is the ninth label. Without this check an empty style table would pass the loop above
    // untested.
    EXPECT_TRUE(styles.contains("I2"));
    const ExcelSheet sheet = ExcelSheet::read(excel.FileName);
    // The one row left is the label row, since the title serves as the column names.
    EXPECT_EQ(sheet.rowCount(), 1);
}

TEST_F(ExcelExportTest, OneVisibleFieldIsNotMerged)
{
    // Leaves the name as the single visible field, so the title has one column to cover.
    for (ExcelField &f : dataSet.fields)
        f.visible = f.name == "YPMC";
    excel.Export();
    // A merged range needs at least two cells, so over a single column the title has to be written
    // as a plain cell.
    EXPECT_FALSE(exceltest::readPart(excel.FileName, "xl/worksheets/sheet1.xml").contains("mergeCell"));
    const ExcelSheet sheet = ExcelSheet::read(excel.FileName);
    EXPECT_EQ(sheet.columns(), QStringList{"药品清单"});
    // Row 0 is the label, so row 1 is the first data row.
    EXPECT_EQ(sheet.value(1, 0).toString(), "阿莫西林胶囊");
}

TEST_F(ExcelExportTest, WithoutDataSetAnEmptySheet)
{
    // A null data set is accepted: Export still writes a workbook that can be read, with no title
    // and no labels in it.
    excel.DataSet = nullptr;
    excel.Export();
    EXPECT_TRUE(ExcelSheet::read(excel.FileName).columns().isEmpty());
}

TEST_F(ExcelExportTest, UnwritableTargetFailsAndKeepsNothing)
{
    // The parent folder does not exist, so the target cannot be created.
    excel.FileName = dir.path() + "/no-such-folder/x.xlsx";
    try {
        excel.Export();
        FAIL() << "no error";
    } catch (const ExcelError &e) {
        // The message has to name the full path; what follows the bracket is left open because it
        // may depend on the system.
        EXPECT_TRUE(e.message().startsWith("无法写入文件[" + excel.FileName + "]"));
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ExcelExportTest, ExportReplacesAnExistingFile)
{
    QFile old(excel.FileName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These bytes are no workbook, so the read further down succeeds only if the export replaced
    // the contents completely.
    old.write("old contents");
    old.close();
    excel.Export();
    EXPECT_EQ(ExcelSheet::read(excel.FileName).rowCount(), 3);
    // Exactly one file, hidden ones included: nothing temporary stays beside the finished
    // workbook.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ExcelDataSetOf, AWindowsDatasetExportsItsVisibleFieldsByKind)
{
    // Makes a DataField with the properties the conversion depends on. Tag and visibility have
    // defaults, so just the hidden cost and the date with time spell them out.
    const auto field = [](const char *name, const char *label, FieldKind kind, int tag = 0, bool visible = true) {
        DataField f;
        f.name = QString::fromUtf8(name);
        f.label = QString::fromUtf8(label);
        f.kind = kind;
        f.tag = tag;
        f.visible = visible;
        return f;
    };
    RowSetModel lines;
    lines.addField(field("YPMC", "药品名称", FieldKind::Text));
    lines.addField(field("SL", "数量", FieldKind::Integer));
    lines.addField(field("JE", "金额", FieldKind::Bcd));
    lines.addField(field("CBJJ", "成本价", FieldKind::Float, 0, false));
    lines.addField(field("RQ", "日期", FieldKind::DateTime, 1));
    // Neither a label nor a kind with a format of its own: the column is expected to be titled by
    // its name and written as text.
    lines.addField(field("FLAG", "", FieldKind::Other));
    const int r = lines.appendRow();
    lines.setValue(r, "YPMC", "板蓝根颗粒");
    lines.setValue(r, "SL", 2);
    lines.setValue(r, "JE", 16.5);
    lines.setValue(r, "CBJJ", 5.1);
    lines.setValue(r, "RQ", QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    lines.setValue(r, "FLAG", true);

    // set is a separate object that excel refers to by pointer, so it is a named local that
    // outlives the Export call.
    const ExcelDataSet set = ExcelDataSetOf(lines);
    QTemporaryDir dir;
    TCovExcel excel;
    excel.FileName = dir.path() + "/lines.xlsx";
    excel.DataSet = &set;
    excel.Title = "明细";
    excel.Export();

    const ExcelSheet sheet = ExcelSheet::read(excel.FileName);
    // Six fields less the hidden cost leave five columns, A to E.
    ASSERT_EQ(sheet.columns().size(), 5);
    const QVariantList labels{"药品名称", "数量", "金额", "日期", "FLAG"};
    // The integer 2 returns as a double, and the boolean of the Other field as the text "True".
    const QVariantList values{"板蓝根颗粒", 2.0, 16.5, QDateTime(QDate(2024, 6, 1), QTime(10, 0)), "True"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(sheet.value(0, c), labels[c]) << c;
        EXPECT_EQ(sheet.value(1, c), values[c]) << c;
    }
    const QHash<QString, exceltest::CellStyle> styles = exceltest::cellStyles(excel.FileName);
    // Row 3 is the first data row. The hidden cost takes no column, so the date is in D directly
    // after the amount in C.
    EXPECT_EQ(styles.value("B3").numberFormat, "0_ ");
    EXPECT_EQ(styles.value("C3").numberFormat, "0.00");
    EXPECT_EQ(styles.value("D3").numberFormat, "yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(styles.value("E3").numberFormat, "@");
}

// ---- the reader ------------------------------------------------------------------------------

TEST(ExcelSheetRead, XlsWorkbookReadsSheet1WithTypedCells)
{
    const ExcelSheet sheet = ExcelSheet::read(dataFile("import-sample.xls"));
    EXPECT_EQ(sheet.sheetName(), "Sheet1"); // the second sheet, not the first
    EXPECT_EQ(sheet.columns(), (QStringList{"药品编码", "药品名称", "数量", "单价", "有效期至", "入库时间"}));
    ASSERT_EQ(sheet.rowCount(), 3);
    const QVariantList first{"YP001", "阿莫西林胶囊", 10.0, 12.5, QDate(2026, 5, 31),
                             QDateTime(QDate(2024, 3, 1), QTime(8, 30))};
    for (int c = 0; c < first.size(); ++c) {
        // Types are checked as well as values: a date cell must arrive as QDate when it has no
        // time of day and as QDateTime when it has one.
        EXPECT_EQ(sheet.value(0, c).typeId(), first[c].typeId()) << c;
        EXPECT_EQ(sheet.value(0, c), first[c]) << c;
    }
    EXPECT_EQ(sheet.value(2, 1).toString(), "板蓝根颗粒");
    EXPECT_EQ(sheet.value(2, 3), QVariant(8.0));
    // Row 3 is one past the last row; reading there gives an invalid variant and no error.
    EXPECT_FALSE(sheet.value(3, 0).isValid());
    EXPECT_EQ(sheet.columnIndex("单价"), 3);
    EXPECT_EQ(sheet.columnIndex("nosuch"), -1);
}

TEST(ExcelSheetRead, XlsxPartsWrittenByOtherPrograms)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/other.xlsx";
    // Three shared strings, addressed by position from 0. The second is split into two formatted
    // runs that must be joined to "名称", while its phonetic hint "ming" must not be read as text.
    // The third keeps its outer spaces.
    const QByteArray strings =
        "<si><t>编码</t></si>"
        "<si><r><t>名</t></r><r><rPr><b/></rPr><t>称</t></r><rPh sb=\"0\" eb=\"1\"><t>ming</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> 甘草 </t></si>";
    // A cell's s attribute is the position in cellXfs: 1 is a custom date format with quoted
    // literals, 2 the built-in time format 20, and 3 the built-in number format 4.
    const QByteArray styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
                              "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"20\"/>"
                              "<xf numFmtId=\"4\"/></cellXfs>";
    // Row 1 has no C1, so the third column is left without a name. The cells of row 2 carry no
    // references and take their columns from their order, A to G. A2 holds a formula with its
    // stored result X1, and G2 an error value.
    const QByteArray sheetData =
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>日期</t></is></c></row>"
        "<row r=\"2\"><c t=\"str\"><f>A9</f><v>X1</v></c><c t=\"s\"><v>2</v></c><c><v>1234.5</v></c>"
        "<c s=\"1\"><v>45000</v></c><c s=\"2\"><v>0.5</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" s=\"3\"/></row>" // styled but empty: left out
        "<row r=\"6\"><c r=\"C6\" s=\"3\"><v>7</v></c></row>"
        "</sheetData>";
    // workbookParts puts the sheet into worksheets/data.xml under rId7, so the reader has to
    // follow the relationships and cannot rely on the usual part name.
    ASSERT_TRUE(exceltest::writeZip(path, exceltest::workbookParts(sheetData, strings, styles, "数据")));
    const ExcelSheet sheet = ExcelSheet::read(path);
    EXPECT_EQ(sheet.sheetName(), "数据"); // no Sheet1: the first sheet
    // Columns without a heading are named F and their 1-based number. The error value in G2 counts
    // as no content, so there is no F7.
    EXPECT_EQ(sheet.columns(), (QStringList{"编码", "名称", "F3", "日期", "F5", "F6"}));
    // Rows without values are dropped, so row 6 of the sheet follows row 2 directly and has index
    // 1.
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.value(0, 0), QVariant("X1"));
    EXPECT_EQ(sheet.value(0, 1), QVariant(" 甘草 "));
    EXPECT_EQ(sheet.value(0, 2), QVariant(1234.5));
    // Serial 45000 counts days in the 1900 system and is 2023-03-15; the format of style 1 makes
    // it a date instead of a number.
    EXPECT_EQ(sheet.value(0, 3), QVariant(QDate(2023, 3, 15)));
    // A serial below 1 under a time format is a time of day: half a day is 12:00.
    EXPECT_EQ(sheet.value(0, 4), QVariant(QTime(12, 0)));
    EXPECT_EQ(sheet.value(0, 5), QVariant(true));
    // Row 6 has a cell in C alone, so its column A reads as null.
    EXPECT_TRUE(sheet.value(1, 0).isNull());
    EXPECT_EQ(sheet.value(1, 2), QVariant(7.0));
}

TEST(ExcelSheetRead, Dates1904System)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/mac.xlsx";
    // Style 1 uses the built-in date format 14, and date1904 moves the start of the day count, so
    // serial 0 must be the first of January 1904.
    ASSERT_TRUE(exceltest::writeZip(
        path, exceltest::workbookParts("<sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>D</t></is></c></row>"
                                       "<row r=\"2\"><c s=\"1\"><v>0</v></c></row></sheetData>",
                                       {}, "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>", "Sheet1",
                                       "<workbookPr date1904=\"1\"/>")));
    EXPECT_EQ(ExcelSheet::read(path).value(0, 0), QVariant(QDate(1904, 1, 1)));
}

TEST(ExcelSheetRead, FilesThatAreNoWorkbookFail)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"text.xls", "just some text, not a workbook"},
        {"empty.xls", ""},
        {"zip.xlsx", QByteArray()}, // a zip without workbook parts (written below)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + "/" + c.name;
        if (QByteArray(c.name) == "zip.xlsx") {
            // A proper archive that holds no workbook part: opening the zip succeeds, and the
            // failure has to come from the search for the workbook.
            ASSERT_TRUE(exceltest::writeZip(path, {{"hello.txt", "hi"}}));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        // EXPECT_THROW fails on any other exception type too, so errors of the parsing libraries
        // may not get through as they are.
        EXPECT_THROW(ExcelSheet::read(path), ExcelError);
    }
    // A file that does not exist is reported with the same exception type as a damaged one.
    EXPECT_THROW(ExcelSheet::read(dir.path() + "/missing.xls"), ExcelError);
}
