#include "RowSet.h"

#include "RowRemoval.h"

#include <algorithm>
#include <utility>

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

bool RowSet::removeAllRows()
{
    while (rowCount() > 0)
        if (!removeRow(rowCount() - 1))
            return false;
    return true;
}

MapRowSet MapRowSet::fromRows(const Db::Rows &rows)
{
    MapRowSet set;
    set.m_rows.reserve(rows.size());
    // The columns' keys worked out once, in key order, so that each row's map is appended to at
    // its end instead of searched (a bill's lines are read with every column).
    std::vector<std::pair<QString, int>> keys;
    QStringList names; // as the last row named its columns
    for (const Db::Row &r : rows) {
        bool same = names.size() == r.count();
        for (int i = 0; same && i < r.count(); ++i)
            same = r.columnName(i) == names.at(i);
        if (!same) {
            names.clear();
            for (int i = 0; i < r.count(); ++i)
                names << r.columnName(i);
            keys.clear();
            for (int i = 0; i < r.count(); ++i)
                keys.emplace_back(names.at(i).toUpper(), i);
            // A name read twice keeps its last column, as inserting column by column did.
            std::stable_sort(keys.begin(), keys.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        }
        QVariantMap &map = set.m_rows.emplace_back();
        for (size_t k = 0; k < keys.size(); ++k) {
            if (k + 1 < keys.size() && keys[k + 1].first == keys[k].first)
                continue;
            map.insert(map.cend(), keys[k].first, r.value(keys[k].second));
        }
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
    const QVariantMap &map = m_rows[size_t(row)];
    return field.isUpper() ? map.value(field) : map.value(field.toUpper());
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

bool MapRowSet::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    m_current = currentAfterRemoval(m_current, row, rowCount());
    return true;
}
