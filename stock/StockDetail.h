#pragma once
// 药品库存明细表: the stock rows one by one (department, warehouse, drug and batch) under the
// conditions of the stock summary (StockSummary.h), with the sales values at the drug's prices
// or the department's, and the colour of a batch by its expiry. No widgets.

#include "StockSummary.h"

#include <QDate>

namespace StockDetail {

/// The report template's key.
QString DetailKey();

/// The columns in grid order (hidden ones shown through the column set-up); YXQX, BMBM and
/// CKBM are fields only.
std::vector<ReportFrame::Column> DetailColumns();

/// The stock rows under the conditions, the display type tested on each row; the supplier is
/// the one recorded on the stock row. With `departmentPrices` the prices are the department's
/// (YP_PRICE), and rows of a department without a price row for the drug are left out. Drugs
/// without a category are never listed. Ordered by department, category, drug and batch.
/// Throws Db::Error.
Db::Rows Detail(const StockSummary::Conditions &c, bool departmentPrices);

/// The colour of a batch's row: red once expired, then lime below 60 days left, green below
/// 90, blue below 180; none from 180 days on and for drugs without a shelf life.
enum class BatchColour { None, Red, Lime, Green, Blue };
BatchColour Colour(const QDate &day, const QDate &expires, int shelfLife);

} // namespace StockDetail
