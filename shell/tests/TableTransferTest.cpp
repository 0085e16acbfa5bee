// The table export and import on both kinds: every file kind carried to a fresh account set and
// back, the row-copy rule, the failing row, and the checks and messages of the start button.
#include "TableTransfer.h"

#include "IniFile.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <shapefil.h>

using vmtest::DbTest;
namespace T = TableTransfer;
using T::FileKind;

namespace {

// The length is given because the data holds a zero byte: a constructor that looks for the
// terminator would stop after eight of the eleven bytes. The line breaks inside also test whether
// the text file keeps binary values in one field.
const QByteArray kPicture = QByteArray("\x89PNG\r\n\x1a\n\0\x01\xff", 11);

// Exports and imports of a test meet in one temporary folder. Each test gets a new fixture and so
// an empty folder, which is removed with it; no file of one test can be imported by another.
class TableTransferTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base SetUp gives no environment there is nothing to test against, and db() and
        // prompter() would dereference a null env.
        if (!env)
            return;
        ASSERT_TRUE(folder.isValid());
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // Fills two tables with values that are easily damaged on the way through a file: line breaks,
    // tabs, backslashes, Chinese text, NULLs, large and negative numbers, and bytes.
    void fillSamples()
    {
        const QString bill = "insert into BHD_ZB(ID,RQ,BMBM,BMMC,ZSL,ZJE,ZY,BZ,ZJS) values(?,?,?,?,?,?,?,?,?)";
        const QVariant none;
        db().exec(bill, {"BH2401010001", QDateTime(QDate(2024, 1, 1), QTime(8, 30, 5)), "01", "药品部（一）", 12.5, 1234.56,
                         "中文摘要：阿莫西林", "多行\n备注", 3.1416});
        // The null QVariant is bound as NULL. The row also carries a leap day, the last second of
        // a day, a negative quantity and a zero, which must not come back as NULL.
        db().exec(bill, {"BH2401020002", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), "02", "门店", -3, 0, none, none, none});
        // This row's first field and its ZY begin with #, which must be read back as data and not
        // as a comment line. The backslash and the tab in BZ need escaping in a tab-separated
        // file.
        db().exec(bill, {"#BH240103", none, none, none, 0.01, 99999999.99, "#不是注释", "a\\b\tc", 12345678901234.5});
        const QString report = "insert into GSP_BB(ID,ShortName,FullName,FileData,AddDate) values(?,?,?,?,?)";
        db().exec(report, {1, "GSP01", "首营企业审批表", kPicture, QDateTime(QDate(2023, 12, 31), QTime(0, 0))});
        // Rows 2 and 3 have no picture content, once bound as an empty byte array and once as a
        // null value.
        db().exec(report, {2, "GSP02", none, QByteArray(), none});
        db().exec(report, {3, "GSP03", "无图", none, none});
    }

    /// Every row of a table as text, in key order: numbers compared as numbers, date-times in
    /// their stored form, bytes as hex, NULL as "∅".
    static QStringList dump(Db::Connection &c, const QString &table, const QString &order, const QStringList &skip = {})
    {
        QStringList out;
        // The column types come from the connection being dumped, so two database kinds whose
        // drivers return different value types still give comparable text.
        const std::vector<T::Column> columns = T::TableColumns(c, table);
        for (const Db::Row &r : c.select("select * from " + table + " order by " + order)) {
            QStringList fields;
            for (const T::Column &col : columns) {
                if (skip.contains(col.name))
                    continue;
                const QVariant v = r.value(col.name);
                if (v.isNull())
                    fields << "∅";
                else if (col.type == T::ColumnType::Number || col.type == T::ColumnType::Integer)
                    fields << QString::number(v.toDouble(), 'f', 4);
                else if (col.type == T::ColumnType::DateTime)
                    fields << Db::storedDateTimeText(v);
                else if (col.type == T::ColumnType::Bytes)
                    fields << "x" + v.toByteArray().toHex();
                else
                    fields << "'" + v.toString() + "'";
            }
            out << fields.join('|');
        }
        return out;
    }

    // Writes an import file under the name that ImportTable looks for, replacing an earlier one.
    // The file is closed when the function returns, so its content is complete before the import
    // reads it.
    void writeTsv(const QString &table, const QString &text)
    {
        QFile f(QDir(folder.path()).filePath(table + ".tsv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Returns the whole list with only the named tables ticked; the unticked rows stay in, so
    // Start has to pass over them itself.
    std::vector<T::ListRow> listWith(const QStringList &tables)
    {
        std::vector<T::ListRow> list = T::ReadList(db());
        for (T::ListRow &r : list)
            r.IsExecute = tables.contains(r.TableName);
        return list;
    }

    QTemporaryDir folder;
};

} // namespace

TEST(TableTransferFiles, FileNamesOfAFolderWithOrWithoutItsSeparator)
{
    struct Case {
        QString folder;
        FileKind kind;
        QString expected;
    } cases[] = {
        {"/data/out", FileKind::Table, "/data/out/BM_YP.tsv"},
        {"/data/out/", FileKind::Table, "/data/out/BM_YP.tsv"},
        {"/data/out", FileKind::Excel, "/data/out/BM_YP.xlsx"},
        {"/data/out/", FileKind::Dbf, "/data/out/BM_YP.dbf"},
    };
    // A folder that already ends in a separator must not give a doubled one.
    for (const Case &c : cases)
        EXPECT_EQ(T::FilePath(c.folder, "BM_YP", c.kind), c.expected) << c.folder.toStdString();
}

TEST(TableTransferFiles, AnExcelImportTakesTheOldWorkbookWhenThereIsNoNewOne)
{
    QTemporaryDir dir;
    // The result is an empty string when neither workbook exists.
    EXPECT_EQ(T::ExistingFile(dir.path(), "BM_CK", FileKind::Excel), QString());
    // An empty file is enough, because the lookup depends on the name and not on the content.
    QFile old(dir.filePath("BM_CK.xls"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_EQ(T::ExistingFile(dir.path(), "BM_CK", FileKind::Excel), dir.filePath("BM_CK.xls"));
    QFile now(dir.filePath("BM_CK.xlsx"));
    ASSERT_TRUE(now.open(QIODevice::WriteOnly));
    now.close();
    // With both present, the .xlsx file wins over the .xls file.
    EXPECT_EQ(T::ExistingFile(dir.path(), "BM_CK", FileKind::Excel), dir.filePath("BM_CK.xlsx"));
    EXPECT_EQ(T::ExistingFile(dir.path(), "BM_CK", FileKind::Dbf), QString());
}

TEST(TableTransferFiles, DbaseNamesAreCutToTenBytesAndKeptApart)
{
    // A name is cut to ten bytes, and on a clash its last character gives way to a number.
    // step_commission_upper1 becomes step_commi, the next one step_comm1, and STEP_COMMI clashes
    // as well because case is ignored, so it becomes STEP_COMM2. Three Chinese characters take
    // nine bytes in UTF-8 and a fourth would make twelve, so the cut falls between characters.
    EXPECT_EQ(T::DbfFieldNames({"ID", "step_commission_upper1", "step_commission_upper2", "STEP_COMMI", "医护人员编码", "bargain_pr",
                                "bargain_price"}),
              QStringList({"ID", "step_commi", "step_comm1", "STEP_COMM2", "医护人", "bargain_pr", "bargain_p1"}));
}

TEST_P(TableTransferTest, EveryFileKindCarriesTheRowsToAFreshAccountSet)
{
    fillSamples();
    // Guards the comparisons below: two empty dumps would be equal too.
    ASSERT_EQ(dump(db(), "BHD_ZB", "ID").size(), 3);
    // A fresh set of the same kind, and with a server at hand one of the other kind as well.
    std::vector<Db::Kind> targets{env->kind()};
    if (vmtest::haveServer())
        targets.push_back(env->kind() == Db::Kind::SQLite ? Db::Kind::PostgreSQL : Db::Kind::SQLite);
    for (Db::Kind target : targets) {
        // Declared before the connection and therefore destroyed after it, so the connection is
        // gone before its database is.
        vmtest::TestDatabase fresh(target);
        Db::Connection other;
        other.open(fresh.params());
        for (FileKind kind : {FileKind::Table, FileKind::Excel, FileKind::Dbf}) {
            SCOPED_TRACE(QString("file kind %1 into kind %2").arg(int(kind)).arg(int(target)).toStdString());
            // The imports below append, so rows of the previous file kind would collide with the
            // same keys.
            other.exec("delete from BHD_ZB");
            other.exec("delete from GSP_BB");
            for (const QString table : {"BHD_ZB", "GSP_BB"}) {
                T::ExportTable(db(), table, folder.path(), kind);
                ASSERT_TRUE(QFile::exists(T::FilePath(folder.path(), table, kind)));
                EXPECT_TRUE(T::ImportTable(other, table, folder.path(), kind, false));
            }
            // Dates, numbers and texts must survive every file kind, including the difference
            // between NULL and a value.
            EXPECT_EQ(dump(other, "BHD_ZB", "ID"), dump(db(), "BHD_ZB", "ID"));
            // Only our own file carries bytes; the other kinds leave the column empty.
            if (kind == FileKind::Table) {
                EXPECT_EQ(dump(other, "GSP_BB", "ShortName"), dump(db(), "GSP_BB", "ShortName"));
            } else {
                // FileData is left out on both sides so that the remaining columns can still be
                // compared; the count after it shows that the column is NULL and not filled with
                // damaged bytes.
                EXPECT_EQ(dump(other, "GSP_BB", "ShortName", {"FileData"}), dump(db(), "GSP_BB", "ShortName", {"FileData"}));
                EXPECT_EQ(other.scalar("select count(*) from GSP_BB where FileData is not null").toInt(), 0);
            }
        }
    }
}

TEST_P(TableTransferTest, OurOwnFileKeepsEmptyTextsApartFromNullAndServesAsASeedFile)
{
    // Three look-alikes in one row: an empty text, a NULL, and a text made of a backslash and the
    // letter N.
    db().exec("insert into BM_CK(BM,MC,DZ,DH) values(?,?,?,?)", {"01", "", QVariant(), "\\N"});
    T::ExportTable(db(), "BM_CK", folder.path(), FileKind::Table);
    QFile file(T::FilePath(folder.path(), "BM_CK", FileKind::Table));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("BM\tMC\t")) << text.toStdString();
    // An empty text is written as nothing between two tabs, so NULL needs a form of its own.
    EXPECT_TRUE(text.contains("01\t\t")) << text.toStdString();
    // The backslash is doubled in the file, so the text \N cannot be taken for an escape sequence
    // when it is read.
    EXPECT_TRUE(text.contains("\\\\N")) << text.toStdString();

    // The import appends, and the row still in the table would make key 01 a duplicate.
    db().exec("delete from BM_CK");
    ASSERT_TRUE(T::ImportTable(db(), "BM_CK", folder.path(), FileKind::Table, false));
    const Db::Row r = db().first("select * from BM_CK");
    EXPECT_EQ(r.value("MC").toString(), "");
    // This is the check that counts, since toString gives an empty string for NULL as well.
    EXPECT_FALSE(r.isNull("MC"));
    EXPECT_TRUE(r.isNull("DZ"));
    EXPECT_EQ(r.text("DH"), "\\N");
}

TEST_P(TableTransferTest, TheRowCopyRuleFillsTheCommonColumns)
{
    // An unknown column is skipped, the table's others stay empty or take their default.
    writeTsv("BM_CK", "mc\tbm\tNoSuchColumn\n总仓\t01\tx\n");
    // The header is in lower case and in another order than the table, so columns are matched by
    // name without regard to case, not by position.
    ASSERT_TRUE(T::ImportTable(db(), "BM_CK", folder.path(), FileKind::Table, false));
    const Db::Row r = db().first("select * from BM_CK");
    EXPECT_EQ(r.text("BM"), "01");
    EXPECT_EQ(r.text("MC"), "总仓");
    EXPECT_TRUE(r.isNull("DZ"));
    // A column missing from the file is left out of the insert, which lets its default T apply; an
    // explicit NULL would not.
    EXPECT_EQ(r.text("QY_FLAG"), "T");
}

TEST_P(TableTransferTest, AppendReplaceAndAFailingRow)
{
    // Key 01 also occurs in the file, and 09 does not: the first makes an append fail, the second
    // shows whether a replace removes old rows.
    db().exec("insert into BM_CK(BM,MC) values('01','旧仓'),('09','别的仓')");
    writeTsv("BM_CK", "BM\tMC\n02\t新仓\n01\t重复\n");
    try {
        T::ImportTable(db(), "BM_CK", folder.path(), FileKind::Table, false);
        ADD_FAILURE() << "a duplicate key must fail";
    } catch (const Db::Error &e) {
        // Rows are counted without the header: the failing line is the third of the file but data
        // row 2.
        EXPECT_TRUE(e.message().startsWith("表[BM_CK]第2行：")) << e.message().toStdString();
    }
    // The table is as it was: the first file row is gone with the transaction.
    EXPECT_EQ(db().scalar("select count(*) from BM_CK").toInt(), 2);

    // A replace deletes the old rows first, so key 01 is no longer a duplicate and 09 disappears.
    ASSERT_TRUE(T::ImportTable(db(), "BM_CK", folder.path(), FileKind::Table, true));
    QStringList rows;
    for (const Db::Row &r : db().select("select BM,MC from BM_CK order by BM"))
        rows << r.text("BM") + "=" + r.text("MC");
    EXPECT_EQ(rows, QStringList({"01=重复", "02=新仓"}));

    // A file of no rows empties the table on a replace.
    writeTsv("BM_CK", "BM\tMC\n");
    ASSERT_TRUE(T::ImportTable(db(), "BM_CK", folder.path(), FileKind::Table, true));
    EXPECT_EQ(db().scalar("select count(*) from BM_CK").toInt(), 0);

    // No file: nothing happens.
    EXPECT_FALSE(T::ImportTable(db(), "BM_CK", folder.path(), FileKind::Dbf, true));
}

TEST_P(TableTransferTest, ADbaseTableWrittenElsewhereIsRead)
{
    // The old files: Chinese code page, date fields, and names cut to ten characters.
    const QByteArray path = QFile::encodeName(T::FilePath(folder.path(), "BHD_ZB", FileKind::Dbf));
    // The header names the code page of the file, and the reader needs it because the text bytes
    // are not UTF-8.
    DBFHandle dbf = DBFCreateEx(path.constData(), "LDID/77");
    ASSERT_NE(dbf, nullptr);
    // DBFAddField returns the index of the new field, or -1 on failure. The order of these calls
    // sets the field numbers 0 to 3 used in the writes below.
    ASSERT_GE(DBFAddField(dbf, "ID", FTString, 16, 0), 0);
    ASSERT_GE(DBFAddField(dbf, "RQ", FTDate, 8, 0), 0);
    ASSERT_GE(DBFAddField(dbf, "BMMC", FTString, 50, 0), 0);
    ASSERT_GE(DBFAddField(dbf, "ZSL", FTDouble, 14, 2), 0);
    // The library stores the bytes as they are given, so the text has to be encoded before it is
    // written.
    const QByteArray name = QTextCodec::codecForName("GB18030")->fromUnicode(QStringLiteral("药品部"));
    DBFWriteStringAttribute(dbf, 0, 0, "BH1");
    // A date field holds eight digits, so 5 March 2024 is written as the number 20240305 and must
    // arrive as midnight of that day.
    DBFWriteIntegerAttribute(dbf, 0, 1, 20240305);
    DBFWriteStringAttribute(dbf, 0, 2, name.constData());
    DBFWriteDoubleAttribute(dbf, 0, 3, 12.5);
    DBFWriteStringAttribute(dbf, 1, 0, "BH2");
    // Empty dBase fields must become NULL, not an empty text, a zero or an invalid date.
    DBFWriteNULLAttribute(dbf, 1, 1);
    DBFWriteNULLAttribute(dbf, 1, 2);
    DBFWriteNULLAttribute(dbf, 1, 3);
    // Closing writes out the last record and the header; the import opens the file by name and
    // would otherwise find it incomplete.
    DBFClose(dbf);

    ASSERT_TRUE(T::ImportTable(db(), "BHD_ZB", folder.path(), FileKind::Dbf, false));
    // Only the four columns of the file and one more remain in the dump. That last one is not in
    // the file, and its F comes from the table's default.
    EXPECT_EQ(dump(db(), "BHD_ZB", "ID", {"BMBM", "JBRMC", "ZJE", "ID_XDD", "ZDR", "SHR", "PZH", "ZY", "BZ", "YY", "JBRBM", "ZJS", "ZSS"}),
              QStringList({"'BH1'|2024-03-05 00:00:00|'药品部'|12.5000|'F'", "'BH2'|∅|∅|∅|'F'"}));
}

TEST_P(TableTransferTest, ValuesThatDoNotFitTheirColumnNameTheirRow)
{
    // In the first and third case a valid row comes before the bad one, so the row number must be
    // right and the valid row must be undone. The third also shows that 1.0 is accepted as an
    // integer while 2.5 is not: the value decides, not the way it is written.
    struct Case {
        QString file, reason;
    } cases[] = {
        {"ID\tRQ\nA1\t2024-01-01\nA2\tsoon\n", "表[BHD_ZB]第2行：字段[RQ]的值[soon]不是日期"},
        {"ID\tZSL\nA1\tmany\n", "表[BHD_ZB]第1行：字段[ZSL]的值[many]不是数值"},
        {"ID\tShortName\n1.0\tA\n2.5\tB\n", "表[GSP_BB]第2行：字段[ID]的值[2.5]不是整数"},
    };
    for (const Case &c : cases) {
        // Takes the table name out of the expected message: it starts after the two characters 表[
        // and ends before the bracket. For BHD_ZB the bracket is at index 8, which leaves a length
        // of 6.
        const QString table = c.reason.mid(2, c.reason.indexOf(']') - 2);
        writeTsv(table, c.file);
        // The count is compared with itself, so the test does not depend on rows that the table
        // already holds.
        const int before = db().scalar("select count(*) from " + table).toInt();
        try {
            T::ImportTable(db(), table, folder.path(), FileKind::Table, false);
            ADD_FAILURE() << c.file.toStdString();
        } catch (const Db::Error &e) {
            EXPECT_EQ(e.message(), c.reason);
        }
        EXPECT_EQ(db().scalar("select count(*) from " + table).toInt(), before);
    }
}

TEST_P(TableTransferTest, OnlyTablesOfTheCatalogueAreTouched)
{
    // A table name cannot be bound as a parameter and becomes part of the statement, so it must be
    // known to the catalogue first. The import throws although no file exists for these names,
    // whereas a known table without a file only returns false.
    for (const QString table : {"BM_CK; drop table BM_CK", "NO_SUCH_TABLE"}) {
        EXPECT_THROW(T::ExportTable(db(), table, folder.path(), FileKind::Table), Db::Error);
        EXPECT_THROW(T::ImportTable(db(), table, folder.path(), FileKind::Table, true), Db::Error);
    }
    // The statement hidden in the first name was not carried out.
    EXPECT_TRUE(db().tableExists("BM_CK"));
}

TEST_P(TableTransferTest, ImportedIdentityNumbersAreNotGivenAgain)
{
    // The file brings its own identity numbers and leaves a gap at 6.
    writeTsv("GSP_CYDW", "ID\tDWMC\n5\t顺丰\n7\t邮政\n");
    ASSERT_TRUE(T::ImportTable(db(), "GSP_CYDW", folder.path(), FileKind::Table, false));
    db().exec("insert into GSP_CYDW(DWMC) values('新单位')");
    // The next number follows the highest imported one, 7. PostgreSQL does not advance a sequence
    // when numbers are inserted explicitly, so the import has to move it on, or later inserts
    // could meet numbers already in use.
    EXPECT_EQ(db().scalar("select ID from GSP_CYDW where DWMC='新单位'").toInt(), 8);
}

TEST_P(TableTransferTest, TheListStartsUnselectedAndTheCategoryBoxesSelect)
{
    // Every stored flag is set first, so an unselected list proves that ReadList does not take
    // over the stored selection.
    db().exec("update GG_TB_ZB set IsExecute='T'");
    std::vector<T::ListRow> list = T::ReadList(db());
    // The checks below would also hold for an empty list.
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const T::ListRow &r) { return r.IsExecute; }));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const T::ListRow &a, const T::ListRow &b) { return a.ID < b.ID; }));
    // The comparison works in both directions: rows of category 9 must be ticked and rows of other
    // categories left alone.
    T::SetCategory(list, "9", true);
    for (const T::ListRow &r : list)
        EXPECT_EQ(r.IsExecute, r.IsType == "9") << r.TableName.toStdString();
    T::SetCategory(list, "9", false);
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const T::ListRow &r) { return r.IsExecute; }));
}

TEST_P(TableTransferTest, TheFolderSetting)
{
    // Without a setting the folder is backup below the program path, with the separators of the
    // platform.
    EXPECT_EQ(T::ReadFolder(env->dm()), QDir::toNativeSeparators(env->dm().programPath("backup")));
    // Written through the same DefaultIni object that env->dm() holds, so the next read sees the
    // new folder at once.
    T::WriteFolder(*env->dm().DefaultIni, "/srv/tables");
    EXPECT_EQ(T::ReadFolder(env->dm()), "/srv/tables");
}

TEST_P(TableTransferTest, StartChecksAsksAndReports)
{
    fillSamples();
    // The list is passed as const and serves all the calls below, so each starts from the same
    // selection.
    const std::vector<T::ListRow> list = listWith({"BHD_ZB"});
    std::vector<int> steps;
    // Records only the position; the second argument is ignored.
    const T::Progress progress = [&steps](int position, int) { steps.push_back(position); };

    // The folder is checked before the question, so a missing one ends the run with a message and
    // nothing to confirm.
    EXPECT_FALSE(T::Start(env->dm(), folder.path() + "/missing", T::Operation::Export, FileKind::Table, list, progress));
    EXPECT_EQ(prompter().last(), "文件存放位置[" + folder.path() + "/missing]不存在。请重新设置！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");

    // No is preselected.
    EXPECT_FALSE(T::Start(env->dm(), folder.path(), T::Operation::Export, FileKind::Table, list, progress));
    // No answer was queued, so the question ends with its default button and the run stops.
    EXPECT_EQ(prompter().last(), "您确信要导出吗?");
    EXPECT_EQ(prompter().lastRecord()->defaultButton, PromptButton::No);
    // The steps are shared by both calls so far: neither the missing folder nor the refusal may
    // report progress.
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(QFile::exists(T::FilePath(folder.path(), "BHD_ZB", FileKind::Table)));

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(T::Start(env->dm(), folder.path() + "/", T::Operation::Export, FileKind::Table, list, progress));
    EXPECT_EQ(prompter().last(), "导出成功！");
    EXPECT_TRUE(QFile::exists(T::FilePath(folder.path(), "BHD_ZB", FileKind::Table)));
    // One step for each row of the list, ticked or not, and a final one that sets the position
    // back to 0.
    EXPECT_EQ(int(steps.size()), int(list.size()) + 1);
    EXPECT_EQ(steps.back(), 0);

    // An append of the same rows fails on the first duplicate and names it.
    prompter().answer(PromptButton::Yes);
    // The file exported above is now the input. Its first row already exists in the table, so the
    // import stops there, and the three rows stay as they were.
    EXPECT_FALSE(T::Start(env->dm(), folder.path(), T::Operation::ImportAppend, FileKind::Table, list, progress));
    EXPECT_TRUE(prompter().last().startsWith("导入失败！原因：表[BHD_ZB]第1行：")) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from BHD_ZB").toInt(), 3);

    prompter().answer(PromptButton::Yes);
    // The same file succeeds as a replace, because the old rows are deleted first, and the count
    // is three again instead of six.
    EXPECT_TRUE(T::Start(env->dm(), folder.path(), T::Operation::ImportReplace, FileKind::Table, list, progress));
    EXPECT_EQ(prompter().texts().mid(prompter().texts().size() - 2), QStringList({"您确信要导入吗?", "导入成功！"}));
    EXPECT_EQ(db().scalar("select count(*) from BHD_ZB").toInt(), 3);
}

TEST_P(TableTransferTest, StartRefusals)
{
    // Called without a progress function, which is optional.
    const std::vector<T::ListRow> list = listWith({"BM_CK"});
    prompter().answer(PromptButton::Yes);
    const bool ran = T::Start(env->dm(), folder.path(), T::Operation::Export, FileKind::Excel, list);
    // Only the export to a workbook depends on the database kind: it is refused on PostgreSQL and
    // runs on SQLite.
    if (env->kind() == Db::Kind::PostgreSQL) {
        EXPECT_FALSE(ran);
        EXPECT_EQ(prompter().last(), "使用SQLServer数据库时，不能导出XLS格式的文件！");
    } else {
        EXPECT_TRUE(ran);
        EXPECT_EQ(prompter().last(), "导出成功！");
    }

    // A reference, so the changes below apply to the session that Start examines.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    // The rights are a text of quoted codes; this one allows the export but not the import.
    s.QX_QT = "'SJOUT'";
    // Drops the earlier messages, so the count of one below proves that the refusal came without a
    // question before it.
    prompter().clear();
    EXPECT_FALSE(T::Start(env->dm(), folder.path(), T::Operation::ImportReplace, FileKind::Table, list));
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有[数据导入权]！")) << prompter().last().toStdString();
    EXPECT_EQ(prompter().texts().size(), 1);
    // The same operator may still export, so the two rights are checked separately for each
    // operation.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(T::Start(env->dm(), folder.path(), T::Operation::Export, FileKind::Dbf, list));
}

VM_INSTANTIATE_DB_TEST(TableTransferTest);
