/*
 * Adds edit tracking to a row model and turns the result into delete, insert and update
 * statements. Two hidden calculated fields hold each row's key as read and the names of its edited
 * fields; the model's own change signals fill them unless m_quiet is above zero. Keys of removed
 * rows wait in m_deleted. applyEdits() writes the pending work but does not clear it, so
 * acceptEdits() has to follow once the write has succeeded, while reload() starts over from fresh
 * rows.
 */
#include "PickListRows.h"

namespace {

// Hidden per-row bookkeeping: the key as read and the names of the fields edited since.
const QString kKeyField = QStringLiteral("ORIGINAL_KEY$");
// Names are stored between bars, as in "|MC|JP|".
const QString kChangedField = QStringLiteral("CHANGED_FIELDS$");

// Without a catalogue row the field keeps its defaults and only gets a name. For numeric columns
// size takes XSW and precision takes KD; for the text-like rest size takes KD itself.
DataField catalogueField(const QString &name, const Db::Row *column)
{
    DataField f;
    f.name = name;
    if (!column)
        return f;
    const QString type = column->text(QStringLiteral("LX")).trimmed().toLower();
    if (type == QLatin1String("numeric")) {
        f.kind = FieldKind::Bcd;
        f.size = column->integer(QStringLiteral("XSW"));
        f.precision = column->integer(QStringLiteral("KD"));
        f.displayFormat = numberFormat(f.size);
    } else if (type == QLatin1String("int") || type == QLatin1String("identity")) {
        f.kind = FieldKind::Integer;
    } else if (type == QLatin1String("datetime")) {
        f.kind = FieldKind::DateTime;
    } else {
        f.size = column->integer(QStringLiteral("KD"));
    }
    return f;
}

// Marked calculated so that isWritten() keeps the bookkeeping out of the SQL and out of the edit
// marks.
DataField hiddenField(const QString &name)
{
    DataField f;
    f.name = name;
    f.visible = false;
    f.calculated = true;
    return f;
}

} // namespace

// Listening to the model's signals records edits whichever way they reach the cells, as long as
// the change is announced.
PickListRows::PickListRows(QObject *parent) : RowSetModel(parent)
{
    setClientDataSet(true);
    addField(hiddenField(kKeyField));
    addField(hiddenField(kChangedField));
    connect(this, &QAbstractItemModel::dataChanged, this, &PickListRows::cellsChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &PickListRows::rowsAdded);
}

void PickListRows::declareTableFields(Db::Connection &connection, const QString &table, const QStringList &names)
{
    const Db::Rows catalogue = connection.select(
        QStringLiteral("select MC,LX,KD,XSW from GG_TB_MX where upper(TableName)=?"), {table.toUpper()});
    for (const QString &name : names) {
        const Db::Row *found = nullptr;
        // Names match without regard to case, and the last match wins. A name the catalogue lacks
        // is still added, as a plain field.
        for (const Db::Row &r : catalogue)
            if (r.text(QStringLiteral("MC")).compare(name, Qt::CaseInsensitive) == 0)
                found = &r;
        addField(catalogueField(name, found));
    }
    fieldsChanged();
}

void PickListRows::addComputedField(const DataField &field)
{
    DataField f = field;
    f.calculated = true;
    addField(f);
}

bool PickListRows::isWritten(const DataField &field) const
{
    return !field.calculated;
}

void PickListRows::reload(const Db::Rows &rows)
{
    // A counter and not a flag, so quiet sections can nest without an inner one switching tracking
    // back on.
    ++m_quiet;
    load(rows);
    for (int r = 0; r < rowCount(); ++r)
        RowSetModel::setValue(r, kKeyField, value(r, m_keyField));
    // Removals not yet saved are forgotten along with the old rows.
    m_deleted.clear();
    --m_quiet;
}

// The value changes without an edit mark, so on an existing row the next update leaves it out. On
// an inserted row it is still written if its field is a written one, because inserts take the
// non-null values and ignore the marks.
void PickListRows::setQuietly(int row, const QString &field, const QVariant &v)
{
    ++m_quiet;
    RowSetModel::setValue(row, field, v);
    --m_quiet;
}

void PickListRows::cellsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_quiet > 0 || !topLeft.isValid())
        return;
    // Storing the marks changes a cell too, and without this the signal could lead straight back
    // here.
    ++m_quiet;
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        QString changed = value(r, kChangedField).toString();
        for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
            const DataField &f = fieldAt(c);
            // The bars on both sides keep MC from being found inside CKMC. Editing MC and then JP
            // builds "|MC|" and then "|MC|JP|"; a second edit of MC adds nothing.
            const QString mark = QLatin1Char('|') + f.name + QLatin1Char('|');
            if (isWritten(f) && !changed.contains(mark, Qt::CaseInsensitive))
                changed += changed.isEmpty() ? mark : f.name + QLatin1Char('|');
        }
        RowSetModel::setValue(r, kChangedField, changed);
    }
    --m_quiet;
}

void PickListRows::rowsAdded(const QModelIndex &, int first, int last)
{
    // A new row has no key as read; its key field stays null until the save accepts it.
    ++m_quiet;
    for (int r = first; r <= last; ++r) {
        RowSetModel::setValue(r, kKeyField, QVariant());
        RowSetModel::setValue(r, kChangedField, QString());
    }
    --m_quiet;
}

bool PickListRows::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // The key has to be read before the row goes. A null key means the row was never stored, so
    // there is nothing to delete from the table.
    const QVariant key = originalKey(row);
    if (!key.isNull())
        m_deleted << key.toString();
    return RowSetModel::removeRow(row);
}

QVariant PickListRows::originalKey(int row) const
{
    return value(row, kKeyField);
}

// Inserted rows do not count as changed here, though hasPendingChanges() does report them.
bool PickListRows::isChanged(int row) const
{
    return !isInserted(row) && !value(row, kChangedField).toString().isEmpty();
}

bool PickListRows::hasPendingChanges() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (int r = 0; r < rowCount(); ++r)
        if (isInserted(r) || !value(r, kChangedField).toString().isEmpty())
            return true;
    return false;
}

// Runs several statements and may throw between them, so the caller has to wrap it in a
// transaction. Nothing is cleared here, which leaves the edits available for another try after a
// rollback.
void PickListRows::applyEdits(Db::Connection &connection, const QString &table) const
{
    const Db::Dialect &d = connection.dialect();
    const QString keyColumn = d.ident(m_keyField);
    // Deletes go first, so a code freed by a removed row can be used again by an insert or update
    // in the same batch. The number of rows hit is not checked: a row already gone is no error.
    for (const QString &key : m_deleted)
        connection.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + keyColumn
                            + QStringLiteral("=?"),
                        {key});
    for (int r = 0; r < rowCount(); ++r) {
        if (isInserted(r)) {
            QStringList columns, marks;
            Db::Params params;
            for (int f = 0; f < fieldCount(); ++f) {
                const DataField &field = fieldAt(f);
                const QVariant v = value(r, field.name);
                // Null values are left out of the insert, which lets the column defaults of the
                // table apply.
                if (!isWritten(field) || v.isNull())
                    continue;
                columns << d.ident(field.name);
                marks << QStringLiteral("?");
                params << v;
            }
            connection.exec(QStringLiteral("insert into %1(%2) values(%3)")
                                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                            params);
            continue;
        }
        // Skipping empty parts drops the outer bars: "|MC|JP|" gives MC and JP.
        const QStringList changed = value(r, kChangedField).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (changed.isEmpty())
            continue;
        QStringList sets;
        Db::Params params;
        for (const QString &name : changed) {
            sets << d.ident(name) + QStringLiteral("=?");
            params << value(r, name);
        }
        // The row is found by its key as read, so the code itself can be edited: changing 001 to
        // 002 sets 002 where the key is still 001.
        params << originalKey(r);
        const int n = connection.exec(QStringLiteral("update ") + table + QStringLiteral(" set ")
                                          + sets.join(QLatin1Char(',')) + QStringLiteral(" where ") + keyColumn
                                          + QStringLiteral("=?"),
                                      params);
        // No row hit means the key read earlier is no longer in the table. The exception stops the
        // batch, with the earlier statements already executed.
        if (n != 1)
            throw Db::Error(QStringLiteral("编码为[") + originalKey(r).toString()
                            + QStringLiteral("]的记录已被他人删除！"));
    }
}

// Call it only after the write is final. The present codes become the keys as read, so a row
// changed from 001 to 002 is looked up as 002 by the next save.
void PickListRows::acceptEdits()
{
    ++m_quiet;
    for (int r = 0; r < rowCount(); ++r) {
        RowSetModel::setValue(r, kKeyField, value(r, m_keyField));
        RowSetModel::setValue(r, kChangedField, QString());
    }
    m_deleted.clear();
    --m_quiet;
}

QVariant PickListRows::data(const QModelIndex &index, int role) const
{
    // The colour callback is optional, and an invalid colour from it means no opinion, so the base
    // model answers.
    if (role == Qt::ForegroundRole && m_colour && index.isValid()) {
        const QColor c = m_colour(index.row());
        if (c.isValid())
            return c;
    }
    return RowSetModel::data(index, role);
}
