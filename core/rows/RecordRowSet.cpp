#include "RecordRowSet.h"

#include "RowRemoval.h"

RecordRowSet::RecordRowSet(const Db::Rows &rows)
{
    m_rows.reserve(rows.size());
    if (!rows.empty())
        for (int i = 0; i < rows.front().count(); ++i)
            m_columns.insert(rows.front().columnName(i).toUpper(), i);
    for (const Db::Row &r : rows) {
        std::vector<QVariant> values;
        values.reserve(size_t(r.count()));
        for (int i = 0; i < r.count(); ++i)
            values.push_back(r.record().value(i));
        m_rows.push_back({std::move(values), {}});
    }
    m_current = m_rows.empty() ? -1 : 0;
}

RecordRowSet::RecordRowSet(const QStringList &columns, std::vector<std::vector<QVariant>> rows)
{
    for (int i = 0; i < columns.size(); ++i)
        m_columns.insert(columns.at(i).toUpper(), i);
    m_rows.reserve(rows.size());
    for (auto &values : rows)
        m_rows.push_back({std::move(values), {}});
    m_current = m_rows.empty() ? -1 : 0;
}

void RecordRowSet::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_current = row;
}

QVariant RecordRowSet::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Line &line = m_rows[size_t(row)];
    const QString key = field.isUpper() ? field : field.toUpper();
    if (!line.written.empty()) {
        const auto written = line.written.find(key);
        if (written != line.written.end())
            return written->second;
    }
    const int column = m_columns.find(key);
    if (column < 0 || size_t(column) >= line.read.size())
        return {};
    return line.read[size_t(column)];
}

void RecordRowSet::setValue(int row, const QString &field, const QVariant &v)
{
    if (row >= 0 && row < rowCount())
        m_rows[size_t(row)].written.insert_or_assign(field.toUpper(), v);
}

int RecordRowSet::appendRow()
{
    m_rows.push_back({});
    m_current = rowCount() - 1;
    return m_current;
}

bool RecordRowSet::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    m_current = currentAfterRemoval(m_current, row, rowCount());
    return true;
}
