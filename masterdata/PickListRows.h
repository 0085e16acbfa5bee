#pragma once
// The dataset of a pick-list: the rows of one page, with the edits an in-list editor caches until
// it saves (inserts, changed fields, deletions) and an optional text colour per row. Each row
// carries its key as read in a hidden field, so the cache survives a client-side sort.

#include "RowSetModel.h"

#include <QColor>

#include <functional>

/// A field of one row as text.
inline QString cellText(const RowSetModel &rows, int row, const QString &field)
{
    return rows.value(row, field).toString();
}

class PickListRows : public RowSetModel {
    Q_OBJECT
public:
    explicit PickListRows(QObject *parent = nullptr);

    /// The key column of the table the rows come from ("BM").
    void setKeyField(const QString &name) { m_keyField = name; }
    QString keyField() const { return m_keyField; }

    /// Declares the fields `names` of `table` with the kinds, sizes and decimals of the account
    /// set's catalogue (GG_TB_MX); a name the catalogue lacks becomes a text field. Only declared
    /// fields are read from a query and written back. Throws Db::Error.
    void declareTableFields(Db::Connection &connection, const QString &table, const QStringList &names);

    /// Replaces the rows with a page just read and forgets every cached edit.
    void reload(const Db::Rows &rows);
    /// Adds a field computed by the list (a tick, a sum): it is never written to the table.
    void addComputedField(const DataField &field);

    /// Inserts, edits or deletions not yet written.
    bool hasPendingChanges() const;
    /// The key as read; null for a row inserted here.
    QVariant originalKey(int row) const;
    bool isInserted(int row) const { return originalKey(row).isNull(); }
    /// A row read from the table with fields edited since.
    bool isChanged(int row) const;
    /// Writes the cached edits into `table` with bound values (deletions by their original keys,
    /// then inserts of the non-null fields, then the changed fields by original key). A change
    /// whose row is gone throws, so a row another user deleted is not reported as saved. Runs in
    /// the caller's transaction; throws Db::Error.
    void applyEdits(Db::Connection &connection, const QString &table) const;
    /// After the caller's commit: the rows as they stand become the rows as read.
    void acceptEdits();
    /// Stores a value without counting it as an edit (defaults shown, ticks).
    void setQuietly(int row, const QString &field, const QVariant &value);

    /// The text colour of a row; an invalid colour keeps the grid's own.
    using RowColour = std::function<QColor(int row)>;
    void setRowColour(RowColour colour) { m_colour = std::move(colour); }

    using RowSet::text;
    QString text(int row, const QString &field) const { return value(row, field).toString(); }

    bool removeRow(int row) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void cellsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void rowsAdded(const QModelIndex &parent, int first, int last);
    bool isWritten(const DataField &field) const;

    QString m_keyField = QStringLiteral("BM");
    QStringList m_deleted;
    RowColour m_colour;
    int m_quiet = 0;
};
