#pragma once
// The settlement history of a bill ("结算历程": what it settled at once and every audited
// receipt, payment and write-off line that settled it later, with a total) and the voucher
// view ("调阅记账凭证": the vouchers made from a bill by its voucher number). Both only read.

#include "RowSet.h"
#include "RowSetModel.h"

#include <QString>
#include <QStringList>

namespace SettlementHistory {

/// The kinds the settlement bills refer to in their DJLX.
const QStringList &BillKinds();
/// The total row's type text.
extern const QString kTotal;

/// Fills `rows` with the fields SORT (hidden), RQ, LX, ID, JE, JBRMC, BZ and the rows of the
/// bill on row 0 of `header` (its ID, RQ and XJS): its own settlement unless the kind is an
/// order or a settlement bill, then the audited receipt, payment and write-off lines in date,
/// sort and number order, then the total row. std::invalid_argument for a kind not in
/// BillKinds(); Db::Error from the database.
void Fill(RowSetModel &rows, const QString &billKind, const RowSet &header);

} // namespace SettlementHistory

namespace VoucherView {

/// The IDs of the vouchers booked under `voucherNumber`; none for an empty number.
QStringList VoucherIds(const QString &voucherNumber);
/// The fields ZY, KMBM, KMQC, JFJE, DFJE of the voucher lines, in XH order, into `lines`.
void LoadLines(RowSetModel &lines, const QString &voucherId);

} // namespace VoucherView
