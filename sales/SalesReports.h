#pragma once
// The sales reports on the report frame: sales orders by a grouping and by drug, replenishment
// lists by drug, and sales net of returns by a grouping, by drug (with the available stock) and by
// the hour of one day, with cost, margin, margin rate and a ranking.

#include "ReportFrame.h"

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace SalesReports {

enum class Kind {
    OrderSummary,  ///< 销售订单汇总表
    OrderDrugs,    ///< 销售订单明细表
    Replenishment, ///< 销售补货明细表
    SalesSummary,  ///< 销售开单汇总表
    SalesDrugs,    ///< 销售开单明细表
    SalesByHour,   ///< 销售开单日报表
};

QString Caption(Kind report);
/// The conditions dialog's key ("XS_001" ...); empty for a report without conditions.
QString ConditionKey(Kind report);
/// The report template's key ("XS101" ...); empty for a report printed as the quick table only.
QString PrintKey(Kind report);
/// The result's columns in order.
std::vector<ReportFrame::Column> Columns(Kind report);
/// The result has the ranking columns 名次 and Sort.
bool Ranked(Kind report);
/// The ranking entries (caption, key field); the report window adds 不使用排行榜功能 after them.
QList<QPair<QString, QString>> Rankings(Kind report);
QString RankCode(Kind report);
/// The grouping choices of a summary report (none for the others) and the one it starts on.
std::vector<ReportFrame::Grouping> Groupings(Kind report, const Db::Dialect &dialect);
int DefaultGrouping(Kind report);
/// The field and text of the totals row.
QString TotalsField(Kind report, bool nameShown);
QString TotalsLabel(Kind report);
/// The hour of a date-time column as an integer.
QString HourOf(const Db::Dialect &dialect, const QString &column);
/// The label of an hour row: the digits padded to two characters, then "点" ("9 点", "14点").
QString HourLabel(int hour);

/// One run: the period, the filter the window built, the grouping of a summary report, whether
/// the department is 全部, and for the drug report the department whose stock is shown.
struct Run {
    ReportFrame::Period period;
    ReportFrame::Filter filter;
    const ReportFrame::Grouping *grouping = nullptr;
    bool allDepartments = true;
    QString stockDepartment; ///< empty: the operator's departments
};

/// Fills the result: the statements, the merge of returns, the derived columns, the totals row.
/// A summary without grouping ("请选择汇总方式！") and the sales summary by warehouse over all
/// departments ("请选择[部门]！") warn and leave the result as it was; false then. Throws Db::Error.
bool Summarise(Kind report, ReportFrame::ResultTable &table, const Run &run);

// ---- 供货商销售分析表 and 滞销药品明细表 ------------------------------------------------------------

/// The columns of the supplier sales analysis and its ranking entries.
std::vector<ReportFrame::Column> SupplierSalesColumns();
QList<QPair<QString, QString>> SupplierSalesRankings();

/// For every drug whose own supplier code is `supplier`: receipts net of purchase returns, sales
/// net of sales returns (only those settled by `method` unless it is "%") and the stock, all in
/// the departments of `department` ("%": the operator's). Throws Db::Error.
void SummariseSupplierSales(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                            const QString &department, const QString &supplier, const QString &method);

/// What the slow-mover list is asked for.
struct SlowMoverRun {
    ReportFrame::Period period;
    QString department = QStringLiteral("%");
    QString category = QStringLiteral("%");
    QString marketingClass = QStringLiteral("全部");
    QString supplier;
    QString threshold; ///< not a number counts as 0
};
/// The drugs in use with a positive quantity on hand whose audited sales quantity in the period
/// (sales outbound only) is absent or below the threshold, by category and code: BM, MC, GG, JXMC,
/// SCCJ, JLDW, XS_SL, KC_SL, KC_JE, LB. Throws Db::Error.
Db::Rows SlowMovers(const SlowMoverRun &run);

// ---- 处方销售明细表 ---------------------------------------------------------------------------------

std::vector<ReportFrame::Column> PrescriptionSalesColumns();
/// The audited sales bills linked to a prescription, by drug, with the margin rate; `filter` holds
/// the department, category, prescription people, type and source and drug visibility. Throws
/// Db::Error.
void SummarisePrescriptionSales(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                                const ReportFrame::Filter &filter);

// ---- 单品销售汇总表 ---------------------------------------------------------------------------------

/// The top-level departments in use (BM, MC), whose subtrees get a stock and a sales column.
Db::Rows TopDepartments();
/// The item summary's columns: the drug, KCHJ, XSHJ, then KC and XS followed by each code.
std::vector<ReportFrame::Column> ItemSummaryColumns(const Db::Rows &departments);
/// The drug entries of the item summary (each matched as "contains"; empty: no condition).
struct ItemFilter {
    QString code, barcode, name, initials, manufacturer;
};
/// Per drug with a category row: the quantity on hand and the gross sales quantity of the period
/// of each top-level department's subtree and their totals, pivoted in memory (no temporary
/// tables). Throws Db::Error.
void SummariseItems(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const Db::Rows &departments,
                    const ItemFilter &filter);

// ---- 单品销售分析表 ---------------------------------------------------------------------------------

std::vector<ReportFrame::Column> ItemSalesColumns();
/// Audited sales per department and drug with the department's available stock of the drug and
/// the unit price (amount ÷ quantity at the price decimals, empty without a positive quantity);
/// `filter` holds the department, persons, category, marketing class and drug visibility.
/// Throws Db::Error.
void SummariseItemSales(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                        const ReportFrame::Filter &filter);

// ---- 药品销售流向表 ---------------------------------------------------------------------------------

std::vector<ReportFrame::Column> DrugTraceColumns();
/// Every audited sale line of one drug in the period in the operator's departments, newest
/// first, with the customer's address and phones; `batch` (unless empty or 全部) limits to it.
/// Throws Db::Error.
Db::Rows DrugTrace(const ReportFrame::Period &period, const QString &drugCode, const QString &batch);
/// Every batch ever sold of the drug.
QStringList SoldBatches(const QString &drugCode);

// ---- 员工提成明细表 and 提成分析 -------------------------------------------------------------------

/// What a commission run is asked for.
struct CommissionRun {
    ReportFrame::Period period;
    QString department = QStringLiteral("%"); ///< a code takes its sub-departments; "%" the operator's
    int mode = 0;                             ///< Default.ini Public/TC: 0 the employee's rates, else the drug's
    QString ownEmployee;                      ///< non-empty: only bills whose person in charge is this code
};
/// The commission mode of Default.ini (section Public, key TC).
int CommissionMode();
std::vector<ReportFrame::Column> CommissionColumns();
std::vector<ReportFrame::Column> CommissionLineColumns();
/// Per person in charge: quantity, amount, margin and the three commissions of the audited sales
/// less the returns, their total, ranked by it (highest first), and the totals row. Throws Db::Error.
void SummariseCommissions(ReportFrame::ResultTable &table, const CommissionRun &run);
/// The sale and return lines of one person in charge with rates and commissions (returns negated),
/// by date, sales before returns, and the totals row. Throws Db::Error.
void CommissionLines(ReportFrame::ResultTable &table, const CommissionRun &run, const QString &employee);

// ---- 销售收款明细表 and 销售客流分析表 -----------------------------------------------------------

/// The settlement methods that get a column: the enabled ones of a type below 9, and every method
/// that occurs in a settlement line (one disabled since included), in code order: BM, MC.
Db::Rows ReceiptMethods();
/// The receipts report's columns for those methods: MC, HJ, then "J" and the method code.
std::vector<ReportFrame::Column> ReceiptColumns(const Db::Rows &methods, const QString &groupLabel);
/// Per person or department (`groupColumn`: Z.JBRMC, Z.ZDR, Z.SHR or Z.BMBM's name Z.BMMC): the
/// settlement amounts by method of audited sales, top-ups and receipt bills, less those of sales
/// returns; HJ is every amount of the row. Throws Db::Error.
void SummariseReceipts(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const QString &department,
                       const QString &groupColumn);

std::vector<ReportFrame::Column> CustomerFlowColumns(const QString &groupLabel);
/// Per day (`byDate`) or person in charge: net bill totals, cost, margin and visits, with the
/// members' share and the ticket sizes. Throws Db::Error.
void SummariseCustomerFlow(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                           const QString &department, bool byDate);

/// Registers the starter templates of the report keys.
void RegisterTemplates();

} // namespace SalesReports
