// The import of sheet rows into a form's dataset: the mapping rows of GG_IMPORT, the sheet
// chosen, the import itself and every message of the dialog.
#include "TestEnv.h"

#include "CovExcel.h"
#include "ImportData.h"

#include <QFile>

using vmtest::DbTest;

namespace {

// VM_TEST_DATA has to expand to a string literal, because it is joined to the file name at compile
// time. Tests below count on the sheet's contents: six headings, then the rows YP001 to YP003, the
// last with a quantity of 120.
const QString kSample = QStringLiteral(VM_TEST_DATA "/import-sample.xls");

// The order matters: the tests address mapping rows by index, so 0 is the code, 1 the name, 2 the
// quantity, 3 the price and 4 the expiry date.
const std::vector<ImportColumn> kGridColumns{
    {"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"SL", "数量"}, {"DJ", "单价"}, {"YXQZ", "有效期"}};

class ImportDataTest : public DbTest {
protected:
    std::unique_ptr<ImportData> open(const QString &key = QStringLiteral("RKD"))
    {
        return std::make_unique<ImportData>(key, kGridColumns, target);
    }
    // Counts in the table itself, so a test can tell what is stored from what the dialog merely
    // holds in rows().
    int storedRows(const QString &key = QStringLiteral("RKD"))
    {
        return env->db().scalar("select count(*) from GG_IMPORT where BBName=?", {key}).toInt();
    }
    /// Maps the grid's fields onto the sample's columns.
    static void mapSample(ImportData &d)
    {
        // Mapping row 3 (DJ) is left out on purpose, so tests can give it a source of their own or
        // see that its field stays unset. The expiry date shows that a heading need not equal the
        // grid's title: 有效期 is fed from 有效期至.
        d.setSource(0, "药品编码");
        d.setSource(1, "药品名称");
        d.setSource(2, "数量");
        d.setSource(4, "有效期至");
    }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // Created anew with the fixture, so a test starts without rows. It is the dataset import()
    // writes to and outlives the dialogs opened in a test body.
    MapRowSet target;
};

} // namespace

TEST_P(ImportDataTest, NewKeyProposesOneUnselectedRowPerGridColumnStoredOnlyOnSave)
{
    auto d = open();
    ASSERT_EQ(d->rows().size(), kGridColumns.size());
    for (size_t i = 0; i < kGridColumns.size(); ++i) {
        // XH counts from 1 while the vector counts from 0: the proposal for YPBM is rows()[0] with
        // XH 1.
        EXPECT_EQ(d->rows()[i].XH, int(i) + 1);
        EXPECT_EQ(d->rows()[i].ZD, kGridColumns[i].fieldName);
        EXPECT_EQ(d->rows()[i].ZDMC, kGridColumns[i].title);
        EXPECT_EQ(d->rows()[i].XZ, "F");
        EXPECT_TRUE(d->rows()[i].BL.isEmpty());
    }
    EXPECT_EQ(storedRows(), 0);

    // Naming a source also ticks the row, which is why the reopened row 1 has XZ "T" below without
    // a call of setSelected.
    d->setSource(1, "名称");
    ASSERT_TRUE(d->saveMapping());
    EXPECT_EQ(prompter().last(), "保存成功！");
    // All five rows are stored, including the four that have no source and are not ticked.
    EXPECT_EQ(storedRows(), 5);

    // Opened again the stored rows come back, whatever the grid's columns are now.
    auto again = std::make_unique<ImportData>("RKD", std::vector<ImportColumn>{{"X", "x"}}, target);
    // Five rows and not one: the column X passed in would be proposed only if nothing were stored
    // under this key.
    ASSERT_EQ(again->rows().size(), 5u);
    EXPECT_EQ(again->rows()[1].BL, "名称");
    EXPECT_EQ(again->rows()[1].XZ, "T");
    EXPECT_EQ(storedRows("XSD"), 0);
}

TEST_P(ImportDataTest, ChoosingAndClearingASourceColumnTicksAndUnticks)
{
    auto d = open();
    d->setSource(2, "数量");
    EXPECT_EQ(d->rows()[2].XZ, "T");
    d->setSource(2, "");
    EXPECT_EQ(d->rows()[2].XZ, "F");
    // No row has a source at this point, yet all get ticked: XZ "T" does not imply that BL is
    // filled.
    d->selectAll(true);
    for (const ImportMappingRow &r : d->rows())
        EXPECT_EQ(r.XZ, "T");
    d->selectAll(false);
    for (const ImportMappingRow &r : d->rows())
        EXPECT_EQ(r.XZ, "F");
}

TEST_P(ImportDataTest, ClearedMappingIsRemovedByTheNextSave)
{
    auto d = open();
    ASSERT_TRUE(d->saveMapping());
    d->clearMapping();
    EXPECT_TRUE(d->rows().empty());
    // Clearing touches the rows in memory; the stored five stay until the save replaces them with
    // the now empty set.
    EXPECT_EQ(storedRows(), 5);
    ASSERT_TRUE(d->saveMapping());
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(open()->rows().size(), kGridColumns.size()); // proposed from the grid again
}

TEST_P(ImportDataTest, ImportAppendsTheSheetRowsByTheMapping)
{
    // A row that is there beforehand shows that the import appends: 1 + 3 gives the 4 rows below,
    // and the first imported one has index 1.
    target.appendRow();
    target.setValue("YPBM", "OLD");
    auto d = open();
    EXPECT_EQ(d->sourceChoices(), QStringList{"空"});
    ASSERT_TRUE(d->openSource(kSample));
    EXPECT_EQ(d->sourceChoices(), (QStringList{"药品编码", "药品名称", "数量", "单价", "有效期至", "入库时间"}));
    mapSample(*d);
    d->setSource(3, "单价");
    d->setSelected(3, false); // chosen, then unticked: not imported
    // The answer is queued before the call because import() asks its question while it runs.
    prompter().answer(PromptButton::Yes);
    EXPECT_EQ(d->import(), 3);

    // The question is the first record, as opening the sheet left none; the result message is the
    // last one.
    const PromptRecord &question = prompter().records().front();
    EXPECT_EQ(question.text, "您确信要导入数据吗?");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_EQ(prompter().last(), "导入成功！");
    ASSERT_EQ(target.rowCount(), 4);
    // Without a row number the current row is read, which after the import is the last one
    // appended.
    EXPECT_EQ(target.text("YPBM"), "YP003");
    EXPECT_EQ(target.value(1, "YPMC"), QVariant("阿莫西林胶囊"));
    // Values arrive typed, the quantity as a number and the expiry as a date, not as the text of
    // the cell.
    EXPECT_EQ(target.value(1, "SL"), QVariant(10.0));
    EXPECT_EQ(target.value(1, "YXQZ"), QVariant(QDate(2026, 5, 31)));
    // The field stays unset rather than 0, although the sheet has a 单价 column and the mapping
    // still names it.
    EXPECT_FALSE(target.value(1, "DJ").isValid());

    // Without browsing again the sheet is at its end: nothing more, and still a success.
    prompter().clear();
    // The records were cleared first, since the first import's identical success message would
    // otherwise satisfy the check of last() below.
    prompter().answer(PromptButton::Yes);
    EXPECT_EQ(d->import(), 0);
    EXPECT_EQ(prompter().last(), "导入成功！");
    EXPECT_EQ(target.rowCount(), 4);

    // Browsing again starts from the first data row.
    ASSERT_TRUE(d->openSource(kSample));
    prompter().answer(PromptButton::Yes);
    EXPECT_EQ(d->import(), 3);
}

TEST_P(ImportDataTest, TwoRowsNamingOneSourceColumnTheLaterWins)
{
    auto d = open();
    ASSERT_TRUE(d->openSource(kSample));
    d->setSource(0, "药品编码");
    d->setSource(1, "药品编码");
    prompter().answer(PromptButton::Yes);
    EXPECT_EQ(d->import(), 3);
    // A sheet column feeds one field: YPBM loses it to the later mapping row and stays unset,
    // while YPMC receives the code YP001.
    EXPECT_FALSE(target.value(0, "YPBM").isValid());
    EXPECT_EQ(target.value(0, "YPMC"), QVariant("YP001"));
}

TEST_P(ImportDataTest, ImportIsRefusedWithItsMessages)
{
    auto d = open();
    // A missing sheet is reported before the question is asked, so no answer is queued here. The
    // two mapping checks further down come after the question and need a Yes to be reached.
    EXPECT_EQ(d->import(), 0);
    EXPECT_EQ(prompter().last(), "请先选择[数据源文件]！");

    ASSERT_TRUE(d->openSource(kSample));
    mapSample(*d);
    prompter().answer(PromptButton::No);
    EXPECT_EQ(d->import(), 0);
    // After a No the question itself is the last record: no message follows it.
    EXPECT_EQ(prompter().records().back().kind, PromptKind::Ask);

    // The source names stay in the rows; having nothing ticked is enough for the refusal.
    d->selectAll(false);
    prompter().answer(PromptButton::Yes);
    EXPECT_EQ(d->import(), 0);
    EXPECT_EQ(prompter().last(), "请先设置[数据源文件表栏]，然后再导入！");

    mapSample(*d);
    d->setSource(3, "零售价"); // not a column of the sheet
    prompter().answer(PromptButton::Yes);
    EXPECT_EQ(d->import(), 0);
    EXPECT_EQ(prompter().last(), "当前行的[数据源文件表栏]在[数据源文件]中不存在！");
    // The unknown column is found before a row is appended, so the four valid mappings leave
    // nothing behind.
    EXPECT_EQ(target.rowCount(), 0);
    EXPECT_EQ(prompter().records().back().kind, PromptKind::Warn);
}

TEST_P(ImportDataTest, SourceFilesThatCannotBeRead)
{
    auto d = open();
    EXPECT_FALSE(d->openSource(env->folder() + "/missing.xls"));
    EXPECT_EQ(prompter().last(), "[数据源文件]不存在！");
    EXPECT_FALSE(d->openSource(QString()));
    EXPECT_EQ(prompter().last(), "[数据源文件]不存在！");

    const QString broken = env->folder() + "/broken.xls";
    QFile f(broken);
    // The file has to exist, or openSource would stop at the message for a missing one and not
    // reach the reading.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no workbook");
    f.close();
    EXPECT_FALSE(d->openSource(broken));
    // Only the start and the end are compared, because the reason between them comes from the
    // failed read.
    EXPECT_TRUE(prompter().last().startsWith("打开数据源文件失败！\r\r失败原因："));
    EXPECT_TRUE(prompter().last().endsWith("\r\r解决方法：请先关闭[" + broken + "]，然后再尝试导入!"));
    EXPECT_FALSE(d->hasSheet());

    // A workbook whose sheet is empty has no columns.
    const QString empty = env->folder() + "/empty.xlsx";
    // With neither a data set nor a title the export writes a workbook that can be opened but has
    // nothing on its sheet.
    TCovExcel excel;
    excel.FileName = empty;
    excel.Export();
    EXPECT_FALSE(d->openSource(empty));
    EXPECT_EQ(prompter().last(), "[数据源文件]无数据！");
    EXPECT_FALSE(d->hasSheet());
}

TEST_P(ImportDataTest, ExportedWorkbookImportsBackItsRows)
{
    MapRowSet source;
    for (const auto &[code, quantity] : {std::pair{"A1", 1.0}, std::pair{"B2", 2.5}}) {
        const int r = source.appendRow();
        source.setValue(r, "YPBM", code);
        source.setValue(r, "SL", quantity);
    }
    // The set points to the rows and the exporter to the set, so both must live until Export() has
    // run.
    ExcelDataSet set{{{"YPBM", "药品编码"}, {"SL", "数量", ExcelFieldType::Float}}, &source};
    TCovExcel excel;
    excel.FileName = env->folder() + "/list.xlsx";
    excel.DataSet = &set;
    excel.Title = "清单";
    excel.Export();

    auto d = open();
    ASSERT_TRUE(d->openSource(excel.FileName));
    // Row 1 of an export is its title: it names the first column, and the labels come as data.
    EXPECT_EQ(d->sourceChoices(), (QStringList{"清单", "F2"}));
    d->setSource(0, "清单");
    d->setSource(2, "F2");
    prompter().answer(PromptButton::Yes);
    // The three rows are the label row and the two data rows: index 0 holds the label 药品编码, index
    // 1 A1 and index 2 B2.
    EXPECT_EQ(d->import(), 3);
    EXPECT_EQ(target.value(0, "YPBM"), QVariant("药品编码"));
    EXPECT_EQ(target.value(2, "YPBM"), QVariant("B2"));
    EXPECT_EQ(target.value(2, "SL"), QVariant(2.5));
}

namespace {

// A dataset whose field refuses a value, as a bill's line dataset refuses a wrong type.
class RefusingRowSet : public MapRowSet {
public:
    using MapRowSet::setValue;
    // The using declaration above keeps the base's other setValue overloads visible, which this
    // override would hide.
    void setValue(int row, const QString &field, const QVariant &value) override
    {
        if (field == "SL" && value.toDouble() > 100)
            throw std::runtime_error("数量超出范围");
        MapRowSet::setValue(row, field, value);
    }
};

} // namespace

TEST_P(ImportDataTest, ErrorEndsTheImportKeepingTheRowsBefore)
{
    RefusingRowSet refusing;
    ImportData d("RKD", kGridColumns, refusing);
    ASSERT_TRUE(d.openSource(kSample));
    mapSample(d);
    prompter().answer(PromptButton::Yes);
    EXPECT_EQ(d.import(), 2); // the third row has 120
    EXPECT_EQ(prompter().last(), "导入失败！原因：数量超出范围");
    // The third row was begun before its quantity was refused, yet it is gone: the dataset holds
    // just the complete rows that import() counted.
    ASSERT_EQ(refusing.rowCount(), 2);
    EXPECT_EQ(refusing.value(1, "YPBM"), QVariant("YP002"));
}

VM_INSTANTIATE_DB_TEST(ImportDataTest);
