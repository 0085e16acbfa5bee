#pragma once
// The batch choice of outgoing bills: which stock rows of a department a drug leaves from, and
// how a quantity is spread over them. Every outgoing bill (sale, return to supplier, retail,
// transfer, loss) takes its batches here, so the order is the same everywhere.
//
// The candidates are the department's stock rows of the drug with available quantity (KYSL
// above 0) and no reservation (YDSL 0 or empty). The order is a policy applied in code, so both
// database kinds sort the same way (an empty expiry date sorts first, as the old server did).

#include "Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Db {
class Connection;
}

namespace BatchAllocation {

/// One candidate stock row.
struct Batch {
    QString warehouseCode, warehouseName;
    QString batch; ///< SCPH
    QDateTime made, expires; ///< SCRQ, YXQZ (invalid when empty)
    QString location;        ///< HWBH
    Decimal available;       ///< KYSL
    Decimal onHand;          ///< KCSL
    Decimal cost;            ///< CBJJ
    int shelfLife = 0;       ///< YXQX
    /// The drug's location in the batch's warehouse (YP_HWBH), when it was read with the batch
    /// (SaleCandidatesColumn); unset when it was not read.
    std::optional<QString> warehouseLocation;
};

/// The order in which batches are used.
enum class Policy {
    /// "order by YXQZ,SCPH,KCSL desc": earliest expiry, then batch number, then the larger stock.
    FirstExpiry,
    /// "order by YXQZ,SCPH asc": earliest expiry, then batch number (lines copied from another
    /// bill).
    ExpiryThenBatch,
};

/// Sorts the candidates by the policy (stable).
void Order(QList<Batch> &batches, Policy policy = Policy::FirstExpiry);

/// The candidates of `department` (the stock department) for `drug`, ordered; only the batch
/// `onlyBatch` when it is not empty; only the warehouse `onlyWarehouse` when it is not empty.
QList<Batch> Candidates(Db::Connection &db, const QString &department, const QString &drug,
                        const QString &onlyBatch = {}, const QString &onlyWarehouse = {},
                        Policy policy = Policy::FirstExpiry);

/// The candidates a sale may take: those of Candidates without the batches stopped from sale
/// (ZT 1, set by the stop-sale notices), so neither the sale's nor the counter's automatic batch
/// choice puts a stopped batch on a line.
QList<Batch> SaleCandidates(Db::Connection &db, const QString &department, const QString &drug,
                            const QString &onlyBatch = {}, Policy policy = Policy::FirstExpiry);

/// True when the department holds `drug` in stock rows a sale could take but for their stop from
/// sale (ZT 1); only the batch `onlyBatch` when it is not empty. A sale that finds no candidate
/// tells the cashier so instead of leaving the line without a batch.
bool StoppedFromSale(Db::Connection &db, const QString &department, const QString &drug, const QString &onlyBatch = {});

/// On the server kind, the sale candidates of the drug `drug` in the department `department`
/// (SQL expressions of the enclosing statement, such as "Y.BM" and a placeholder) as one column
/// of a larger read, so that a scan reads its drug and its batches in one round trip: the stock
/// rows of SaleCandidates (any batch) with their warehouse's location of the drug, as a JSON text
/// that SaleCandidatesOf turns into the ordered candidates.
QString SaleCandidatesColumn(const QString &department, const QString &drug);
/// The candidates of a SaleCandidatesColumn value, ordered by `policy`; none for a null value.
QList<Batch> SaleCandidatesOf(const QVariant &column, Policy policy = Policy::FirstExpiry);

/// One share of a spread quantity.
struct Share {
    int index = -1; ///< into the candidates; -1 for the rest that no batch covers
    Decimal quantity;
};

/// Spreads `quantity` over the ordered candidates: each takes min(rest, its available quantity)
/// until nothing is left. When the batch `preferred` alone has enough, only it is used. A rest
/// that the batches cannot cover comes last with index -1. A quantity not above 0 gives nothing.
QList<Share> Spread(const QList<Batch> &batches, Decimal quantity, const QString &preferred = {});

} // namespace BatchAllocation
