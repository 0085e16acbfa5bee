/*
 * Loads the rows of a select into records that each hold original and current values plus a state,
 * and turns the edits into SQL later. Callers address rows by visible position, which m_visible
 * maps to a record, so it is rebuilt whenever a record is deleted, dropped or restored.
 * applyUpdates only sends statements and leaves the states alone; commitUpdates has to follow once
 * the transaction has committed, or cancelUpdates to go back to the originals.
 */
#include "BatchRows.h"

void BatchRows::open(Db::Connection &connection, const QString &sql, const Db::Params &params)
{
    close();
    // Filled in locals and moved into the members only after the select has ended, so a throwing
    // query leaves the set closed and empty, not half loaded.
    QStringList columns;
    std::vector<Record> records;
    connection.forEach(sql, params, [&](const Db::Row &row) {
        if (columns.isEmpty())
            for (int i = 0; i < row.count(); ++i)
                columns << row.columnName(i);
        Record r;
        for (int i = 0; i < row.count(); ++i)
            r.original.push_back(row.value(i));
        r.current = r.original;
        records.push_back(std::move(r));
    });
    m_columns = columns;
    m_records = std::move(records);
    m_open = true;
    rebuildVisible();
}

void BatchRows::close()
{
    m_open = false;
    m_columns.clear();
    m_records.clear();
    m_visible.clear();
}

int BatchRows::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void BatchRows::rebuildVisible()
{
    // Row numbers shift here: with records 0, 1, 2 and record 1 deleted, m_visible is {0, 2}, and
    // row 1 now means record 2.
    m_visible.clear();
    for (int i = 0; i < int(m_records.size()); ++i)
        if (m_records[i].state != State::Deleted)
            m_visible.push_back(i);
}

QVariant BatchRows::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    return m_records[m_visible[row]].current[c];
}

void BatchRows::setValue(int row, const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return;
    Record &r = m_records[m_visible[row]];
    r.current[c] = value;
    // Setting an equal value also marks the row as Modified, so it counts as pending; applyUpdates
    // later finds no differing column and sends nothing.
    if (r.state == State::Unchanged)
        r.state = State::Modified;
}

void BatchRows::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The record itself stays, because its original keys are needed for the delete and
    // cancelUpdates may bring it back.
    m_records[m_visible[row]].state = State::Deleted;
    rebuildVisible();
}

BatchRows::State BatchRows::state(int row) const
{
    if (row < 0 || row >= rowCount())
        return State::Unchanged;
    return m_records[m_visible[row]].state;
}

int BatchRows::pendingCount() const
{
    int n = 0;
    for (const Record &r : m_records)
        if (r.state != State::Unchanged)
            ++n;
    return n;
}

void BatchRows::applyUpdates(Db::Connection &connection, const QString &table, const QStringList &keyColumns) const
{
    const Db::Dialect &d = connection.dialect();
    std::vector<int> keys;
    for (const QString &k : keyColumns)
        keys.push_back(columnIndex(k));
    auto whereKeys = [&](const Record &r, Db::Params &params) {
        QStringList parts;
        for (int i = 0; i < int(keys.size()); ++i) {
            // Checked only when a pending row is written, so an unknown key column goes unnoticed
            // while nothing has changed.
            if (keys[i] < 0)
                throw Db::Error(QStringLiteral("无键字段") + keyColumns[i]);
            parts << d.ident(keyColumns[i]) + QStringLiteral("=?");
            params << r.original[keys[i]];
        }
        return parts.join(QStringLiteral(" and "));
    };
    // Deletes run first, so that a changed row can take over a key value that a deleted row still
    // holds in the table.
    for (const Record &r : m_records) {
        if (r.state == State::Deleted) {
            Db::Params params;
            const QString where = whereKeys(r, params);
            connection.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + where, params);
        }
    }
    for (const Record &r : m_records) {
        if (r.state == State::Modified) {
            QStringList sets;
            Db::Params params;
            for (int c = 0; c < m_columns.size(); ++c) {
                // The null test beside the comparison catches a change between NULL and a value
                // that compares equal to it.
                if (r.current[c] == r.original[c] && r.current[c].isNull() == r.original[c].isNull())
                    continue;
                sets << d.ident(m_columns[c]) + QStringLiteral("=?");
                params << r.current[c];
            }
            if (sets.isEmpty())
                continue;
            // The key values must be appended after the set values, in the order of the
            // placeholders: "set A=?,B=? where ID=?".
            const QString where = whereKeys(r, params);
            connection.exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(','))
                                + QStringLiteral(" where ") + where,
                            params);
        }
    }
}

void BatchRows::commitUpdates()
{
    std::vector<Record> kept;
    for (Record &r : m_records) {
        if (r.state == State::Deleted)
            continue;
        // The new originals also supply the keys for the next save, so a row whose key was edited
        // is found under its new key.
        r.original = r.current;
        r.state = State::Unchanged;
        kept.push_back(std::move(r));
    }
    m_records = std::move(kept);
    rebuildVisible();
}

void BatchRows::cancelUpdates()
{
    for (Record &r : m_records) {
        r.current = r.original;
        r.state = State::Unchanged;
    }
    rebuildVisible();
}

namespace DMForm {

bool HasPendingChanges(const BatchRows *rows)
{
    return rows && rows->isOpen() && rows->pendingCount() > 0;
}

} // namespace DMForm
