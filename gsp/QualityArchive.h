#pragma once
// The drug quality archive (药品质量档案表) without widgets: one archive row per drug, shown with
// the drug's own master data and the quality review of the drug's acceptance lines. Its save
// writes the drug's master-data row as well: names, pack size, approval number, storage
// condition and manufacturer changed here are changes of the drug.

#include "GspRecord.h"
#include "RowSetModel.h"

#include <QHash>
#include <QVariant>

namespace Gsp {

/// The list: archived drugs, by category, with the filter box.
Record QualityArchiveList();

/// The drug columns the dialog edits, with their labels ("MC" 药品名称).
const std::vector<std::pair<QString, QString>> &ArchiveDrugColumns();
/// The archive's own columns with their labels, in the dialog's order.
const std::vector<std::pair<QString, QString>> &ArchiveColumns();

class QualityArchive {
public:
    /// Loads the archive of a drug code (with the drug row and its acceptance lines); a drug
    /// without an archive starts a new one from its category and first-business approval.
    /// False when no drug has that code.
    bool load(Db::Connection &db, const QString &code);
    bool isLoaded() const { return !m_code.isEmpty(); }
    /// Nothing loaded: no drug, archive or lines (a text that found no drug, a cancelled choice).
    void clear();
    bool isNew() const { return m_new; }
    QString code() const { return m_code; }

    QVariant value(const QString &column) const { return m_values.value(column.toUpper()); }
    QString text(const QString &column) const { return value(column).toString(); }
    void setValue(const QString &column, const QVariant &value);
    /// The acceptance lines (quality columns ZLZK, YYFX, CLCS, BZ edited in place).
    RowSetModel &lines() { return m_lines; }
    /// Drug or archive values differ from those loaded.
    bool hasChanges() const;

    /// The first required entry missing ("请先填写[药品名称]！") and its column; empty when none.
    QString missing(QString &focus) const;
    /// In one transaction: the drug columns changed, the archive row and the edited quality
    /// columns of the acceptance lines. Throws Db::Error, also when another user changed one of
    /// those drug columns since the load (nothing is written then).
    void save(Db::Connection &db);
    /// Deletes the archive row alone (the drug and its acceptance lines stay). Throws Db::Error.
    void remove(Db::Connection &db);

private:
    void writeDrug(Db::Connection &db);

    QString m_code;
    bool m_new = false;
    QHash<QString, QVariant> m_values, m_loaded;
    Db::Rows m_loadedLines;
    RowSetModel m_lines;
};

} // namespace Gsp
