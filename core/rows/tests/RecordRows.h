#pragma once
// A result row as the database would hand it over, built from named values, for the row-set tests.

#include "Database.h"

#include <QSqlField>
#include <QSqlRecord>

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

} // namespace vmtest
