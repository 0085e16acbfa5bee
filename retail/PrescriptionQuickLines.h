#pragma once
// Quick ways of filling a prescription's lines, per doctor (the logged-in operator's employee
// code): templates 处方模版 (CF_MBZB, CF_MBMX) kept per diagnosis, and the doctor's own drug
// list 自定义处方 (CF_YPXX) per prescription category, whose rows are copied into the lines.

#include "Database.h"
#include "RowSet.h"
#include "RowSetModel.h"

#include <QString>
#include <QVariantMap>

class PrescriptionRecord;

class PrescriptionTemplates {
public:
    explicit PrescriptionTemplates(Db::Connection &db);

    /// The templates of the diagnosis (ID, MC); closed without one.
    RowSetModel &list() { return m_list; }
    bool isOpen() const { return m_list.isOpen(); }
    /// Lists the operator's templates of diagnosis `jbbm`; clears the choice. Throws Db::Error.
    void load(const QString &jbbm);
    QString jbbm() const { return m_jbbm; }
    /// The chosen template; empty for none.
    QString chosen() const { return m_chosen; }
    /// Chooses template `id`: its lines replace the prescription's. Throws Db::Error.
    void choose(const QString &id, PrescriptionRecord &record);

    /// 保存模版: the prescription's lines replace the chosen template's.
    bool save(PrescriptionRecord &record);
    /// 另存模版: asks the name and keeps the lines as a new template of the diagnosis.
    bool saveAs(PrescriptionRecord &record);
    /// 删除模版: the question, then the template's lines and header.
    bool remove();

private:
    bool saveLines(const QString &id, PrescriptionRecord &record, const QString &newName);

    Db::Connection &m_db;
    RowSetModel m_list;
    QString m_jbbm, m_chosen;
};

class DoctorDrugList {
public:
    /// The code of the tree's root 处方类别.
    static inline const QString kRoot = QStringLiteral("*");
    /// The filter field choices: 全部 first, then the single columns.
    static QStringList FilterNames();

    explicit DoctorDrugList(Db::Connection &db);

    RowSetModel &rows() { return m_rows; }
    bool isOpen() const { return m_rows.isOpen(); }
    /// A category chosen in the tree: the root closes the list. Throws Db::Error.
    void openCategory(const QString &code);
    QString category() const { return m_category; }

    /// A new row of the category; -1 while closed.
    int appendRow();
    void removeRow(int row);
    /// The enabled drugs whose barcode or code is the text or whose pinyin contains it.
    Db::Rows drugMatches(const QString &text);
    /// Puts drug `drugRow` of `drugs` (as drugMatches selects them) into the row.
    void enterDrug(int row, const RowSet &drugs, int drugRow);
    /// 保存: rows without a drug go, the others are numbered by position; one transaction.
    bool save();

    /// 全选 / 全撤.
    void setMarks(bool on);
    /// 整行复制 and 整行粘贴 (every column but ID and NB).
    void copyRow(int row);
    bool hasCopy() const { return !m_copy.isEmpty(); }
    void pasteRow(int row);

    /// The row copied into the prescription: the current line when it has no drug yet, else a
    /// new line.
    void copyIntoPrescription(int row, PrescriptionRecord &record) const;
    /// 选中: every marked row in list order.
    void copyMarkedIntoPrescription(PrescriptionRecord &record) const;

    /// Whether a row passes the filter (field choice as FilterNames, text; empty passes all).
    bool matches(int row, int field, const QString &text) const;

private:
    void quantityChanged(int row);

    Db::Connection &m_db;
    RowSetModel m_rows;
    QString m_category;
    QStringList m_loadedIds;
    QVariantMap m_copy;
    bool m_computing = false;
};
