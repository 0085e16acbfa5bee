#pragma once
// A dataset as the shared routines see it: rows of named fields and a current row, the way the
// bill and list forms hand their header, line and code datasets to a routine. The windows'
// datasets (RowSetModel, the model the data grid shows) implement it; MapRowSet keeps plain rows
// in memory (look-up lists, tests).

#include "Database.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <vector>

class RowSet {
public:
    virtual ~RowSet() = default;

    virtual int rowCount() const = 0;
    /// The current row; -1 when the set is empty.
    virtual int currentRow() const = 0;
    /// Makes `row` current; a row outside the set is ignored.
    virtual void setCurrentRow(int row) = 0;
    /// A field of a row; null when the field is null or the set has no such field.
    virtual QVariant value(int row, const QString &field) const = 0;
    virtual void setValue(int row, const QString &field, const QVariant &value) = 0;
    /// Appends an empty row, makes it current and returns its index.
    virtual int appendRow() = 0;
    /// Removes a row; the current row stays on the same record where it can. False when nothing
    /// was removed (a row outside the set, or a set that refuses removals), so that a caller that
    /// walks the rows moves past a row it could not remove.
    virtual bool removeRow(int row) = 0;
    /// Removes the rows from the last one on while the set lets them go; true when it is empty.
    bool removeAllRows();

    bool isEmpty() const { return rowCount() == 0; }
    /// Fields of the current row (null / no effect when the set is empty).
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    void setValue(const QString &field, const QVariant &value);
};

/// Rows kept in memory. Field names are matched without regard to case, as the database's are.
class MapRowSet : public RowSet {
public:
    MapRowSet() = default;
    /// The rows of a query, the first one current.
    static MapRowSet fromRows(const Db::Rows &rows);

    int rowCount() const override { return int(m_rows.size()); }
    int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override;
    using RowSet::setValue;
    using RowSet::value;
    QVariant value(int row, const QString &field) const override;
    void setValue(int row, const QString &field, const QVariant &value) override;
    int appendRow() override;
    bool removeRow(int row) override;

private:
    std::vector<QVariantMap> m_rows; // keys in upper case
    int m_current = -1;
};
