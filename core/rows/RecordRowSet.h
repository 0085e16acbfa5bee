#pragma once
// The rows of one query as they were read: each value by its column's position, one table of the
// column names for all rows, instead of a map of every value (MapRowSet). For the postings that
// read a bill's rows once and look up a few fields of each. The values are kept out of the
// records: a record's value copies its field (name and all) at every look-up.

#include "ColumnIndex.h"
#include "RowSet.h"

#include <QHash>
#include <QStringList>

#include <unordered_map>
#include <vector>

class RecordRowSet : public RowSet {
public:
    RecordRowSet() = default;
    /// The rows of one query, all of its columns; the first one current.
    explicit RecordRowSet(const Db::Rows &rows);
    /// Rows read by the caller (a scan through the client library): each row's values in the
    /// order of `columns`; the first one current.
    RecordRowSet(const QStringList &columns, std::vector<std::vector<QVariant>> rows);

    int rowCount() const override { return int(m_rows.size()); }
    int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override;
    using RowSet::setValue;
    using RowSet::value;
    /// Field names are matched without regard to case; a name read twice gives its last column.
    QVariant value(int row, const QString &field) const override;
    void setValue(int row, const QString &field, const QVariant &value) override;
    int appendRow() override;
    bool removeRow(int row) override;

private:
    struct Line {
        std::vector<QVariant> read; ///< by column position
        std::unordered_map<QString, QVariant, NameHash> written; ///< by upper-case name, values set since the read
    };
    std::vector<Line> m_rows;
    ColumnIndex m_columns; ///< upper-case name -> position in the read rows
    int m_current = -1;
};
