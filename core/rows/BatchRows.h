#pragma once
// A batch-update dataset: the rows of one select, edited in memory and written back together
// (in the caller's transaction) when the dialog saves. The dialogs that edit shared tables (hot
// keys, column set-up, print formats, rights) work on it.

#include "Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class BatchRows {
public:
    enum class State { Unchanged, Modified, Deleted };

    /// Runs the select; the rows become the unchanged originals.
    void open(Db::Connection &connection, const QString &sql, const Db::Params &params = {});
    void close();
    bool isOpen() const { return m_open; }

    /// The rows that are not deleted.
    int rowCount() const { return int(m_visible.size()); }
    /// The column names as the select returned them (they come with the rows: none when the
    /// select returned no row).
    QStringList columns() const { return m_columns; }
    /// A column's value (names compared without regard to case); invalid for an unknown column.
    QVariant value(int row, const QString &column) const;
    QString text(int row, const QString &column) const { return value(row, column).toString(); }
    /// Changes a value; an unknown column is ignored. A changed row counts as pending.
    void setValue(int row, const QString &column, const QVariant &value);
    /// Removes a row from view, pending as deleted.
    void removeRow(int row);

    State state(int row) const;
    /// Rows changed or deleted and not yet written.
    int pendingCount() const;

    /// Writes the pending rows into `table` with bound values: deleted rows by their original
    /// keys, then changed rows (the changed columns only) by their original keys.
    /// Throws Db::Error; the rows stay pending until `commitUpdates`.
    void applyUpdates(Db::Connection &connection, const QString &table, const QStringList &keyColumns) const;
    /// After the caller's transaction committed: the current values become the originals.
    void commitUpdates();
    /// Drops every pending change.
    void cancelUpdates();

private:
    struct Record {
        std::vector<QVariant> original;
        std::vector<QVariant> current;
        State state = State::Unchanged;
    };
    int columnIndex(const QString &column) const;
    void rebuildVisible();

    bool m_open = false;
    QStringList m_columns;
    std::vector<Record> m_records;
    std::vector<int> m_visible; // indexes into m_records of the rows not deleted
};

namespace DMForm {

/// True when the rows hold changes not yet written; false for no rows or closed rows. A window
/// first ends the edit of its current cell, so that what is typed counts.
bool HasPendingChanges(const BatchRows *rows);

} // namespace DMForm
