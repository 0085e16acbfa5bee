#pragma once
// The purchase reports on the report frame: order and receipt summaries by a grouping, order and
// receipt summaries by drug (receipts net of returns), and the purchase prices of one drug.

#include "ReportFrame.h"

#include <QString>
#include <vector>

namespace PurchaseReports {

enum class Kind {
    OrderSummary,   ///< 采购订单汇总表
    OrderDrugs,     ///< 采购订单明细表
    ReceiptSummary, ///< 采购开单汇总表
    ReceiptDrugs,   ///< 采购开单明细表
};

QString Caption(Kind report);
/// The conditions dialog's key ("CG_001" ...).
QString ConditionKey(Kind report);
/// The report template's key ("CG001" ...).
QString PrintKey(Kind report);
/// The result's columns in order.
std::vector<ReportFrame::Column> Columns(Kind report);
/// The report's cost columns beyond the fixed ones ("[DHJE][DHSE][DHHJ]"); empty for none.
QString CostColumns(Kind report);
/// The grouping choices of a summary report (none for the drug reports) and the one it starts on.
std::vector<ReportFrame::Grouping> Groupings(Kind report, const Db::Dialect &dialect);
int DefaultGrouping(Kind report);
/// The field and text of the totals row.
QString TotalsField(Kind report, bool nameShown);
QString TotalsLabel(Kind report);

/// One run: the period, the filter the window built (conditions, department, category, drug
/// visibility), the grouping of a summary report and whether the department is 全部.
struct Run {
    ReportFrame::Period period;
    ReportFrame::Filter filter;
    const ReportFrame::Grouping *grouping = nullptr;
    bool allDepartments = true;
};

/// Fills the result: the statements, the merge of returns, the net columns, the totals row.
/// A summary without grouping ("请选择汇总方式！", "请选择[汇总方式]！") and the receipt summary by
/// warehouse over all departments ("请选择[部门]！") warn and leave the result as it was; false then.
/// Throws Db::Error.
bool Summarise(Kind report, ReportFrame::ResultTable &table, const Run &run);

/// Registers the starter templates of the four report keys.
void RegisterTemplates();

// ---- 药品进价分析表 ------------------------------------------------------------------------------

/// The audited receipt lines of one drug in the period (by its code, or with `byName` every drug
/// whose name contains `name`), in the operator's departments, cheapest first.
Db::Rows PriceLines(const ReportFrame::Period &period, const QString &drugCode, const QString &name, bool byName);
/// The drug's available stock over all departments.
double AvailableStock(const QString &drugCode);

} // namespace PurchaseReports
