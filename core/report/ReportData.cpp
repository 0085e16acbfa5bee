/*
 * Stores report data behind case-insensitive names: hash keys are folded to upper case, and the
 * caller's spelling is kept beside them for listing. TableDataset owns its rows and widens its
 * column list as rows bring new fields, while RowSetDataset only refers to the caller's set.
 * ReportData finds a dataset by walking its list, so datasetNames() follows the order of adding.
 */
#include "ReportData.h"

namespace Report {

bool Dataset::hasField(const QString &field) const
{
    const QStringList names = fields();
    return names.isEmpty() || names.contains(field, Qt::CaseInsensitive);
}

TableDataset::TableDataset(const QStringList &fields)
{
    for (const QString &f : fields)
        addField(f);
}

std::shared_ptr<TableDataset> TableDataset::fromRows(const Db::Rows &rows)
{
    auto set = std::make_shared<TableDataset>();
    if (!rows.empty())
        for (int i = 0; i < rows.front().count(); ++i)
            set->addField(rows.front().columnName(i));
    for (const Db::Row &r : rows) {
        QVariantList values;
        values.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            values << r.value(i);
        set->addRow(values);
    }
    return set;
}

int TableDataset::addField(const QString &field)
{
    const QString key = field.toUpper();
    const auto found = m_index.constFind(key);
    // "AMOUNT" after "Amount" finds the same column, and the first spelling stays in m_fields.
    if (found != m_index.constEnd())
        return *found;
    m_fields << field;
    m_index.insert(key, int(m_fields.size()) - 1);
    return int(m_fields.size()) - 1;
}

void TableDataset::addRow(const QVariantMap &values)
{
    // The row starts as wide as the known fields and grows when addField() returns a new column:
    // with two fields known, a third resizes it to 3. Rows added earlier stay short, and value()
    // reads the gap as null.
    QVariantList row(m_fields.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int column = addField(it.key());
        if (column >= row.size())
            row.resize(column + 1);
        row[column] = it.value();
    }
    m_rows.push_back(row);
}

void TableDataset::addRow(const QVariantList &values)
{
    m_rows.push_back(values);
}

QVariant TableDataset::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const int column = m_index.value(field.toUpper(), -1);
    const QVariantList &values = m_rows[size_t(row)];
    return column >= 0 && column < values.size() ? values[column] : QVariant();
}

RowSetDataset::RowSetDataset(RowSet &rows, const QStringList &fields) : m_rows(rows), m_fields(fields)
{
}

void ReportData::setVariable(const QString &name, const QVariant &value)
{
    // A later value under a name that differs only in case replaces both value and spelling.
    m_variables.insert(name.toUpper(), {name, value});
}

void ReportData::setVariables(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        setVariable(it.key(), it.value());
}

void ReportData::setVariables(const Db::Row &row)
{
    for (int i = 0; i < row.count(); ++i)
        setVariable(row.columnName(i), row.value(i));
}

bool ReportData::hasVariable(const QString &name) const
{
    return m_variables.contains(name.toUpper());
}

QVariant ReportData::variable(const QString &name) const
{
    // A missing name and a null value look alike here; hasVariable() tells them apart.
    return m_variables.value(name.toUpper()).second;
}

QVariantMap ReportData::variables() const
{
    QVariantMap out;
    for (const auto &v : m_variables)
        out.insert(v.first, v.second);
    return out;
}

void ReportData::addDataset(const QString &name, std::shared_ptr<Dataset> dataset)
{
    for (Named &n : m_datasets) {
        // Replacing keeps the entry's place and first spelling but gives up the old dataset, so a
        // pointer got earlier from dataset() may no longer be valid.
        if (n.name.compare(name, Qt::CaseInsensitive) == 0) {
            n.dataset = std::move(dataset);
            return;
        }
    }
    m_datasets.push_back({name, std::move(dataset)});
}

void ReportData::addRowSet(const QString &name, RowSet &rows, const QStringList &fields)
{
    addDataset(name, std::make_shared<RowSetDataset>(rows, fields));
}

Dataset *ReportData::dataset(const QString &name) const
{
    for (const Named &n : m_datasets)
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return n.dataset.get();
    return nullptr;
}

QStringList ReportData::datasetNames() const
{
    QStringList names;
    for (const Named &n : m_datasets)
        names << n.name;
    return names;
}

} // namespace Report
