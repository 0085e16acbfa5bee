#pragma once
// One dataset of a bill: its header, line, settlement, supervision-code or insurance rows, held
// in the client until a save writes every pending insert, change and delete in the save's
// transaction. It is the table model a grid shows, the RowSet the shared routines take and,
// over its current row, the LineRecord the price chain works on.

#include "ColumnIndex.h"
#include "LineRecord.h"
#include "RowSet.h"
#include "Database.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

/// Where a dataset of a bill lives.
struct BillTable {
    QString name;           ///< "XSD_MX", "JG_JGDTB"
    /// The primary key, by which changes and deletes find their row; empty: the table's own
    /// primary key as the database reports it.
    QStringList keyColumns;
    QString billColumn = QStringLiteral("ID"); ///< the column that holds the bill number
    QString kindColumn;     ///< the column that holds the bill kind on shared tables (DJLX)
    /// The columns the rows are read in, such as "NB,XH"; those the table lacks are left out, and
    /// without any the rows come in key order.
    QString orderBy;
};

class BillRowSet : public QAbstractTableModel, public RowSet, public LineRecord {
    Q_OBJECT
public:
    explicit BillRowSet(QObject *parent = nullptr);

    /// The table and the columns read and written; without columns, every column of the table
    /// (read from the database at the first open). The key, bill and kind columns are always
    /// part of the set. Names must be plain identifiers (std::invalid_argument otherwise).
    /// Resolving the columns throws Db::Error for a table that does not exist or has no key.
    void setTable(const BillTable &table, const QStringList &columns = {});
    const BillTable &table() const { return m_table; }
    /// The columns of the set (those of the table once resolved), in upper case: the names the
    /// grid and the field hooks see.
    QStringList columns() const { return m_columns; }
    /// The index of a column, ignoring case; -1 when the set has none.
    int columnOf(const QString &field) const;
    /// The key columns (upper case) once the columns are resolved.
    QStringList keyColumns() const { return m_keys; }
    bool hasColumn(const QString &field) const { return columnOf(field) >= 0; }

    /// Reads the rows of bill `number` (and `kind` where the table has a kind column); every row
    /// clean, the first current. Throws Db::Error.
    void open(Db::Connection &db, const QString &kind, const QString &number);
    /// An open set without rows, for a new bill. Throws Db::Error (resolving the columns).
    void openEmpty(Db::Connection &db);
    /// Resolves the columns before the first open, so that a grid has its fields (and their
    /// formats) while no bill is shown; the rows stay as they are. Throws Db::Error.
    void prepareColumns(Db::Connection &db);
    /// No rows, no pending changes, not open.
    void close();
    bool isOpen() const { return m_open; }

    /// Refuses edits through edit()/setData() and the appending and removing of rows (an
    /// audited bill). Plain setValue stays possible for the frame and the postings.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    /// Fields still edited while the set is read-only (no rows are added or removed).
    void setEditableWhileReadOnly(const QStringList &fields);
    bool isEditable(const QString &field) const;

    // RowSet. A field the set has no column for reads as null and is not stored.
    int rowCount() const override { return int(m_rows.size()); }
    int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override;
    QVariant value(int row, const QString &field) const override;
    void setValue(int row, const QString &field, const QVariant &value) override;
    /// Appends a row and makes it current; -1, nothing appended, while read-only.
    int appendRow() override;
    /// Removes a row (a stored one is deleted by the next save); nothing, false, while read-only.
    bool removeRow(int row) override;
    /// Orders the rows by a field (nulls first, ascending), the current row staying on its
    /// record; nothing is changed or pending because of it. A field the set lacks does nothing.
    void sortBy(const QString &field, bool descending);

    // LineRecord over the current row: plain stores without the field hook.
    QVariant value(const QString &field) const override { return RowSet::value(field); }
    void setValue(const QString &field, const QVariant &value) override { RowSet::setValue(field, value); }

    /// A user's edit of a cell: makes the row current, stores and runs the `edited` hook. False,
    /// nothing stored, while read-only, for a row or field the set does not have, or when the
    /// `accepting` hook refuses the value.
    bool edit(int row, const QString &field, const QVariant &value);

    /// Rows inserted, changed or deleted and not yet written.
    bool hasPendingChanges() const;
    bool isInserted(int row) const;
    /// The fields of a stored row changed since it was read or last written.
    QStringList changedFields(int row) const;
    /// The database already holds these fields of a stored row as they are now (a statement of
    /// the caller's own wrote them inside the transaction): the next write leaves them out.
    void markStored(int row, const QStringList &fields);

    /// Writes every pending delete, change and insert, in that order; inserted rows get `number`
    /// in the bill column and `kind` in the kind column, and write only their non-null fields
    /// (the others take the table's defaults). A change whose row is gone throws Db::Error.
    void write(Db::Connection &db, const QString &kind, const QString &number) const;
    /// After the transaction that wrote the set has committed: the bill column holds `number`
    /// and every row is clean.
    void acceptWritten(const QString &number);

    // Hooks of the bill model.
    /// Before edit() stores a value: false refuses it (nothing stored, `edited` not run); the
    /// hook may change the value to store.
    std::function<bool(int row, const QString &field, QVariant &value)> accepting;
    std::function<void(int row, const QString &field)> edited; ///< after edit() stored a value
    std::function<void(int row)> appended;                     ///< after a row was appended
    std::function<void(int row)> removing;                     ///< before a row is removed (it is current)
    std::function<void()> removed;                             ///< after a row was removed

    // The table model of a grid: one column per field, the cells' edits go through edit().
    int rowCount(const QModelIndex &parent) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// Rows are appended at the end only (a line's number is its position at that moment).
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    struct Record {
        QVector<QVariant> values;
        QVector<QVariant> key; // the key as read, for changes and deletes
        QBitArray changed;
        bool inserted = false;
    };

    void resolveColumns(Db::Connection &db);
    void addColumn(const QString &name);
    QVector<QVariant> keyOf(const Record &r) const;
    QString keyCondition(const Db::Dialect &d) const;

    BillTable m_table;
    QStringList m_declared;
    QStringList m_columns;
    QStringList m_keys;
    ColumnIndex m_index; // upper-case name -> column
    std::vector<Record> m_rows;
    std::vector<QVector<QVariant>> m_deleted; // keys of stored rows removed
    int m_current = -1;
    bool m_open = false;
    bool m_readOnly = false;
    QStringList m_editableWhileReadOnly;
};
