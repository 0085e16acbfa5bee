#pragma once
// The list window of a GSP record without widgets: the summary statement of the period, the
// department, the saved conditions and the typed filters (every value bound), the in-memory
// filter box, locating a row, and deleting a record with its dependants.

#include "GspRecord.h"
#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QDate>
#include <QHash>

#include <set>

class GspList {
public:
    GspList(const Gsp::Record &record, Db::Connection &db);

    const Gsp::Record &record() const { return m_record; }
    RowSetModel &rows() { return m_rows; }
    const RowSetModel &rows() const { return m_rows; }
    /// Closed until the first summary.
    bool isOpen() const { return m_rows.isOpen(); }

    /// The conditions dialog's result; applies at the next summary.
    void setCondition(const SqlCondition &condition) { m_condition = condition; }
    const SqlCondition &condition() const { return m_condition; }
    /// The text or choice of a typed filter, by the filter's name; applies at the next summary.
    void setFilterValue(const QString &name, const QString &value) { m_filterValues.insert(name, value); }

    /// The category tree's code ("%": every category); applies at the next summary.
    void setCategory(const QString &code) { m_category = code; }

    /// The register's check box (Gsp::ListSwitch): the other source at the next summary.
    void setSwitched(bool on) { m_switched = on; }
    bool switched() const { return m_switched; }
    /// The warning that refuses the next summary (the switch's refusal), or empty.
    QString refusal() const;
    /// The title of a print or export: the caption, followed by the switch's caption while the
    /// rows shown were read from the switch's source (the box alone does not change the rows).
    QString heading() const;

    /// A detail list: only the rows whose `column` holds the master's key (none: no rows).
    void setMaster(const QString &column, const QVariant &key);
    const QVariant &masterKey() const { return m_masterKey; }

    /// The statement of a summary over the period (ignored without a period column) and the
    /// department code ("%": the operator's departments).
    SqlCondition statement(const QDate &from, const QDate &to, const QString &department) const;
    /// 汇总: replaces every row; the filter box stays in force. Throws Db::Error.
    void summary(const QDate &from, const QDate &to, const QString &department);
    /// The period of the last summary as the prints show it ("yyyy-MM-dd", with the bound times
    /// for a record that `printsTimes`).
    QString fromText() const { return m_fromText; }
    QString toText() const { return m_toText; }

    /// The filter box's text: the rows of the last summary that pass it (all for an empty text).
    void setFilterText(const QString &text);
    QString filterText() const { return m_filterText; }

    /// The key of a row; null outside the rows.
    QVariant key(int row) const;
    /// Makes the row with that key current; false (and the first row) when it is not there.
    bool locate(const QVariant &key);

    /// Deletes the record of `row` with its dependants in one transaction; the row leaves the
    /// list only when that committed. Throws Db::Error (nothing changed then).
    void remove(int row);

    // ---- a month sheet (the record's `sheet`) -----------------------------------------------
    /// 汇总: the month's rows of the department by day, or, when it has none, one row per day
    /// of that month made in memory, not written until saveSheet. Unsaved edits are dropped.
    /// Throws Db::Error.
    void loadSheet(int year, int month, const QString &department);
    bool sheetLoaded() const { return m_sheetLoaded; }
    int sheetYear() const { return m_sheetYear; }
    int sheetMonth() const { return m_sheetMonth; }
    QString sheetDepartment() const { return m_sheetDepartment; }
    /// A sheet made in memory, or a cell changed since it was loaded or saved.
    bool sheetPending() const { return m_sheetLoaded && (m_sheetCreated || !m_sheetChanged.empty()); }
    /// 保存: a made sheet inserted, the changed rows of a stored one updated, in one transaction.
    /// Throws Db::Error (nothing written; the rows stay as they are).
    void saveSheet();
    /// 删除: the rows of the month last loaded, in one transaction; false when no sheet was
    /// loaded. Throws Db::Error.
    bool deleteSheet();

private:
    void show();
    void sheetCellChanged(int row, int column);

    const Gsp::Record m_record;
    Db::Connection &m_db;
    RowSetModel m_rows;
    Db::Rows m_loaded;
    SqlCondition m_condition;
    QHash<QString, QString> m_filterValues;
    QString m_filterText;
    QString m_fromText, m_toText;
    bool m_fieldsMade = false;
    bool m_switched = false;
    bool m_shownSwitched = false; // the rows shown came from the switch's source
    QString m_category;
    QString m_masterColumn;
    QVariant m_masterKey;
    bool m_sheetLoaded = false, m_sheetCreated = false, m_sheetFilling = false;
    int m_sheetYear = 0, m_sheetMonth = 0;
    QString m_sheetDepartment;
    std::set<int> m_sheetChanged; // the days (R) edited since loaded or saved: a sort moves the rows
};

namespace Gsp {
/// The names of the employees whose posts contain `post`, of the department whose code is
/// `department` exactly ("%": of every department), in department and code order.
QStringList EmployeesOfPost(Db::Connection &db, const QString &post, const QString &department);
/// The drugs of a list's drug box: the code itself, or (typed text, not `exact`) the drugs whose
/// pinyin initials contain it; in category and code order.
Db::Rows DrugsOfFilter(Db::Connection &db, const QString &text, bool exact);
} // namespace Gsp

/// The same value of a key as text, whether an integer or a number text.
QString GspKeyText(const QVariant &key);
