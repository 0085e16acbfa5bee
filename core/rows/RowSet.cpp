#include "RowSet.h"

QVariant RowSet::value(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : value(row, field);
}

void RowSet::setValue(const QString &field, const QVariant &v)
{
    const int row = currentRow();
    if (row >= 0)
        setValue(row, field, v);
}

MapRowSet MapRowSet::fromRows(const Db::Rows &rows)
{
    MapRowSet set;
    for (const Db::Row &r : rows) {
        const int row = set.appendRow();
        for (int i = 0; i < r.count(); ++i)
            set.setValue(row, r.columnName(i), r.value(i));
    }
    set.m_current = set.m_rows.empty() ? -1 : 0;
    return set;
}

void MapRowSet::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_current = row;
}

QVariant MapRowSet::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[size_t(row)].value(field.toUpper());
}

void MapRowSet::setValue(int row, const QString &field, const QVariant &v)
{
    if (row >= 0 && row < rowCount())
        m_rows[size_t(row)].insert(field.toUpper(), v);
}

int MapRowSet::appendRow()
{
    m_rows.emplace_back();
    m_current = rowCount() - 1;
    return m_current;
}

void MapRowSet::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
    if (m_current > row || m_current >= rowCount())
        --m_current;
    if (m_rows.empty())
        m_current = -1;
}
