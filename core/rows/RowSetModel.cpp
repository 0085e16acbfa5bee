#include "RowSetModel.h"

#include "DateTexts.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QDateTime>
#include <QMetaType>
#include <QSqlField>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

const QString kDateTimeText = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDateText = QStringLiteral("yyyy-MM-dd");

FieldKind kindOfColumn(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Bcd;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QString:
        return FieldKind::Text;
    default:
        return FieldKind::Other;
    }
}

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

int compareValues(FieldKind kind, const QVariant &a, const QVariant &b)
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (kind) {
    case FieldKind::Bcd:
    case FieldKind::Float:
    case FieldKind::Integer: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::Date:
    case FieldKind::DateTime: {
        const QDateTime x = Db::toDateTime(a), y = Db::toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    }
}

} // namespace

int decimalsOfFormat(const QString &format)
{
    if (format == QLatin1String("0"))
        return 0;
    if (!format.startsWith(QLatin1String("0.")))
        return -1;
    const QString rest = format.mid(2);
    for (QChar c : rest)
        if (c != QLatin1Char('0'))
            return -1;
    return int(rest.size());
}

QString numberFormat(int decimals) { return QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0')); }

RowSetModel::RowSetModel(QObject *parent) : QAbstractTableModel(parent) {}

// ---- fields -------------------------------------------------------------------------------------

int RowSetModel::addField(const DataField &f)
{
    const int existing = indexOfField(f.name);
    if (existing >= 0)
        return existing;
    const int index = fieldCount();
    beginInsertColumns({}, index, index);
    m_fields.push_back(f);
    for (auto &row : m_rows)
        row.emplace_back();
    endInsertColumns();
    return index;
}

int RowSetModel::indexOfField(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

DataField *RowSetModel::field(const QString &name)
{
    const int i = indexOfField(name);
    return i < 0 ? nullptr : &m_fields[size_t(i)];
}

const DataField *RowSetModel::field(const QString &name) const
{
    const int i = indexOfField(name);
    return i < 0 ? nullptr : &m_fields[size_t(i)];
}

void RowSetModel::fieldsChanged()
{
    if (fieldCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, fieldCount() - 1);
    if (rowCount() > 0 && fieldCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, fieldCount() - 1));
}

// ---- rows ---------------------------------------------------------------------------------------

void RowSetModel::load(const Db::Rows &rows)
{
    beginResetModel();
    if (m_fields.empty() && !rows.empty()) {
        const QSqlRecord &record = rows.front().record();
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField f = record.field(i);
            if (indexOfField(f.name()) >= 0)
                continue;
            DataField field;
            field.name = f.name();
            field.kind = kindOfColumn(f);
            if (field.kind == FieldKind::Bcd) {
                field.size = f.precision() > 0 ? f.precision() : 2;
                field.precision = 16;
            } else if (field.kind == FieldKind::Text && f.length() > 0) {
                field.size = f.length();
            }
            m_fields.push_back(field);
        }
    }
    m_rows.clear();
    m_rows.reserve(rows.size());
    std::vector<int> source(m_fields.size(), -1);
    if (!rows.empty())
        for (size_t i = 0; i < m_fields.size(); ++i)
            source[i] = rows.front().record().indexOf(m_fields[i].name);
    for (const Db::Row &r : rows) {
        std::vector<QVariant> values(m_fields.size());
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (source[i] >= 0)
                values[i] = r.value(source[i]);
        m_rows.push_back(std::move(values));
    }
    m_state = DataState::Browse;
    if (!m_sort.isEmpty())
        applySort(false);
    m_current = m_rows.empty() ? -1 : 0;
    endResetModel();
    emit currentRowChanged(m_current);
}

void RowSetModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    m_current = -1;
    endResetModel();
    emit currentRowChanged(m_current);
}

void RowSetModel::close()
{
    clearRows();
    m_state = DataState::Inactive;
}

// ---- sorting ------------------------------------------------------------------------------------

void RowSetModel::setSort(const QString &sortText)
{
    m_sort = sortText.trimmed();
    if (m_sort.isEmpty() || m_rows.empty())
        return;
    emit layoutAboutToBeChanged();
    applySort(true);
    emit layoutChanged();
    emit currentRowChanged(m_current);
}

int RowSetModel::compareRows(const std::vector<QVariant> &a, const std::vector<QVariant> &b,
                             const std::vector<std::pair<int, bool>> &keys) const
{
    for (const auto &[fieldIndex, descending] : keys) {
        const int c = compareValues(m_fields[size_t(fieldIndex)].kind, a[size_t(fieldIndex)], b[size_t(fieldIndex)]);
        if (c != 0)
            return descending ? -c : c;
    }
    return 0;
}

void RowSetModel::applySort(bool movePersistent)
{
    std::vector<std::pair<int, bool>> keys;
    for (const QString &part : m_sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const int fieldIndex = indexOfField(words.value(0));
        if (fieldIndex < 0)
            continue;
        const bool descending = words.size() > 1 && words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys.emplace_back(fieldIndex, descending);
    }
    if (keys.empty())
        return;
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return compareRows(m_rows[x], m_rows[y], keys) < 0; });
    std::vector<std::vector<QVariant>> sorted;
    sorted.reserve(m_rows.size());
    int newCurrent = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (int(order[i]) == m_current)
            newCurrent = int(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    m_current = newCurrent;
    std::vector<int> newPosition(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newPosition[order[i]] = int(i);
    if (!movePersistent)
        return;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex &old : persistent)
        moved << index(newPosition[size_t(old.row())], old.column());
    changePersistentIndexList(persistent, moved);
}

// ---- values as text -----------------------------------------------------------------------------

QString RowSetModel::formatValue(const DataField &f, const QVariant &v, const QString &format) const
{
    if (isNull(v))
        return QString();
    switch (f.kind) {
    case FieldKind::Bcd:
    case FieldKind::Float: {
        const int decimals = decimalsOfFormat(format);
        if (decimals < 0)
            return DMForm::GeneralFloatText(v.toDouble());
        return DMForm::FormatNumber(0, decimals, true, v.toDouble());
    }
    case FieldKind::Integer:
        return QString::number(v.toLongLong());
    case FieldKind::Date:
    case FieldKind::DateTime: {
        const QDateTime dt = Db::toDateTime(v);
        if (!dt.isValid())
            return v.toString();
        // "/" in a date format is the program's date separator, which is "-" (2026-06-30).
        QString pattern = !format.isEmpty() ? format : (f.kind == FieldKind::Date ? kDateText : kDateTimeText);
        pattern.replace(QLatin1Char('/'), QLatin1Char('-'));
        return dt.toString(pattern);
    }
    default:
        return v.toString();
    }
}

QString RowSetModel::displayText(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QString();
    const DataField &f = m_fields[size_t(fieldIndex)];
    return formatValue(f, m_rows[size_t(row)][size_t(fieldIndex)], f.displayFormat);
}

QString RowSetModel::editText(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QString();
    const DataField &f = m_fields[size_t(fieldIndex)];
    return formatValue(f, m_rows[size_t(row)][size_t(fieldIndex)], f.editFormat);
}

bool RowSetModel::setText(int row, const QString &fieldName, const QString &text)
{
    const int fi = indexOfField(fieldName);
    if (row < 0 || row >= rowCount() || fi < 0)
        return false;
    const DataField &f = m_fields[size_t(fi)];
    if (f.setText) {
        RowSetEntryField entry(*this, row, fi);
        const FieldTextSetter setter = f.setText; // the setter may change the field list
        const QString name = f.name;
        setter(entry, text);
        if (entry.refused()) {
            emit entryRefused(row, name);
            return false;
        }
        return true;
    }
    const QString t = text.trimmed();
    QVariant value;
    if (!t.isEmpty() || f.kind == FieldKind::Text || f.kind == FieldKind::Other) {
        switch (f.kind) {
        case FieldKind::Integer: {
            int i = 0;
            if (!DMForm::TryTextToInt(t, i))
                return false;
            value = i;
            break;
        }
        case FieldKind::Bcd:
        case FieldKind::Float: {
            double d = 0;
            if (!DMForm::TryTextToFloat(t, d))
                return false;
            value = d;
            break;
        }
        case FieldKind::Date:
        case FieldKind::DateTime: {
            const QDateTime dt = DMForm::TypedDateTime(t);
            if (!dt.isValid())
                return false;
            value = f.kind == FieldKind::Date ? dt.toString(kDateText) : Db::dateTimeText(dt);
            break;
        }
        default:
            value = text;
        }
    }
    return store(row, fi, value);
}

// ---- RowSet -------------------------------------------------------------------------------------

void RowSetModel::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount() || row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

QVariant RowSetModel::value(int row, const QString &fieldName) const
{
    const int fi = indexOfField(fieldName);
    if (row < 0 || row >= rowCount() || fi < 0)
        return {};
    return m_rows[size_t(row)][size_t(fi)];
}

void RowSetModel::setValue(int row, const QString &fieldName, const QVariant &v)
{
    const int fi = indexOfField(fieldName);
    if (row >= 0 && row < rowCount() && fi >= 0)
        store(row, fi, v);
}

bool RowSetModel::store(int row, int fieldIndex, const QVariant &v)
{
    if (m_guard && !m_guard(row, m_fields[size_t(fieldIndex)].name, v))
        return false;
    m_rows[size_t(row)][size_t(fieldIndex)] = v;
    const QModelIndex i = index(row, fieldIndex);
    emit dataChanged(i, i);
    return true;
}

int RowSetModel::appendRow()
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_rows.emplace_back(m_fields.size());
    endInsertRows();
    m_current = row;
    emit currentRowChanged(row);
    return row;
}

void RowSetModel::appendRows(std::vector<std::vector<QVariant>> rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (std::vector<QVariant> &values : rows) {
        values.resize(m_fields.size());
        m_rows.push_back(std::move(values));
    }
    endInsertRows();
    m_current = rowCount() - 1;
    emit currentRowChanged(m_current);
}

bool RowSetModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    const int before = m_current;
    if (m_current > row || m_current >= rowCount())
        --m_current;
    if (m_rows.empty())
        m_current = -1;
    if (m_current != before || before == row)
        emit currentRowChanged(m_current);
    return true;
}

// ---- QAbstractTableModel ------------------------------------------------------------------------

int RowSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rowCount(); }

int RowSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : fieldCount(); }

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= fieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return editText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const FieldKind k = m_fields[size_t(index.column())].kind;
        const bool right = isNumericKind(k) || k == FieldKind::Integer;
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

bool RowSetModel::setData(const QModelIndex &index, const QVariant &v, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount() || index.column() >= fieldCount())
        return false;
    if (v.typeId() == QMetaType::QString)
        return setText(index.row(), m_fields[size_t(index.column())].name, v.toString());
    return store(index.row(), index.column(), v);
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= fieldCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const DataField &field = m_fields[size_t(index.column())];
    if (!field.readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fieldCount())
        return m_fields[size_t(section)].title();
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- entry field --------------------------------------------------------------------------------

int RowSetEntryField::size() const { return m_model.fieldAt(m_field).size; }

QString RowSetEntryField::displayLabel() const { return m_model.fieldAt(m_field).title(); }

void RowSetEntryField::assign(const QVariant &value)
{
    const int row = m_row;
    if (row >= 0 && row < m_model.rowCount())
        m_model.setValue(row, m_model.fieldAt(m_field).name, value);
}
