// Rows of a query kept in memory: every column of every row, found without regard to case.
#include "RowSet.h"

#include "RecordRows.h"

#include <gtest/gtest.h>

namespace {

Db::Row row(const QList<QPair<QString, QVariant>> &columns) { return vmtest::recordRow(columns); }

} // namespace

TEST(MapRowSetTest, RowsOfChangingShapesKeepEachRowsOwnColumns)
{
    // Rows as a query gives them, then one named otherwise with as many columns, one shorter,
    // and one naming a column twice (the later column stands).
    const Db::Rows rows{
        row({{"ID", "B1"}, {"nb", 1}, {"Ypbm", "Y1"}}),
        row({{"ID", "B1"}, {"nb", 2}, {"Ypbm", QVariant(QMetaType(QMetaType::QString))}}),
        row({{"ID", "B2"}, {"SL", 5.5}, {"YPBM", "Y3"}}),
        row({{"ZT", 0}}),
        row({{"SL", 1}, {"sl", 2}, {"ID", "B4"}}),
    };
    const MapRowSet set = MapRowSet::fromRows(rows);
    ASSERT_EQ(set.rowCount(), 5);
    EXPECT_EQ(set.currentRow(), 0);

    vmtest::expectFields(set, {
        {0, "ID", "B1"}, {0, "NB", 1},   {0, "ypbm", "Y1"}, {0, "SL", {}},  {1, "nb", 2},   {1, "YPBM", {}},
        {2, "sl", 5.5},  {2, "NB", {}},  {2, "YpBm", "Y3"}, {3, "ZT", 0},   {3, "ID", {}},  {4, "SL", 2},
        {4, "id", "B4"}, {-1, "ID", {}}, {5, "ID", {}},
    });
    EXPECT_TRUE(MapRowSet::fromRows({}).isEmpty());
    EXPECT_EQ(MapRowSet::fromRows({}).currentRow(), -1);
}
