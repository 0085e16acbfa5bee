// The definitions the national query screens stand on: the result columns and parameters of a
// report code from the account set's rows, the code lists, the item codes in brackets, and the
// result set filled from the platform's array or from a TAB-separated file.
#include "NationTestBase.h"

#include "NationReports.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

// Checks how report definitions turn into row sets and how data then fills them. Column and
// parameter rows from the database shape an empty set first, and a file or a JSON array is loaded
// into that set afterwards. The "dic" set, with its value and label columns, serves the loading
// checks and is cleared between loads so that row counts start from zero.
class NationReportsTest : public NationTestBase {};

TEST_P(NationReportsTest, TheColumnsOfAReportComeFromItsUsedRowsInOrder)
{
    // Five rows, three of which count: t4 is not in use and t5 belongs to another module. Sorted
    // by sn the rest come as t2, t1, t3, so the field order differs from the insert order.
    db().exec("insert into GG_ReportColumn(id,modules,report_code,column_name,column_caption,data_type,display_width,is_visible,is_use,sn) values"
              "('t1','nation','T1','a','甲','int',0,1,1,2),('t2','nation','T1','b','乙','decimal',8,0,1,1),"
              "('t3','nation','T1','','丙','datetime',10,1,1,3),('t4','nation','T1','x','停用','',10,1,0,4),('t5','other','T1','y','他','',1,1,1,1)");
    const auto rows = TReportColumnService().Columns("T1");
    ASSERT_TRUE(rows->isOpen());
    ASSERT_EQ(rows->fieldCount(), 3);
    EXPECT_EQ(rows->fieldAt(0).name, "b");
    EXPECT_EQ(rows->fieldAt(0).kind, FieldKind::Bcd);
    EXPECT_FALSE(rows->fieldAt(0).visible);
    EXPECT_EQ(rows->fieldAt(1).displayWidth, 30) << "width 0 shows 30";
    EXPECT_EQ(rows->fieldAt(1).kind, FieldKind::Integer);
    // The position is counted after sorting: t3 is third, hence c3.
    EXPECT_EQ(rows->fieldAt(2).name, "c3") << "an empty name is c and its position";
    EXPECT_EQ(rows->fieldAt(2).displayFormat, "yyyy-MM-dd HH:mm:ss");
    EXPECT_FALSE(TReportColumnService().Columns("none")->isOpen()) << "no rows: no fields, inactive";
    for (const char *code : {"5201", "5202", "5203", "5204", "5205", "5206", "dic"})
        EXPECT_TRUE(TReportColumnService().Columns(code)->isOpen()) << code << " comes with the account set";

    const auto params = TReportParamService().Params("1312");
    ASSERT_GT(params->rowCount(), 0);
    // The key column carries the name of the platform's field for the code, so it stays in the set
    // but is hidden from the user.
    EXPECT_FALSE(params->field("key")->visible);
    EXPECT_EQ(params->value(0, "key").toString(), "hilist_code");
}

TEST_P(NationReportsTest, CodeListsBracketsFilesAndArraysFillTheSets)
{
    // The second argument picks the extra first row: 1 adds "%" for all, 2 adds a prompt to
    // choose, 0 adds none. That is why the plain list is one row shorter.
    const auto all = DicService::CodeList("BM_YLLB", 1);
    ASSERT_GT(all->rowCount(), 1);
    EXPECT_EQ(all->value(0, "BM").toString(), "%");
    EXPECT_EQ(all->value(0, "MC").toString(), "全部");
    const auto choose = DicService::CodeList("BM_YLLB", 2);
    EXPECT_EQ(choose->value(0, "MC").toString(), "请选择");
    EXPECT_EQ(DicService::CodeList("BM_YLLB", 0)->rowCount(), all->rowCount() - 1);
    // The table name becomes part of the statement, so a name with anything more in it has to
    // throw instead of being run.
    EXPECT_THROW(DicService::CodeList("BM_YLLB where 1=1 --", 0), Db::Error);

    EXPECT_EQ(NationReports::CodeInBrackets("【1301】西药中成药目录"), "1301");
    EXPECT_EQ(NationReports::CodeInBrackets("【】"), "");
    EXPECT_EQ(NationReports::CodeInBrackets("1301"), "");

    auto rows = TReportColumnService().Columns("dic");
    QTemporaryDir dir;
    QFile file(dir.filePath("f.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line has three values for two columns, and the third is dropped without shifting
    // the next row.
    file.write("1\t男\textra\r\n2\t女\r\n");
    file.close();
    NationReports::LoadTabFile(file.fileName(), *rows);
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->value(0, "label").toString(), "男") << "values beyond the columns are left out";
    rows->clearRows();

    // One row per line, a blank line included; the break ending the last line starts none.
    const struct {
        // In the second file three breaks stand between the two lines, which makes two blank rows,
        // and the last line counts although no break ends it. The empty file gives no rows.
        const char *content;
        QStringList values;
    } files[] = {
        {"1\t男\r\n\r\n2\t女\r\n", {"1", "", "2"}},
        {"1\t男\n\n\n2\t女", {"1", "", "", "2"}},
        {"\r\n1\t男\r\n", {"", "1"}},
        {"", {}},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.content);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(f.content);
        file.close();
        NationReports::LoadTabFile(file.fileName(), *rows);
        QStringList got;
        for (int r = 0; r < rows->rowCount(); ++r)
            got << rows->value(r, "value").toString();
        EXPECT_EQ(got, f.values);
        rows->clearRows();
    }

    // The number 3 and the text "9" both have to land in a text field, so the platform may send
    // either form.
    NationReports::FillFromArray(*rows, QJsonArray{QJsonObject{{"value", 3}, {"label", "未知"}}, QJsonObject{{"value", "9"}}});
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->value(0, "value").toString(), "3");
    EXPECT_TRUE(rows->value(1, "label").toString().isEmpty()) << "a missing key leaves the field empty";
}

VM_INSTANTIATE_DB_TEST(NationReportsTest);
