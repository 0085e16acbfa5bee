#pragma once
// The stock rows that the maintenance plans, the maintenance and display-check records and the
// near-expiry tracking draw their lines from: a department's rows holding stock, with their drug,
// under the filters of those windows. Day counts are whole days from the server's today, as the
// day-difference of the dates; every value is bound.

#include "Database.h"
#include "GspRecord.h"
#include "SqlCondition.h"

#include <QDate>

#include <functional>
#include <optional>

class GspEditor;
class RowSetModel;

namespace Gsp {

struct StockFilter {
    QString category = QStringLiteral("%"); ///< a category and those below it by code; "%": all
    enum class KeyList { Any, Listed, ListedAnywhere } keyDrugs = KeyList::Any;
    bool splitDrugs = false;            ///< the split-off product of a split definition (YP_SPLIT)
    std::optional<int> expiresWithin;   ///< expiry from today up to that many days ahead
    std::optional<int> inStockOver;     ///< received more than that many days ago
    /// Last maintained that many days ago or more (a batch never maintained is not due), for
    /// drugs off the department's key list (`ordinaryDue`) or on it (`keyDue`).
    std::optional<int> ordinaryDue, keyDue;
    /// Near expiry by the drug's own window: a shelf life, and expiry from today up to JXQX days.
    bool nearExpiry = false;

    SqlCondition sql(Db::Connection &db, const QString &department, const QDate &today) const;
};

/// The drug search of the records within a department's stock: enabled drugs whose barcode or
/// code is the text or whose pinyin (or, `byApprovalNumber`, approval number) holds it (the code
/// alone when `exact`), each with SL, its available quantity in the department; only those with
/// available stock when `withStockOnly`. Ordered by category and code. Throws Db::Error.
Db::Rows FindDrugsInStock(Db::Connection &db, const QString &department, const QString &text, bool exact, bool withStockOnly,
                          bool byApprovalNumber = true);

/// The server's today.
QDate ServerToday(Db::Connection &db);

/// The department's stock rows with stock (KCSL above 0) under the filter, ordered by category,
/// drug, expiry and batch: the drug's BM, MC, TYMC, GG, JXMC, CDMC, SCCJ, PZWH, JLDW, YXQX and
/// JXQX, the row's SCPH, SCRQ, RKRQ, YXQZ, KCSL, KYSL and DWMC. Drugs hidden with BJ '*' are
/// left out (`hideMarked`, or for operators without the right "SEE_ALL_YP"). Throws Db::Error.
Db::Rows StockBatches(Db::Connection &db, const QString &department, const SqlCondition &condition, bool hideMarked = false);

/// Each stock row becomes a line: the line `row` while it has no drug, else a new one; `fill`
/// sets the line from the stock row.
void AddLines(GspEditor &e, int row, const Db::Rows &batches,
              const std::function<void(RowSetModel &lines, int line, const Db::Row &batch)> &fill);

/// The whole number of days typed into the panel's day box `key`; none for any other text.
std::optional<int> PanelDays(const PanelChoice &choice, const QString &key);

} // namespace Gsp
