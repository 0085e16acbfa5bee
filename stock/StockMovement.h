#pragma once
// 药品增减变动情况表: per drug, the balance at the start of a period, what came in and went out by
// kind of movement, and the balance at its end, in quantities or in cost amounts. Rebuilt from the
// audited bills alone (never from the stock rows), one grouped statement per kind and range over
// the ledger's movement sources.

#include "ReportFrame.h"
#include "StockLedger.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace StockMovement {

QString Key();
std::vector<ReportFrame::Column> Columns();
/// The seven increasing and the seven decreasing columns, in grid order.
const QStringList &IncreaseColumns();
const QStringList &DecreaseColumns();

enum class Mode { Quantity = 1, Amount = 2 };
/// The text of a mode: "按数量汇总", "按金额汇总".
QString ModeText(Mode mode);
/// The refusal of a mode before anything runs: amounts need the right to see costs.
QString Refusal(Mode mode);

struct Run {
    QDate from, to;
    Mode mode = Mode::Quantity;
    StockLedger::DrugScope scope; ///< the marketing class is not a condition of this report
};

/// The date-time texts of a run: the opening range and the period.
struct Texts {
    QString openingStart, openingEnd, periodStart, periodEnd;
};

enum class Outcome {
    Done,
    CrossYear, ///< "日期范围不能跨年度！": the result stays empty
};

/// The whole run into `table` (defined with Columns(), key YPBM): the opening balance from the
/// opening-stock bills rolled forward over the movements before the period, the period's
/// movements by kind, the closing balance, the totals row (first, without a code) and the
/// display formats of the mode. `progress` is told each statement's number. Throws Db::Error.
Outcome Summarise(ReportFrame::ResultTable &table, const Run &run, Texts &texts,
                  const std::function<void(int)> &progress = {});

/// The display formats of the mode on every number field: the quantity decimals, or the price
/// decimals for amounts (the retail price too).
void ApplyFormats(RowSetModel &model, Mode mode);

/// The titles of the opening and closing columns for the mode.
QString OpeningTitle(Mode mode);
QString ClosingTitle(Mode mode);

void RegisterTemplates();

} // namespace StockMovement
