#pragma once
// The borrowing and lending reports: per drug, in quantities only, what was borrowed in (or lent
// out) and given back (or taken back) in the period and from the beginning up to its end, and
// what is still outstanding. Goods come in on the other-in bill (ORD, LX '0' borrowed in, '1'
// lent goods coming back) and go out on the other-out bill (OCD, LX '0' lent out, '1' borrowed
// goods given back).

#include "ReportFrame.h"

#include <QDate>
#include <QString>

#include <vector>

namespace StockLending {

enum class Kind {
    Borrowed, ///< 借入药品明细表
    Lent,     ///< 借出药品明细表
};

QString Caption(Kind report);
/// The window's class name ("TFormKc101", "TFormKc102").
QString FormName(Kind report);
/// The conditions dialog's key ("KC_101", "KC_102").
QString ConditionKey(Kind report);
/// The result's columns in grid order.
std::vector<ReportFrame::Column> Columns(Kind report);
/// The five quantity columns: period out, period back, cumulative out, cumulative back,
/// outstanding (the borrowed report's "out" is what came in).
QStringList QuantityFields(Kind report);

/// One run: the two days of the period and the filter the window built (conditions,
/// department on Z.BMBM, category on Y.LB, drug visibility).
struct Run {
    QDate from, to;
    ReportFrame::Filter filter;
};

/// Fills the result: one row per drug with the four sums of audited bills (the period's bills
/// of the from-date's first second to the to-date's last; the cumulative ones of every bill up
/// to that last second), the outstanding quantity, zero cells empty, the totals row "合  计";
/// rows in drug-code order, the totals row first. Throws Db::Error.
void Summarise(Kind report, ReportFrame::ResultTable &table, const Run &run);

} // namespace StockLending
