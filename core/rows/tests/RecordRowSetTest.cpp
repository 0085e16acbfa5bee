// The rows of one query as read: fields by name without regard to case, values written over the
// read ones, rows appended and removed.
#include "RecordRowSet.h"

#include "RecordRows.h"

#include <gtest/gtest.h>

namespace {

Db::Row row(const QList<QPair<QString, QVariant>> &columns) { return vmtest::recordRow(columns); }

const QVariant kNullText = QVariant(QMetaType(QMetaType::QString));

} // namespace

TEST(RecordRowSetTest, FieldsAreFoundByNameInAnyCaseAndAnUnknownOneIsNull)
{
    // A query's rows, one column named twice (the later column stands, as in MapRowSet).
    const RecordRowSet set({row({{"ID", "B1"}, {"nb", 1}, {"Ypbm", "Y1"}, {"SL", 1}, {"sl", 2}}),
                            row({{"ID", "B1"}, {"nb", 2}, {"Ypbm", kNullText}, {"SL", 3}, {"sl", 4.5}})});
    ASSERT_EQ(set.rowCount(), 2);
    EXPECT_EQ(set.currentRow(), 0);
    vmtest::expectFields(set, {
        {0, "ID", "B1"}, {0, "NB", 1},  {0, "ypbm", "Y1"}, {0, "SL", 2},   {1, "nB", 2},
        {1, "YPBM", {}}, {1, "sl", 4.5}, {1, "JE", {}},    {-1, "ID", {}}, {2, "ID", {}},
    });
    EXPECT_TRUE(RecordRowSet(Db::Rows{}).isEmpty());
    EXPECT_EQ(RecordRowSet(Db::Rows{}).currentRow(), -1);
}

TEST(RecordRowSetTest, RowsReadByTheCallerAreFoundByTheirColumnsNames)
{
    // As a scan hands them over: values by position, a column named twice, a row read short.
    RecordRowSet set({"ID", "Ypbm", "SL", "sl"},
                     {{QVariant("B1"), QVariant("Y1"), QVariant(1.0), QVariant(2.0)},
                      {QVariant("B1"), kNullText, QVariant(3.0), QVariant(4.5)},
                      {QVariant("B1")}});
    ASSERT_EQ(set.rowCount(), 3);
    EXPECT_EQ(set.currentRow(), 0);
    vmtest::expectFields(set, {
        {0, "id", "B1"}, {0, "YPBM", "Y1"}, {0, "SL", 2}, {1, "ypbm", {}}, {1, "Sl", 4.5},
        {2, "ID", "B1"}, {2, "SL", {}},     {3, "ID", {}}, {0, "JE", {}},
    });
    set.setValue(1, "SL", 9);
    EXPECT_EQ(set.value(1, "sl").toInt(), 9);
    EXPECT_EQ(set.value(0, "sl").toDouble(), 2.0);
    EXPECT_TRUE(RecordRowSet(QStringList{"ID"}, {}).isEmpty());
}

TEST(RecordRowSetTest, WrittenValuesStandOverTheReadOnesAndRowsComeAndGo)
{
    RecordRowSet set({row({{"ID", "B1"}, {"SH", "F"}}), row({{"ID", "B2"}, {"SH", "F"}}),
                      row({{"ID", "B3"}, {"SH", "F"}})});
    set.setValue(0, "sh", "T");
    set.setValue(0, "SHR", "管理员"); // a field the query did not read
    set.setValue(1, "SH", kNullText);
    set.setValue(5, "SH", "T"); // outside the set: nothing
    EXPECT_EQ(set.value(0, "SH").toString(), "T");
    EXPECT_EQ(set.value(0, "shr").toString(), "管理员");
    EXPECT_TRUE(set.value(1, "SH").isNull());
    EXPECT_EQ(set.value(2, "SH").toString(), "F");
    EXPECT_TRUE(set.value(2, "SHR").isNull());

    set.setCurrentRow(2);
    set.removeRow(0); // the current row stays on its record
    EXPECT_EQ(set.currentRow(), 1);
    EXPECT_EQ(set.text("ID"), "B3");
    EXPECT_EQ(set.value(0, "ID").toString(), "B2");

    EXPECT_EQ(set.appendRow(), 2);
    EXPECT_EQ(set.currentRow(), 2);
    EXPECT_TRUE(set.value(2, "ID").isNull());
    set.setValue("ID", "B9");
    EXPECT_EQ(set.value(2, "id").toString(), "B9");

    set.removeRow(2);
    set.removeRow(1);
    set.removeRow(0);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.currentRow(), -1);
}
