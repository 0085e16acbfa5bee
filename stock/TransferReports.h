#pragma once
// The transfer reports over the audited transfer bills (DBD_ZB/DBD_MX): transfers out and in,
// summed per drug or line by line. The out reports limit the sending side to the operator's
// departments, the in reports the receiving side and count only transfers received and accepted.

#include "ReportFrame.h"

#include <QDate>
#include <QString>

#include <vector>

namespace TransferReports {

enum class Kind {
    OutSummary, ///< 调出药品汇总表
    OutLines,   ///< 调出药品明细表
    InSummary,  ///< 调入药品汇总表
    InLines,    ///< 调入药品明细表
};

QString Caption(Kind report);
/// The window's class name ("TFormKc106" ...).
QString FormName(Kind report);
/// The report template's key ("KC106" ...).
QString PrintKey(Kind report);
bool IsSummary(Kind report);
bool IsIn(Kind report);

/// Which money columns of a summary show: a franchise department's operator sees the amount and
/// the average price but not the cost and the difference; otherwise an operator whose costs are
/// hidden sees none of the four.
struct MoneyColumns {
    bool amount = true; ///< DBJE, DBDJ
    bool cost = true;   ///< DBCB, DBCE
};
MoneyColumns MoneyColumnsShown(bool franchiseDepartment, bool costsHidden);

/// The result's columns in grid order; the summary's money columns shown as `money` says.
std::vector<ReportFrame::Column> Columns(Kind report, MoneyColumns money = {});
/// The cost columns of the layout after a run ("[DBJE][DBCB][DBCE][DBDJ]", "[DJ][JE]").
QString CostColumns(Kind report);

/// The conditions of a run. Department codes select their sub-departments by prefix, warehouse
/// codes are exact; "%" is 全部. An empty bill number, drug code or manufacturer adds nothing.
struct Run {
    QDate from, to;
    QString sendingDepartment = QStringLiteral("%"), sendingWarehouse = QStringLiteral("%");
    QString receivingDepartment = QStringLiteral("%"), receivingWarehouse = QStringLiteral("%");
    QString category = QStringLiteral("%");
    /// The line reports' bill number, drug code and manufacturer name (the line keeps the name).
    QString billId, drugCode, manufacturer;
};

/// The conditions the four reports share: both sides, received and accepted for the in reports,
/// the category and the drug visibility.
ReportFrame::Filter SideFilter(Kind report, const Run &run);

/// The average transfer price: the amount over the quantity to two decimals, half a cent going
/// up; none (null) for a quantity of 0 or below.
QVariant AveragePrice(double amount, double quantity);

/// Fills the result of the period's audited transfers: per drug with the totals row "合  计" last
/// (zero cells empty, no total of the average price), or line by line in bill and line order.
/// Throws Db::Error.
void Summarise(Kind report, ReportFrame::ResultTable &table, const Run &run);

/// Registers the starter templates of the four report keys.
void RegisterTemplates();

} // namespace TransferReports
