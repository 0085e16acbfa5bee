#pragma once
// The transfer bill DBD on the stock bill frame: goods leave the sending stock department and
// warehouse (DCBMBM, DCCKBM) at the cost of their batch and arrive at the receiving ones
// (DRBMBM, DRCKBM) at the transfer price of the bill's price column. With receipt confirmation
// (GG_XTBL.QR_DBD) the audit only takes the goods out; the receiving side confirms the receipt
// and then accepts the goods, which puts them into its stock rows with their supervision codes.

#include "BillKind.h"
#include "RowSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class BillModel;
namespace Db {
class Connection;
}

namespace StockTransfer {

/// DBD 调拨单.
BillKind Kind();

/// The price column captions of a transfer, "成本价" first.
QStringList PriceCaptions();
/// The field of a price caption: CBJJ, PFJ, LSJ, HYJ, P1 to P5; any other caption CBJJ.
QString PriceFieldOf(const QString &caption);
/// Takes `caption` as the bill's price column (SYJG); with `reprice` every line gets the price
/// of that column again.
void SetPriceCaption(BillModel &bill, const QString &caption, bool reprice);
/// The receiving department was chosen by the user: its transfer price caption (BM_BM.DBJ),
/// when it has one and `mayChoosePrice`, becomes the bill's, without repricing the lines.
void ReceivingDepartmentChosen(BillModel &bill, bool mayChoosePrice);

/// A batch typed into line `row` (the part after the last "=", "?" or "/" of a scanned address):
/// taken only on a batch-managed line with a drug, with the dates, supplier, cost and shelf of
/// the sending warehouse's row of that batch (empty and 0 without one). False when refused.
bool EnterBatch(BillModel &bill, int row, const QString &typed);
/// A batch chosen from the batch pick-list for line `row`.
struct ChosenBatch {
    QString batch, made, expires, supplierCode, supplierName, shelf;
    double cost = 0;
};
void TakeBatch(BillModel &bill, int row, const ChosenBatch &chosen);
/// The batch pick-list a drug entry opens when Public/PH_Auto is on and the sending warehouse
/// has more than one batch of the drug (the window installs it); false when nothing was chosen.
using BatchChooser = std::function<bool(BillModel &bill, int row, ChosenBatch &chosen)>;
BatchChooser &EntryBatchChooser();
/// The service's batch of a supervision code not yet received here; false when it has none.
using TraceCodeBatch = std::function<bool(const QString &code, QString &batch)>;
/// A supervision code typed or scanned: refused when the bill has it already; a code received
/// in stock gives its drug and batch, any other its drug by product prefix and the batch the
/// service names. The drug fills the current line when it has none, else a new one, and the code
/// becomes one of the line's sending codes. False when refused.
bool EnterTraceCode(BillModel &bill, const QString &code, const TraceCodeBatch &batchOfCode);
/// The service's batch of a code, through the drug-trace web API; false on no answer.
bool ServiceTraceCodeBatch(const QString &code, QString &batch);
/// The look-up a code typed into the drug column uses: ServiceTraceCodeBatch unless replaced.
TraceCodeBatch &TraceCodeLookup();

/// Lines copied from a purchase receipt (`source` "RKD"), another transfer ("DBD") or a sales
/// replenishment list ("BHD") `sourceId`: each fills the current line when it has no drug, else
/// a new one. A transfer or replenishment line's quantity is spread over the sending warehouse's
/// batches, earliest expiry first, at their on-hand quantity. False when refused.
bool CopyLines(BillModel &bill, const QString &source, const QString &sourceId);

/// The print values of the transfer beside the shared ones: AllRows, CurrentXJ (the transfer
/// amounts of the page up to the current line) and KCSL (the sending warehouse's stock of the
/// current line's drug).
std::optional<QVariant> PrintVariable(BillModel &bill, const QString &name, const RowSet &lines, int rowsPerPage);

/// Adds every batch with available stock of the sending warehouse (of drug category
/// `category`, "%" all) as a line with its available quantity.
void FillFromStock(BillModel &bill, const QString &category);
/// The transport of a confirmed receipt.
struct Transport {
    QString vehicle;
    QDateTime departed, arrived;
};

/// The state a transfer list shows: "待收货", "已收货" or "已验收".
QString StateText(const RowSet &header, int row);

/// The shelf positions on the receiving side for every line of `lines` (HWBM), by the header's
/// receiving department and warehouse.
void FillReceivingShelves(const RowSet &header, RowSet &lines);

/// Confirms (`confirm`) or cancels the receipt of the listed transfer `listed` (its current row
/// with ID, SH, PZH, QR, YS as listed), with the line temperatures and shelves of `lines`. Asks,
/// checks the rights DRQR / DRQX and the bill's state, and shows the outcome. The state is
/// checked again inside the transaction, so of two operators receiving one transfer one
/// succeeds. False when refused or failed.
bool Receive(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool confirm, const Transport &transport);

/// The receipt's writes inside the caller's transaction: Db::Error when the stored state is no
/// longer the listed one.
void RecordReceipt(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool confirm, const Transport &transport);

/// The newest purchase acceptance (`YSD_ZB` by date) with a line of the drug's batch: its
/// number and whether it is audited; false when there is none.
bool LatestPurchaseAcceptance(Db::Connection &db, const QString &drug, const QString &batch, QString &id, bool &audited);

/// The defaults of the acceptance fields of every line whose field is empty.
void FillAcceptanceDefaults(RowSet &lines);

/// Accepts (`accept`) or cancels the acceptance of the listed transfer: the receiving stock rows
/// take (or give back) every line's quantity at its transfer amount, and the bill's receiving
/// supervision codes are written (or deleted), in one transaction that checks the state again.
bool Accept(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool accept);
/// The acceptance's writes and postings inside the caller's transaction (Db::Error refuses).
void RecordAcceptance(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool accept);

} // namespace StockTransfer
