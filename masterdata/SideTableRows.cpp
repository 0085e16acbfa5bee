/*
 * Takes a table's field list from its description, numbers each loaded row with a hidden id and
 * keeps a snapshot of its values under that id. Comparing rows with snapshots tells which are new
 * or changed, while removed rows leave their snapshot in a separate list. The calls run in the
 * order open, edits, write, the caller's commit, accept. As write alters none of this state, the
 * batch stays pending until accept takes new snapshots.
 */
#include "SideTableRows.h"

#include "DataModule.h"
#include "TableColumns.h"

namespace {

// Kept out of m_columns, so it is neither compared nor written to the table.
const QString kIdField = QStringLiteral("ROW_ID_");

} // namespace

SideTableRows::SideTableRows(const QString &table, const QStringList &keyColumns) : m_table(table), m_keys(keyColumns)
{
    // The order by XH fixes the order of the fields and of m_columns, and with it the positions
    // inside every snapshot.
    const Db::Rows described = FormDM->MainConnection.select(
        QStringLiteral("select MC,LX,KD,XSW,SM from GG_TB_MX where upper(TableName)=? order by XH"), {table.toUpper()});
    for (const Db::Row &d : described) {
        DataField f;
        f.name = d.text(QStringLiteral("MC")).toUpper();
        f.label = d.text(QStringLiteral("SM"));
        f.kind = TableColumns::KindOfType(d.text(QStringLiteral("LX")));
        if (f.kind == FieldKind::Text)
            f.size = d.value(QStringLiteral("KD")).toInt();
        // For a decimal field, size holds the decimals and precision the total digits: KD 18 with
        // XSW 4 gives precision 18 and size 4.
        if (f.kind == FieldKind::Bcd) {
            f.size = d.value(QStringLiteral("XSW")).toInt();
            f.precision = d.value(QStringLiteral("KD")).toInt();
        }
        m_rows.addField(f);
        m_columns.push_back(f.name);
    }
    DataField id;
    id.name = kIdField;
    id.kind = FieldKind::Integer;
    id.visible = false;
    id.calculated = true;
    m_rows.addField(id);
}

void SideTableRows::open(Db::Connection &connection, const QString &sql, const Db::Params &params)
{
    m_rows.load(connection.select(sql, params));
    m_original.clear();
    m_removed.clear();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        // Ids start at 1 and go on counting over later loads, which leaves 0 free to mean a row
        // without an id.
        const qint64 id = m_nextId++;
        m_rows.setValue(r, kIdField, id);
        std::vector<QVariant> values;
        for (const QString &c : m_columns)
            values.push_back(m_rows.value(r, c));
        // Values stand in the order of m_columns; changed and write address them by that position.
        m_original.emplace(id, std::move(values));
    }
    m_rows.setCurrentRow(m_rows.rowCount() > 0 ? 0 : -1);
}

int SideTableRows::append()
{
    if (!m_rows.isOpen())
        m_rows.open();
    const int row = m_rows.appendRow();
    m_rows.setCurrentRow(row);
    return row;
}

void SideTableRows::remove(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // A row appended since the last open or accept has no snapshot, so removing it leaves nothing
    // to delete in the table.
    const auto it = m_original.find(idOf(row));
    if (it != m_original.end()) {
        m_removed.push_back(it->second);
        m_original.erase(it);
    }
    m_rows.removeRow(row);
}

void SideTableRows::removeAll()
{
    // Taking the last row each time avoids shifting the ones still to be removed.
    while (m_rows.rowCount() > 0)
        remove(m_rows.rowCount() - 1);
}

qint64 SideTableRows::idOf(int row) const
{
    const QVariant v = m_rows.value(row, kIdField);
    return v.isNull() ? 0 : v.toLongLong();
}

bool SideTableRows::changed(int row) const
{
    const auto it = m_original.find(idOf(row));
    // No snapshot means a new row, which counts as changed even while it is empty.
    if (it == m_original.end())
        return true;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (!TableColumns::SameValue(it->second[c], m_rows.value(row, m_columns[c])))
            return true;
    return false;
}

bool SideTableRows::hasPendingChanges() const
{
    if (!m_removed.empty())
        return true;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (changed(r))
            return true;
    return false;
}

void SideTableRows::write(Db::Connection &connection) const
{
    const QString table = FormDM->dialect().checkedIdent(m_table);
    QString keyWhere;
    // Positions are collected in the order of m_keys, because the parameters must line up with the
    // placeholders in keyWhere. Each key column therefore has to occur once in m_columns.
    std::vector<size_t> keyIndex;
    for (const QString &k : m_keys) {
        keyWhere += (keyWhere.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + FormDM->dialect().checkedIdent(k) +
                    QStringLiteral("=?");
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].compare(k, Qt::CaseInsensitive) == 0)
                keyIndex.push_back(c);
    }
    auto deleteOriginal = [&](const std::vector<QVariant> &values) {
        Db::Params p;
        for (const size_t i : keyIndex)
            p << values[i];
        connection.exec(QStringLiteral("delete from ") + table + keyWhere, p);
    };
    // Every old key goes first, so a key taken over by another row of the batch is free again.
    for (const std::vector<QVariant> &gone : m_removed)
        deleteOriginal(gone);
    // Inserts wait until all deletes are done. If two rows swap keys 1 and 2, both old rows go
    // first; inserting the new 2 straight after deleting 1 would meet the stored 2.
    std::vector<int> toInsert;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (!changed(r))
            continue;
        const auto it = m_original.find(idOf(r));
        if (it != m_original.end())
            deleteOriginal(it->second);
        toInsert.push_back(r);
    }
    for (const int r : toInsert) {
        QStringList names, marks;
        Db::Params values;
        for (const QString &c : m_columns) {
            const QVariant v = m_rows.value(r, c);
            // Null columns are left out of the insert, so the database applies the column's
            // default, or null if it has none.
            if (v.isNull())
                continue;
            names << FormDM->dialect().checkedIdent(c);
            marks << QStringLiteral("?");
            values << v;
        }
        connection.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
                            QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                        values);
    }
}

void SideTableRows::accept()
{
    // The old snapshots must go first, since emplace does not replace an entry whose id exists.
    m_removed.clear();
    m_original.clear();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        qint64 id = idOf(r);
        if (id == 0) {
            id = m_nextId++;
            m_rows.setValue(r, kIdField, id);
        }
        std::vector<QVariant> values;
        for (const QString &c : m_columns)
            values.push_back(m_rows.value(r, c));
        m_original.emplace(id, std::move(values));
    }
}

QString SideTableRows::fitted(const QString &field, const QString &text) const
{
    const DataField *f = m_rows.field(field);
    // Text passes unchanged when the field is unknown, is not text or has no width. With size 4,
    // "abcdef" becomes "abcd".
    if (!f || f->kind != FieldKind::Text || f->size <= 0 || text.size() <= f->size)
        return text;
    return text.left(f->size);
}
