/*
 * Holds the rows of one bill from one table in memory as a Qt table model and turns the changes
 * made to them into SQL. After setTable, either open reads the rows or openEmpty starts without
 * any; each record then carries its values, a changed bit per column, an inserted mark and the key
 * it was read under. User input goes through edit, which respects read-only and runs the hooks,
 * while setValue stores directly. write sends deletes, updates and inserts but leaves the marks
 * alone, so acceptWritten has to follow once the rows are stored.
 */
#include "BillRowSet.h"

#include <algorithm>

#include <stdexcept>

namespace {

// The primary key of a table, in key order.
QStringList primaryKeyOf(Db::Connection &db, const QString &table)
{
    QStringList out;
    // Both queries return the columns in key order, not table order. to_regclass gives null for an
    // unknown table, so the result is then an empty list, which resolveColumns refuses.
    const QString sql =
        db.kind() == Db::Kind::SQLite
            ? QStringLiteral("select name from pragma_table_info(?) where pk>0 order by pk")
            : QStringLiteral("select a.attname from pg_index i join pg_attribute a on a.attrelid=i.indrelid "
                             "and a.attnum=any(i.indkey) where i.indisprimary and i.indrelid=to_regclass(?) "
                             "order by array_position(i.indkey::int2[], a.attnum)");
    db.forEach(sql, {table}, [&out](const Db::Row &r) { out << r.value(0).toString(); });
    return out;
}

// The text the database gives when a change finds its row no longer there.
const QString kRowGone = QStringLiteral("无法为更新定位行。一些值可能已在最后一次读取后已更改。");

// What the database layer binds as NULL (a Qt 6 QVariant of a null text is not null itself).
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return !v.toDate().isValid();
    default: return false;
    }
}

// Two nulls are equal and a null never equals a value. An empty but non-null text is a value, so
// going from null to "" counts as a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) == isNullValue(b);
    return a == b;
}

} // namespace

BillRowSet::BillRowSet(QObject *parent) : QAbstractTableModel(parent) {}

// The names checked here are joined into SQL text, where they cannot be bound as parameters, so
// the checks come before any state changes. Clearing the columns makes the next open resolve them
// again.
void BillRowSet::setTable(const BillTable &table, const QStringList &columns)
{
    Db::checkedIdentifier(table.name);
    Db::checkedIdentifier(table.billColumn);
    if (!table.kindColumn.isEmpty())
        Db::checkedIdentifier(table.kindColumn);
    for (const QString &c : table.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        Db::checkedIdentifier(c.trimmed());
    for (const QString &c : columns)
        Db::checkedIdentifier(c);
    close();
    m_table = table;
    m_declared = columns;
    m_columns.clear();
    m_keys.clear();
    m_index.clear();
}

// Gives the column's position, negative when there is none. A name that is already upper case is
// not looked up twice; "sl" misses first and is then found as "SL".
int BillRowSet::columnOf(const QString &field) const
{
    // Callers name their columns in upper case all but always: no folded copy for them.
    const int found = m_index.find(field);
    if (found >= 0 || field.isUpper())
        return found;
    return m_index.find(field.toUpper());
}

// Names are kept in upper case: the server reports its columns folded to lower case, and the
// hooks must see the same names on both kinds.
void BillRowSet::addColumn(const QString &name)
{
    // A name already present is skipped, so a key or bill column that is also declared is selected
    // once. The position stored here is also the index into each record's values.
    if (columnOf(name) >= 0)
        return;
    m_index.insert(name.toUpper(), int(m_columns.size()));
    m_columns << name.toUpper();
}

// Runs once per setTable: a filled column list marks the work as done. Without declared columns it
// takes all of the table's, and without declared keys the primary key.
void BillRowSet::resolveColumns(Db::Connection &db)
{
    if (!m_columns.isEmpty())
        return;
    QStringList names = m_declared;
    // A table's columns and key change only with the account set's definition: read once a
    // session, not at every bill a new window opens.
    if (names.isEmpty()) {
        names = db.kept(QStringLiteral("bill table columns|") + m_table.name, [&] { return QVariant(db.columns(m_table.name)); })
                    .toStringList();
        if (names.isEmpty())
            throw Db::Error(QStringLiteral("对象名 '%1' 无效。").arg(m_table.name));
        for (const QString &c : names)
            Db::checkedIdentifier(c);
    }
    for (const QString &c : names)
        addColumn(c);
    QStringList keys = m_table.keyColumns;
    if (keys.isEmpty()) {
        keys = db.kept(QStringLiteral("bill table key|") + m_table.name, [&] { return QVariant(primaryKeyOf(db, m_table.name)); })
                   .toStringList();
        if (keys.isEmpty())
            throw Db::Error(QStringLiteral("表 '%1' 没有主键。").arg(m_table.name));
    }
    // Declared key columns are checked here, as setTable does not look at them. They join the
    // column set even when not declared there, because keyOf reads them from each record.
    for (const QString &c : keys) {
        Db::checkedIdentifier(c);
        addColumn(c);
        m_keys << c.toUpper();
    }
    // The bill and kind columns are always part of the set, since write fills them in for inserted
    // rows.
    addColumn(m_table.billColumn);
    if (!m_table.kindColumn.isEmpty())
        addColumn(m_table.kindColumn);
}

void BillRowSet::open(Db::Connection &db, const QString &kind, const QString &number)
{
    resolveColumns(db);
    const Db::Dialect &d = db.dialect();
    QStringList select;
    for (const QString &c : m_columns)
        select << d.ident(c);
    QString sql = QStringLiteral("select ") + select.join(QLatin1Char(',')) + QStringLiteral(" from ") + m_table.name
                  + QStringLiteral(" where ") + d.ident(m_table.billColumn) + QStringLiteral("=?");
    Db::Params params{number};
    if (!m_table.kindColumn.isEmpty()) {
        sql += QStringLiteral(" and ") + d.ident(m_table.kindColumn) + QStringLiteral("=?");
        params << kind;
    }
    // Sort columns outside the column set are dropped silently. If none is left, the key gives the
    // order, so the rows still come back in a stable sequence.
    QStringList order;
    for (const QString &c : m_table.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (hasColumn(c.trimmed()))
            order << d.ident(c.trimmed());
    if (order.isEmpty())
        for (const QString &c : m_keys)
            order << d.ident(c);
    sql += QStringLiteral(" order by ") + order.join(QLatin1Char(','));
    // The read comes before the model reset: if it throws, the rows held so far and the views on
    // them stay as they were.
    std::vector<QVariantList> rows = db.selectValues(sql, params);

    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    for (QVariantList &values : rows) {
        Record rec;
        rec.values = std::move(values);
        rec.changed = QBitArray(m_columns.size());
        // The key is kept as read, apart from the values, so that a later change of a key column
        // still finds the stored row.
        rec.key = keyOf(rec);
        m_rows.push_back(std::move(rec));
    }
    m_current = m_rows.empty() ? -1 : 0;
    m_open = true;
    endResetModel();
}

// Needs the database only for the column names. Being open without rows is what lets appendRow
// work for a new bill.
void BillRowSet::openEmpty(Db::Connection &db)
{
    resolveColumns(db);
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_open = true;
    endResetModel();
}

// Makes the columns known before any bill is open, so that views can show them.
void BillRowSet::prepareColumns(Db::Connection &db)
{
    if (!m_columns.isEmpty())
        return;
    beginResetModel();
    try {
        resolveColumns(db);
    } catch (...) {
        // The reset must be ended on failure too, or attached views would stay in the middle of
        // it.
        endResetModel();
        throw;
    }
    endResetModel();
}

void BillRowSet::close()
{
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_open = false;
    endResetModel();
}

void BillRowSet::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // The values are unchanged; the signal makes views update cells whose editability may have
    // changed.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(m_columns.size()) - 1));
}

void BillRowSet::setEditableWhileReadOnly(const QStringList &fields)
{
    m_editableWhileReadOnly.clear();
    for (const QString &f : fields)
        m_editableWhileReadOnly << f.toUpper();
}

bool BillRowSet::isEditable(const QString &field) const
{
    return !m_readOnly || m_editableWhileReadOnly.contains(field.toUpper());
}

// A row out of range is ignored and the current row stays. No signal is sent.
void BillRowSet::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_current = row;
}

QVariant BillRowSet::value(int row, const QString &field) const
{
    const int c = columnOf(field);
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    return m_rows[size_t(row)].values[c];
}

// Checks neither read-only nor the hooks, so code can fill fields the user may not edit. An
// unknown field or row is ignored.
void BillRowSet::setValue(int row, const QString &field, const QVariant &v)
{
    const int c = columnOf(field);
    if (row < 0 || row >= rowCount() || c < 0)
        return;
    Record &rec = m_rows[size_t(row)];
    // An equal value leaves the field unmarked, so no update is written for it. A mark once set
    // stays, though: 5 changed to 6 and back to 5 is still written.
    if (sameValue(rec.values[c], v))
        return;
    rec.values[c] = v;
    // Inserted rows need no marks, because write sends all their non-null fields.
    if (!rec.inserted)
        rec.changed.setBit(c);
    const QModelIndex i = index(row, c);
    emit dataChanged(i, i);
}

// Returns the new row's position, or -1 when read-only or closed. The hook runs after
// endInsertRows, when views already know the row and it is current, so it can fill in values.
int BillRowSet::appendRow()
{
    if (m_readOnly || !m_open)
        return -1;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    Record rec;
    rec.values.resize(m_columns.size());
    rec.changed = QBitArray(m_columns.size());
    rec.inserted = true;
    m_rows.push_back(std::move(rec));
    endInsertRows();
    m_current = row;
    if (appended)
        appended(row);
    return row;
}

// Sorts positions first and moves the records afterwards, since the comparison reads them by their
// old position. Marks and keys travel with the records, so what write sends is the same set of
// changes. With values 3, null, 1 and row 0 current, ascending gives the order 1, 2, 0 and the
// current row becomes 2.
void BillRowSet::sortBy(const QString &field, bool descending)
{
    const int c = columnOf(field);
    if (c < 0 || m_rows.size() < 2)
        return;
    const bool current = m_current >= 0 && m_current < rowCount();
    std::vector<size_t> order(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto less = [this, c](size_t a, size_t b) {
        const QVariant &x = m_rows[a].values[c], &y = m_rows[b].values[c];
        // Nulls count as smallest: first when ascending, last when descending.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    };
    // Descending swaps the arguments rather than reversing the result, so rows with equal values
    // keep their relative order in both directions.
    std::stable_sort(order.begin(), order.end(), [&less, descending](size_t a, size_t b) { return descending ? less(b, a) : less(a, b); });
    beginResetModel();
    std::vector<Record> sorted;
    sorted.reserve(m_rows.size());
    int newCurrent = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (current && order[i] == size_t(m_current))
            newCurrent = int(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    m_current = newCurrent;
    endResetModel();
}

bool BillRowSet::removeRow(int row)
{
    if (m_readOnly || row < 0 || row >= rowCount())
        return false;
    m_current = row;
    // This hook still sees the row, which is current at this point; the one after the removal gets
    // no row, as it is gone.
    if (removing)
        removing(row);
    beginRemoveRows(QModelIndex(), row, row);
    // Only a stored row leaves a key to delete. A row added and removed before a save leaves no
    // trace.
    if (!m_rows[size_t(row)].inserted)
        m_deleted.push_back(m_rows[size_t(row)].key);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    // After the last of three rows goes, current moves from 2 to 1; after the only row goes, it
    // becomes -1. Otherwise the following row moves up and becomes current.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    if (removed)
        removed();
    return true;
}

// The path of user input: read-only check, the accepting hook, the store, then the edited hook.
// The row becomes current even when the accepting hook refuses.
bool BillRowSet::edit(int row, const QString &field, const QVariant &v)
{
    if (!isEditable(field) || row < 0 || row >= rowCount() || columnOf(field) < 0)
        return false;
    m_current = row;
    QVariant value = v;
    if (accepting && !accepting(row, m_columns[columnOf(field)], value))
        return false;
    if (row >= rowCount() || columnOf(field) < 0)
        return false; // the hook removed the row
    setValue(row, field, value);
    // Runs even when the value was equal and setValue changed nothing.
    if (edited)
        edited(row, m_columns[columnOf(field)]);
    return true;
}

// An appended row counts as pending even while it is still empty.
bool BillRowSet::hasPendingChanges() const
{
    if (!m_deleted.empty())
        return true;
    for (const Record &r : m_rows)
        if (r.inserted || r.changed.count(true) > 0)
            return true;
    return false;
}

bool BillRowSet::isInserted(int row) const { return row >= 0 && row < rowCount() && m_rows[size_t(row)].inserted; }

// Empty for an inserted row, which carries no marks; isInserted tells that case apart.
QStringList BillRowSet::changedFields(int row) const
{
    QStringList out;
    if (row < 0 || row >= rowCount())
        return out;
    const Record &r = m_rows[size_t(row)];
    for (int c = 0; c < m_columns.size(); ++c)
        if (r.changed.testBit(c))
            out << m_columns[c];
    return out;
}

// For fields that another statement has already stored: the next write leaves them out. Inserted
// rows are skipped, as they still have to be written whole.
void BillRowSet::markStored(int row, const QStringList &fields)
{
    if (row < 0 || row >= rowCount())
        return;
    Record &r = m_rows[size_t(row)];
    if (r.inserted)
        return;
    for (const QString &field : fields)
        if (const int c = columnOf(field); c >= 0)
            r.changed.clearBit(c);
}

// The values follow the order of m_keys, the same order in which keyCondition places its
// parameters.
QVector<QVariant> BillRowSet::keyOf(const Record &r) const
{
    QVector<QVariant> key;
    for (const QString &c : m_keys)
        key << r.values[columnOf(c)];
    return key;
}

QString BillRowSet::keyCondition(const Db::Dialect &d) const
{
    QStringList parts;
    for (const QString &c : m_keys)
        parts << d.ident(c) + QStringLiteral("=?");
    return parts.join(QStringLiteral(" and "));
}

// Changes nothing in memory, so after a rollback the same changes can be written again.
void BillRowSet::write(Db::Connection &db, const QString &kind, const QString &number) const
{
    if (!m_open)
        return;
    const Db::Dialect &d = db.dialect();
    const QString where = QStringLiteral(" where ") + keyCondition(d);

    // Deletes first, so that a row removed and one added under the same key do not collide.
    // Deletes and inserts answer nothing the save reads: on the server they go with the next
    // statement that answers, or the commit.
    for (const QVector<QVariant> &key : m_deleted)
        db.execDeferred(QStringLiteral("delete from ") + m_table.name + where, key);

    for (const Record &r : m_rows) {
        if (r.inserted || r.changed.count(true) == 0)
            continue;
        QStringList sets;
        Db::Params params;
        for (int c = 0; c < m_columns.size(); ++c)
            if (r.changed.testBit(c)) {
                // A changed field is written even when null, so that clearing it reaches the
                // database.
                sets << d.ident(m_columns[c]) + QStringLiteral("=?");
                params << r.values[c];
            }
        // The key as read goes last, matching the where clause, so a changed key column is set to
        // its new value on the row found by the old one.
        params << r.key;
        // Run at once rather than deferred, because the count is needed: zero rows means the
        // stored row has gone, and the exception stops the save.
        if (db.exec(QStringLiteral("update ") + m_table.name + QStringLiteral(" set ") + sets.join(QLatin1Char(','))
                        + where,
                    params)
            != 1)
            throw Db::Error(kRowGone);
    }

    // A run of inserted rows with the same fields is one insert of many rows, as long as its
    // values stay within the least number the file kind binds in one statement.
    constexpr qsizetype kMostValues = 999;
    const int billCol = columnOf(m_table.billColumn);
    const int kindCol = m_table.kindColumn.isEmpty() ? -1 : columnOf(m_table.kindColumn);
    QStringList runNames;
    Db::Params runParams;
    int runRows = 0;
    const auto flush = [&] {
        if (runRows == 0)
            return;
        // One group of parameters per row: three fields and two rows give (?,?,?),(?,?,?).
        QString row = QStringLiteral("(?");
        for (qsizetype c = 1; c < runNames.size(); ++c)
            row += QStringLiteral(",?");
        row += QLatin1Char(')');
        QString sql = QStringLiteral("insert into ") + m_table.name + QStringLiteral("(") + runNames.join(QLatin1Char(','))
                      + QStringLiteral(") values") + row;
        for (int r = 1; r < runRows; ++r)
            sql += QLatin1Char(',') + row;
        db.execDeferred(sql, runParams);
        runParams.clear();
        runRows = 0;
    };
    for (const Record &r : m_rows) {
        if (!r.inserted)
            continue;
        QStringList names;
        Db::Params params;
        for (int c = 0; c < m_columns.size(); ++c) {
            QVariant v = r.values[c];
            // The number and kind passed in win over what the row holds, since the bill may be
            // saved under another number than the one it was started with.
            if (c == billCol)
                v = number;
            else if (c == kindCol)
                v = kind;
            // Null fields are left out of the insert, so the table's own defaults apply to them.
            if (isNullValue(v))
                continue;
            names << d.ident(m_columns[c]);
            params << v;
        }
        // With 20 fields a row, 49 rows bind 980 values; the fiftieth would make 1000, so it
        // starts a new statement.
        if (runRows > 0 && (names != runNames || runParams.size() + params.size() > kMostValues))
            flush();
        if (runRows == 0)
            runNames = names;
        runParams << params;
        ++runRows;
    }
    // The last run has no following row to trigger its insert.
    flush();
}

// Makes the rows count as stored under the given number. Call it only after write has succeeded,
// since it drops the marks and the deleted keys that a repeated write would need.
void BillRowSet::acceptWritten(const QString &number)
{
    if (!m_open)
        return;
    const int billCol = columnOf(m_table.billColumn);
    for (int row = 0; row < rowCount(); ++row) {
        Record &r = m_rows[size_t(row)];
        if (r.values[billCol].toString() != number) {
            r.values[billCol] = number;
            const QModelIndex i = index(row, billCol);
            emit dataChanged(i, i);
        }
        r.changed.fill(false);
        r.inserted = false;
        // Taken after the bill number is set, because that column may be part of the key; with the
        // old key the next update would find no row.
        r.key = keyOf(r);
    }
    m_deleted.clear();
}

// ---- table model ---------------------------------------------------------------------------

int BillRowSet::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rowCount(); }

int BillRowSet::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant BillRowSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), m_columns.value(index.column()));
}

// Typing in a view takes the same path as edit, hooks included.
bool BillRowSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return edit(index.row(), m_columns.value(index.column()), value);
}

Qt::ItemFlags BillRowSet::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isEditable(m_columns.value(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant BillRowSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Rows can only be added at the end, each through appendRow so that its hook runs.
bool BillRowSet::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row != rowCount() || count < 1 || m_readOnly || !m_open)
        return false;
    for (int i = 0; i < count; ++i)
        appendRow();
    return true;
}

// The whole range is checked first, so a bad range removes nothing.
bool BillRowSet::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || m_readOnly || row < 0 || count < 1 || row + count > rowCount())
        return false;
    // Goes from the bottom up so that the positions still to be removed stay valid: for rows 2 and
    // 3, row 3 goes first.
    for (int i = row + count - 1; i >= row; --i)
        removeRow(i);
    return true;
}
