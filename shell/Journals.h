#pragma once
// "药品采购流水帐" and "药品销售流水帐": every drug line of audited bills in a range, the returns
// negated so that the sums are net, in date order with bills before returns.

#include "SqlCondition.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

namespace Journals {

enum class Kind { Purchase, Sales };

struct Column {
    QString name, label;
    bool hidden = false; ///< hidden when the window opens
};

/// The result columns in order (`Sort` and `NB` are not shown).
const std::vector<Column> &Columns(Kind kind);
/// "LSZ_CG" / "LSZ_XS": the key of print formats and kept conditions.
QString ReportKey(Kind kind);
QString Caption(Kind kind);
/// The installation's report templates of both journals, registered as their formats' starters.
void RegisterStarterTemplates();
/// The columns a kept condition names otherwise in the journal's statement.
QHash<QString, QString> ConditionColumns();

struct Filter {
    QDate from, to;
    QString department = QStringLiteral("%"), partner;
    bool unsettled = false, settled = false;
    QString method = QStringLiteral("%"); ///< sales: the settlement method
    SqlCondition condition;
};

SqlCondition Statement(Kind kind, const Filter &filter);
Db::Rows Search(Kind kind, const Filter &filter);

} // namespace Journals
