#pragma once
// The rules of the source-bill picker "参考单据": which audited bills of one header table a new
// bill can be made from, filtered by period, department, partner and reference state, or found by
// the start of their number; and which one was chosen.
//
// A chosen bill is not marked referenced here: the calling bill's kind names the header column
// that holds the source number (BillKind::sourceReferences), and its save marks the source in
// the same transaction, so a source picked for a bill that is then abandoned stays free.

#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>

class SourceBillList {
public:
    /// `sourceTable` must be one of SourceTables() (std::invalid_argument otherwise); an empty
    /// department preselects "%" (all).
    SourceBillList(const QString &department, const QString &partner, const QString &sourceTable, int mode);

    /// The header tables a bill can be made from.
    static const QStringList &SourceTables();

    QString sourceTable() const { return m_table; }
    QString partner() const { return m_partner; }
    int mode() const { return m_mode; }
    /// The department to preselect ("%" for all).
    QString department() const { return m_department; }
    /// "参考单据 - " + the source bill's name.
    static QString caption(const QString &suffix);
    /// Mode 2 hides the bar of dates, department and tool buttons, and the partner box.
    bool showsBar() const { return m_mode != 2; }
    /// "限制往来单位" is offered only with a partner and outside mode 2.
    bool showsPartnerLimit() const { return showsBar() && !m_partner.isEmpty(); }
    /// Mode 4 starts with "仅显示未引用单据" ticked.
    bool unreferencedOnlyAtStart() const { return m_mode == 4; }
    /// The department column: the sending department of transfers.
    QString departmentColumn() const;
    QString departmentLabel() const;

    /// The department list: "%" "全部" first, then the enabled departments of the operator's
    /// scope without clinics (DMForm::OpenDepartments), names indented. Throws Db::Error.
    void departments(RowSetModel &list) const;

    /// The columns of a result list of `table` with their titles from the table's description in
    /// the column catalogue (GG_TB_MX): `columns` are declared as fields where the list lacks
    /// them; a list without any field gets every column of the table; a field without a title
    /// of its own takes the column's description; the cost amounts are hidden as in run().
    /// Throws Db::Error.
    static void describeColumns(RowSetModel &list, const QString &table, const QStringList &columns = {});

    /// The remembered state of "限制往来单位" (Default.ini Public LIMIT_WLDW).
    static bool limitPartnerRemembered();
    static void rememberLimitPartner(bool on);

    /// The audited bills of the period, of the department ("%" all: the operator's scope), of
    /// the partner when limited, unreferenced only when asked, in date and number order.
    SqlCondition listing(const QDate &from, const QDate &to, const QString &department, bool limitPartner,
                         bool unreferencedOnly) const;
    /// Bills of any state whose number starts with `prefix`, no other condition.
    SqlCondition numberSearch(const QString &prefix) const;
    /// Runs a query into the caller's list; the amounts of the cost-bearing tables are shown only
    /// to operators with SEE_CB. Throws Db::Error.
    void run(RowSetModel &list, const SqlCondition &query) const;
    /// The ID of the list's current row; empty when the list is closed or has no row.
    static QString chosen(const RowSetModel &list);

private:
    /// The amounts of the cost-bearing tables are shown only with SEE_CB; false for other tables.
    static bool hideCosts(RowSetModel &list, const QString &table);

    QString m_department, m_partner, m_table;
    int m_mode;
};
