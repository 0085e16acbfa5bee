#pragma once
// What a template is filled from: named datasets of rows and named variables, given by the
// caller. A bill passes its lines as the master dataset, its header as variables or as a
// one-row dataset, and answers the names only it knows through the value request.

#include "RowSet.h"
#include "Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Report {

/// Rows of named fields. Field names are matched without regard to case.
class Dataset {
public:
    virtual ~Dataset() = default;
    virtual int rowCount() const = 0;
    /// The field names, for the designer's lists; empty when the dataset cannot tell.
    virtual QStringList fields() const = 0;
    /// A field of a row; null when the field is null or the row is outside the set.
    virtual QVariant value(int row, const QString &field) const = 0;
    /// Whether the field exists; a dataset that cannot tell takes every name.
    virtual bool hasField(const QString &field) const;
    /// The row that references outside the master band read (header datasets: their only row).
    virtual int currentRow() const { return rowCount() > 0 ? 0 : -1; }
    /// The engine moves to each row as it prints it, so a caller's own look-ups see that row.
    virtual void setCurrentRow(int row) { (void)row; }
};

/// Rows kept in the dataset.
class TableDataset : public Dataset {
public:
    explicit TableDataset(const QStringList &fields = {});
    /// The rows of a query, fields as the query names them.
    static std::shared_ptr<TableDataset> fromRows(const Db::Rows &rows);

    /// Appends a row; fields the dataset does not have yet are added.
    void addRow(const QVariantMap &values);
    /// Appends a row given in the order of fields().
    void addRow(const QVariantList &values);

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fields() const override { return m_fields; }
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override { return m_index.contains(field.toUpper()); }

private:
    int addField(const QString &field);

    QStringList m_fields;
    QHash<QString, int> m_index; // upper-case name -> column
    std::vector<QVariantList> m_rows;
};

/// A caller's RowSet (a bill's line or header rows), read in place; the engine moves its
/// current row as it prints and puts it back afterwards.
class RowSetDataset : public Dataset {
public:
    /// `fields` names the fields for the designer; the set must outlive the dataset.
    explicit RowSetDataset(RowSet &rows, const QStringList &fields = {});
    int rowCount() const override { return m_rows.rowCount(); }
    QStringList fields() const override { return m_fields; }
    QVariant value(int row, const QString &field) const override { return m_rows.value(row, field); }
    int currentRow() const override { return m_rows.currentRow(); }
    void setCurrentRow(int row) override { m_rows.setCurrentRow(row); }

private:
    RowSet &m_rows;
    QStringList m_fields;
};

class ReportData {
public:
    /// Answers a name the template writes: a plain name ("DXJE") or a field reference written
    /// as dataset, point and the field in double quotes (`BM_WLDW."LXR"`). No value leaves the
    /// name to the variables and datasets.
    using ValueRequest = std::function<std::optional<QVariant>(const QString &name)>;

    void setVariable(const QString &name, const QVariant &value);
    void setVariables(const QVariantMap &values);
    /// Every column of a row as a variable (a bill's header).
    void setVariables(const Db::Row &row);
    bool hasVariable(const QString &name) const;
    QVariant variable(const QString &name) const;
    /// The variables under their names as given.
    QVariantMap variables() const;

    void addDataset(const QString &name, std::shared_ptr<Dataset> dataset);
    void addRows(const QString &name, const Db::Rows &rows) { addDataset(name, TableDataset::fromRows(rows)); }
    /// A RowSet read in place (see RowSetDataset).
    void addRowSet(const QString &name, RowSet &rows, const QStringList &fields = {});
    /// The dataset of that name; null when there is none.
    Dataset *dataset(const QString &name) const;
    QStringList datasetNames() const;

    void setValueRequest(ValueRequest request) { m_request = std::move(request); }
    const ValueRequest &valueRequest() const { return m_request; }

private:
    struct Named {
        QString name;
        std::shared_ptr<Dataset> dataset;
    };
    QHash<QString, QPair<QString, QVariant>> m_variables; // upper-case name -> (name, value)
    std::vector<Named> m_datasets;
    ValueRequest m_request;
};

} // namespace Report
