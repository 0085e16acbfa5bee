#pragma once
// The rows of one table that a small editor keeps in memory and writes back together: fields
// from the table's description in GG_TB_MX (so a grid has its columns before any row is read),
// each row's key as it was read, and a write that deletes the rows gone or changed by their old
// key before it inserts the changed and new rows, so keys may move between rows within a batch.

#include "RowSetModel.h"
#include "Database.h"

#include <QString>
#include <QStringList>

#include <unordered_map>
#include <vector>

class SideTableRows {
public:
    SideTableRows(const QString &table, const QStringList &keyColumns);

    RowSetModel &rows() { return m_rows; }
    const RowSetModel &rows() const { return m_rows; }
    const QString &table() const { return m_table; }

    /// Reads the rows of `sql` (a select of the table's columns); the batch starts empty.
    void open(Db::Connection &connection, const QString &sql, const Db::Params &params = {});
    /// A new row at the end, current.
    int append();
    /// Removes a row into the batch.
    void remove(int row);
    void removeAll();
    /// Inserts, changes or removals not yet written.
    bool hasPendingChanges() const;
    /// Writes the batch inside the caller's transaction. Throws Db::Error.
    void write(Db::Connection &connection) const;
    /// After the caller committed: the rows as they stand are the originals.
    void accept();

    /// `text` cut to the width of the table's text column `field` (copies of longer drug texts).
    QString fitted(const QString &field, const QString &text) const;

private:
    bool changed(int row) const;
    qint64 idOf(int row) const;

    QString m_table;
    QStringList m_keys;
    RowSetModel m_rows;
    std::vector<QString> m_columns; // the table's stored columns, in the fields' order
    std::unordered_map<qint64, std::vector<QVariant>> m_original;
    std::vector<std::vector<QVariant>> m_removed;
    qint64 m_nextId = 1;
};
