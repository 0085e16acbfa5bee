#pragma once
// Cash vouchers: numbered batches (DJQ_ZB) with one row per voucher (DJQ_MX, numbers padded with
// zeros to the width of the last one), and the voucher options of GG_XTBL that the payment split
// reads. A voucher number is unique (the sale finds a voucher by its number alone), so a batch
// whose numbers overlap another's is refused by its save.

#include "Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace CashVouchers {

/// The last number of a batch: count + first − 1 as a plain integer; empty when either is no
/// number or the count is not above 0.
QString LastNumber(int count, const QString &first);
/// The voucher numbers of a batch, each padded with "0" to the width of the last.
QStringList VoucherNumbers(int count, const QString &first);
/// The widest voucher number DJQ_MX keeps.
inline constexpr int kNumberWidth = 10;

bool BatchExists(Db::Connection &db, const QString &batch);

struct Batch {
    QString ph, name;
    double faceValue = 0;
    int count = 0;
    QString first, last;
    QDate issued, validFrom, validTo;
    QString note;
};

/// Checks and writes a batch; a new one with its vouchers, in one transaction. An edited batch
/// keeps its number, count, numbers and vouchers. Shows the check's message and returns false
/// when a check fails; throws Db::Error when the database refuses.
bool SaveBatch(Db::Connection &db, const Batch &batch, bool isNew);

/// The batches issued in the period, by batch number.
Db::Rows Batches(Db::Connection &db, const QDate &from, const QDate &to);
/// The vouchers of a batch by number: `state` 0 every one, 1 unused, 2 used.
Db::Rows Vouchers(Db::Connection &db, const QString &batch, int state);
/// True when a voucher of the batch was used.
bool HasUsedVoucher(Db::Connection &db, const QString &batch);
/// The batch and its vouchers, in one transaction; refused (false) when a voucher was used.
bool DeleteBatch(Db::Connection &db, const QString &batch);

} // namespace CashVouchers
