#pragma once
// The stock rows as a report: 药品库存汇总表 (one row per drug, the batches summed) and, sharing
// its conditions, display types and clearing of empty rows, 药品库存明细表 (StockDetail.h, one
// row per batch); and 批号明细, the batches of one drug. No widgets.

#include "ReportFrame.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace StockSummary {

/// The report template's key of the summary.
QString SummaryKey();

/// 显示全部药品 … 仅显示禁售药品, in the order of the display-type list.
QStringList DisplayTypes();
/// 全部, 常温, 阴凉, 冷藏, 冷冻.
QStringList StorageConditions();

/// The conditions both stock reports share. Codes "%" and texts "全部" mean all.
struct Conditions {
    QString department = QStringLiteral("%"); ///< the code and the departments below it
    QString warehouse = QStringLiteral("%");  ///< only with a department
    QString category = QStringLiteral("%");
    QString marketingClass = QStringLiteral("全部");
    QString storage = QStringLiteral("全部");
    QString supplier;     ///< empty for all
    int displayType = 1;  ///< the index into DisplayTypes()
    /// The operator sees every department's stock (SEE_ALL_KC): 全部 is then not limited to the
    /// operator's departments.
    bool allDepartments = false;
};

/// The condition of a display type over the columns the expression names: "%1" the stock
/// quantity, "%2" the available quantity, "%3" the value ("sum(KCSL)" … in the summary, the
/// row's columns in the detail). Empty for 显示全部药品 and for 仅显示禁售药品, which selects
/// the stop-sale rows themselves.
QString DisplayCondition(int displayType, const QString &quantity, const QString &available, const QString &value);

/// The stock condition on `alias`'s columns: the department by prefix (or the operator's
/// departments without allDepartments), the warehouse, the stop-sale rows of type 7.
void AddStockConditions(ReportFrame::Filter &filter, const Conditions &c, const QString &alias);

/// The summary's columns in grid order (hidden ones shown through the column set-up).
/// The drug's descriptive columns the stock reports start with (BM to JLDW).
std::vector<ReportFrame::Column> DrugColumns();
/// The stock counters, cost, prices and amounts of a stock row or of their sums (KCSL to HYJE).
std::vector<ReportFrame::Column> StockColumns();
std::vector<ReportFrame::Column> SummaryColumns();
/// The summary's cost columns beyond the fixed list.
QString SummaryCostColumns();

/// One row per drug with stock rows under the conditions: the summed counters and value, the
/// drug's particulars and prices, ordered by category and code. The calculated columns are
/// Derive's. Throws Db::Error.
Db::Rows Summary(const Conditions &c);

/// The calculated columns of a result row: the price amounts PFJE, LSJE, HYJE, the average cost
/// CBJJ (only with stock above 0) and the margin MLL (only with a retail amount above 0), rounded
/// half away from zero.
void Derive(RowSetModel &model, int row);

/// "删除[&D]": removes, in every department, the stock rows without stock, value or any counter
/// (reserved, lent, borrowed, available all 0). The number removed. Throws Db::Error.
int DeleteEmptyStockRows();

/// The stock rows of one drug by department, warehouse and batch (批号明细): `department` and
/// `warehouse` a code or "%" (the department "%" limited to the operator's departments).
/// Throws Db::Error.
Db::Rows BatchDetail(const QString &department, const QString &warehouse, const QString &drug);

/// Registers the starter templates of the summary and the detail.
void RegisterTemplates();

} // namespace StockSummary
