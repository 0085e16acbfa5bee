#pragma once
// 药品库存分析表: per drug, the opening stock at the start of a period, what came in and went out
// during it, the closing stock with its average cost and value, and, for a period ending on the
// working date, the difference from what the stock rows hold. Summed in the database from the
// ledger's movement sources, one grouped statement per source, merged per drug in memory.

#include "ReportFrame.h"
#include "StockLedger.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace StockAnalysis {

/// The report template's key.
QString Key();
/// The result columns in grid order; the average cost and closing value are cost columns.
std::vector<ReportFrame::Column> Columns();

struct Run {
    QDate from, to;
    QDate workDate;
    StockLedger::DrugScope scope;
};

/// The four texts of a run: the start of the year's movements, the last second before the
/// period, the period's first and last second.
struct Texts {
    QString yearStart, dayBefore, from, to;
};

enum class Outcome {
    Done,
    CrossYear, ///< "日期范围不能跨年度！": the result stays empty
};

/// The whole run into `table` (defined with Columns(), key YPBM): the opening from the
/// opening-stock bills and the movements before the period, the period's movements, the stock
/// rows on the working date, the closing figures and the totals row (first, without a code).
/// `progress` is told each statement's number (1 to 29). Throws Db::Error.
Outcome Summarise(ReportFrame::ResultTable &table, const Run &run, Texts &texts,
                  const std::function<void(int)> &progress = {});

/// 显示类型: every row, the rows with a closing quantity, the rows with a difference.
enum class Display { All, NonZero, Differences };
void ShowOnly(ReportFrame::ResultTable &table, Display display);

/// The remark of a drug held in the stock rows that no bill names.
QString NotInBillsRemark();

void RegisterTemplates();

} // namespace StockAnalysis
