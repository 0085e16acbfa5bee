#include "BillGridDataSet.h"

#include "BillRowSet.h"
#include "DataModule.h"
#include "NumberEntry.h"

#include <QDateTime>

DataField CatalogueField(const QString &name, const Db::Row *column)
{
    DataField f;
    f.name = name;
    if (!column)
        return f;
    // The column's description names it in messages ("[原价]的值[abc]不是合法的数字！").
    f.label = column->text(QStringLiteral("SM")).trimmed();
    const QString type = column->text(QStringLiteral("LX")).trimmed().toLower();
    if (type == QLatin1String("numeric") || type == QLatin1String("decimal") || type == QLatin1String("money")) {
        f.kind = FieldKind::Bcd;
        f.size = int(column->integer(QStringLiteral("XSW")));
        f.precision = int(column->integer(QStringLiteral("KD")));
        f.displayFormat = numberFormat(f.size);
        // A typed number passes the number-entry checks; a bad one is refused with its message
        // (and the grid keeps the caret in the cell) instead of vanishing.
        f.setText = [](EntryField &entry, const QString &text) { DMForm::SetFieldFromText(entry, text.trimmed(), QString()); };
    } else if (type == QLatin1String("int") || type == QLatin1String("integer") || type == QLatin1String("identity")) {
        f.kind = FieldKind::Integer;
    } else if (type == QLatin1String("datetime")) {
        f.kind = FieldKind::DateTime;
    } else {
        f.size = int(column->integer(QStringLiteral("KD")));
    }
    return f;
}

QVariant BillGridDataSet::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && m_colour && index.isValid()) {
        const QVariant colour = m_colour(index.row());
        if (!colour.isNull())
            return colour;
    }
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.isValid() && index.column() < fieldCount()) {
        // A bill's date-time columns mostly hold days (生产日期, 有效期至): a value at midnight
        // shows as its day, one with a time of day shows it, unless the window set a format.
        const DataField &f = fieldAt(index.column());
        if (f.kind == FieldKind::DateTime && (role == Qt::DisplayRole ? f.displayFormat : f.editFormat).isEmpty()) {
            const QDateTime when = Db::toDateTime(RowSetModel::value(index.row(), f.name));
            if (when.isValid() && when.time() == QTime(0, 0))
                return when.date().toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    return RowSetModel::data(index, role);
}

BillGridDataSet::BillGridDataSet(BillRowSet &rows, QObject *parent) : RowSetModel(parent), m_rows(rows)
{
    // A value typed into the grid is the user's edit of the bill's row set; the value stored
    // here is the one the row set then reports back.
    setChangeGuard([this](int row, const QString &field, const QVariant &value) {
        if (m_syncing)
            return true;
        const QVariant before = m_rows.value(row, field);
        if (!m_rows.edit(row, field, value) && !m_rows.isReadOnly()) {
            // A hook may take the typed text over and fill the line itself (a drug code or
            // initials); only a value that left the field as it was is a refusal.
            const bool kept = row < m_rows.rowCount() && m_rows.value(row, field) == before;
            if (kept && value.toString() != before.toString())
                emit entryRefused(row, field);
        }
        return false;
    });
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &BillGridDataSet::rebuild);
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
        for (int r = tl.row(); r <= br.row() && r < rowCount(); ++r)
            copyRow(r);
        followCurrent();
    });
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Rows are appended at the end only.
        m_syncing = true;
        for (int r = first; r <= last; ++r)
            RowSetModel::appendRow();
        m_syncing = false;
        for (int r = first; r <= last; ++r)
            copyRow(r);
        followCurrent();
    });
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        m_syncing = true;
        for (int r = last; r >= first; --r)
            RowSetModel::removeRow(r);
        m_syncing = false;
        followCurrent();
    });
    connect(this, &RowSetModel::currentRowChanged, this, [this](int row) {
        if (!m_syncing)
            m_rows.setCurrentRow(row);
    });
    rebuild();
}

void BillGridDataSet::ensureFields()
{
    const QStringList columns = m_rows.columns();
    bool missing = false;
    for (const QString &c : columns)
        missing = missing || indexOfField(c) < 0;
    if (!missing)
        return;
    Db::Rows catalogue;
    if (FormDM && FormDM->MainConnection.isOpen())
        catalogue = FormDM->MainConnection.select(
            QStringLiteral("select MC,LX,KD,XSW,SM from GG_TB_MX where upper(TableName)=?"), {m_rows.table().name.toUpper()});
    for (const QString &c : columns) {
        if (indexOfField(c) >= 0)
            continue;
        const Db::Row *found = nullptr;
        for (const Db::Row &r : catalogue)
            if (r.text(QStringLiteral("MC")).compare(c, Qt::CaseInsensitive) == 0)
                found = &r;
        addField(CatalogueField(c, found));
    }
    fieldsChanged();
}

void BillGridDataSet::rebuild()
{
    ensureFields();
    m_syncing = true;
    clearRows();
    for (int r = 0; r < m_rows.rowCount(); ++r)
        RowSetModel::appendRow();
    m_syncing = false;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        copyRow(r);
    if (m_rows.isOpen())
        open();
    else
        setState(DataState::Inactive);
    followCurrent();
}

void BillGridDataSet::copyRow(int row)
{
    if (row < 0 || row >= rowCount() || row >= m_rows.rowCount())
        return;
    m_syncing = true;
    bool kindsChanged = false;
    for (const QString &c : m_rows.columns()) {
        const QVariant v = m_rows.value(row, c);
        // A column the catalogue does not describe shows a number as one once it holds one.
        DataField *f = field(c);
        if (f && f->kind == FieldKind::Text && f->size == 0 && v.typeId() == QMetaType::Double) {
            f->kind = FieldKind::Float;
            kindsChanged = true;
        }
        if (RowSetModel::value(row, c) != v)
            RowSetModel::setValue(row, c, v);
    }
    m_syncing = false;
    if (kindsChanged)
        fieldsChanged();
}

void BillGridDataSet::followCurrent()
{
    m_syncing = true;
    RowSetModel::setCurrentRow(m_rows.currentRow());
    m_syncing = false;
}
