#pragma once
// The prescription pick list 处方选择: the prescriptions of a period, department and state, a
// filter over the listed rows, the choice of a reviewed one (with the reuse rule), deleting
// registered or returned ones and fetching one from the online-consultation service.

#include "Database.h"
#include "RowSetModel.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

/// What the pick list hands back on OK; `id` is empty otherwise.
struct PrescriptionPickResult {
    QString id, name, address, phone, idNumber;
    double ratio = 0; ///< BL, the mark-up ratio in percent
    QString doctor, pharmacist;
};

class PrescriptionPickList {
public:
    explicit PrescriptionPickList(Db::Connection &db);

    /// The listed rows (with the calculated state name SFZTMC), filtered by the filter text.
    RowSetModel &rows() { return m_rows; }

    /// Lists the prescriptions issued from `from` 00:00:00 to `to` 23:59:59 of the department and
    /// its sub-departments ("%" or "ALL": the operator's departments), with state mark 0 (all) or
    /// 1 to 5; the cursor on the newest. Clears the filter. Throws Db::Error.
    void query(const QDate &from, const QDate &to, const QString &department, int stateMark);
    /// Restricts the listed rows to those whose patient, address, phone, number, source, type,
    /// doctor or pharmacist contains the text; empty shows all.
    void setFilter(const QString &text);
    QString filter() const { return m_filter; }
    /// The rows whose patient, address, phone, number, source, type, doctor or pharmacist
    /// contains the text (without regard to case); all for an empty text.
    static Db::Rows FilterRows(const Db::Rows &rows, const QString &text);
    /// Puts the cursor on the row of the number; false when it is not listed.
    bool locate(const QString &id);

    struct Buttons {
        bool choose = false, edit = false, remove = false;
        QString editCaption = QStringLiteral("编辑[&M]");
    };
    Buttons buttons() const;

    /// 选择: the reuse rule (refused with GspCheck on, else confirmed), then the result. False
    /// when nothing is chosen.
    bool choose(PrescriptionPickResult &result);
    /// 删除 of the current row: Delete right, the maker (unless "admin"), a question; header and
    /// lines go. True when deleted.
    bool removeCurrent();
    /// 提取: asks for the service's number and stores the prescription as "qmv" + that number.
    /// True when a prescription was stored (the caller lists again).
    bool fetch();
    /// True when CFD_ZB has a row of the number.
    bool OpenById(const QString &id);
    /// The fetched prescription `item` stored under `id`, header and lines in one transaction;
    /// "保存处方失败！" with the reason on a database error. True when stored.
    bool StoreFetchedPrescription(const QString &id, const QJsonObject &item);

private:
    void applyFilter();

    Db::Connection &m_db;
    RowSetModel m_rows;
    Db::Rows m_all;
    QString m_filter;
};
