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

/// The defaults of the acceptance fields of every line whose field is empty.
void FillAcceptanceDefaults(RowSet &lines);

/// Accepts (`accept`) or cancels the acceptance of the listed transfer: the receiving stock rows
/// take (or give back) every line's quantity at its transfer amount, and the bill's receiving
/// supervision codes are written (or deleted), in one transaction that checks the state again.
bool Accept(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool accept);
/// The acceptance's writes and postings inside the caller's transaction (Db::Error refuses).
void RecordAcceptance(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool accept);

} // namespace StockTransfer
