#pragma once
// "业务单据查找": the bill kinds the catalogue names as bills, each kind's result layout with its
// computed columns, the search over a kind's headers and the batch audit and un-audit of a
// result through the bill opener.

#include "SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace BillFinder {

struct Kind {
    QString table, billName;
};

/// The kinds of GG_TB_ZB with a bill name (prescriptions left out) that have a result layout and
/// whose header table is in the account set, in catalogue order.
std::vector<Kind> Kinds();

/// The columns shown for the kind's result, computed ones included; empty for a kind without
/// a layout.
QStringList Columns(const QString &table);
/// The label of a result column of the kind.
QString Label(const QString &table, const QString &column);
/// The value of a computed column ("SHMC", "PJLXMC" ...) of a header row; null for a column
/// that is not computed.
QVariant Computed(const QString &table, const QString &column, const Db::Row &row);
bool IsComputed(const QString &column);
/// Whether the column is hidden for this operator (cost columns without SEE_CB, the transfer
/// difference without SEE_CE).
bool HiddenColumn(const QString &table, const QString &column);

/// The filters that apply to the kind.
bool HasDepartment(const QString &table);
bool HasDrug(const QString &table);
bool HasPartner(const QString &table);

struct Filter {
    QDate from, to;
    QString department = QStringLiteral("%"), department2 = QStringLiteral("%"); ///< "%": all
    QString drug, category = QStringLiteral("%"), partner;
    int state = 0; ///< 0 all, 1 audited, 2 not audited
    SqlCondition condition;
};

/// The statement of a search (the kind's header table as "Z"), with its bound values.
SqlCondition SearchStatement(const QString &table, const Filter &filter);
/// "汇总[&H]": false (the rights check has shown its message) without the kind's See right.
bool Search(const QString &table, const Filter &filter, Db::Rows &rows);

/// The batch: 1 audits the rows not audited, 2 un-audits the audited ones, last row first, each
/// through `open` (the bill opener by default), success messages off. Kinds whose bills are not
/// audited in the finder process none. Returns the numbers whose state did not change.
using Opener = std::function<void(const QString &table, const QString &billId, int mode)>;
QStringList RunBatch(const QString &table, const Db::Rows &rows, int mode, const Opener &open = {});

} // namespace BillFinder
