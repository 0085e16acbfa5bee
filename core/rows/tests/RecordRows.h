#pragma once
// A result row as the database would hand it over, built from named values, and the look-ups of
// a table of cases, for the row-set tests.

#include "Database.h"
#include "RowSet.h"

#include <QSqlField>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace vmtest {

inline Db::Row recordRow(const QList<QPair<QString, QVariant>> &columns)
{
    QSqlRecord record;
    for (const auto &c : columns) {
        QSqlField field(c.first, c.second.metaType());
        field.setValue(c.second);
        record.append(field);
    }
    return Db::Row(record);
}

/// One look-up of a table of cases: the field of the row, `expected` invalid for a null value.
struct FieldCase {
    int row;
    const char *field;
    QVariant expected;
};

inline void expectFields(const RowSet &set, std::initializer_list<FieldCase> cases)
{
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 %2").arg(c.row).arg(QLatin1String(c.field)).toStdString());
        const QVariant v = set.value(c.row, QString::fromLatin1(c.field));
        if (!c.expected.isValid())
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_EQ(v.toString(), c.expected.toString());
    }
}

} // namespace vmtest
