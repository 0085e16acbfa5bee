#pragma once
// The monthly depreciation of the fixed-asset register: one FA_Depreciation row per depreciable
// asset and month, the month's work of the units-of-work assets, the audit that moves the assets'
// accumulated figures, and the month's voucher, kept only when it is audited in the viewer.

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace Db {
class Connection;
}

namespace Depreciation {

using Row = QVariantMap;

/// "yyyymm" of a year text and a month.
QString PeriodText(const QString &year, int month);
/// The first day of a period.
QDate FirstDay(const QString &period);

/// The rows of a month, by department and asset; `unitsOnly` the units-of-work rows.
std::vector<Row> Rows(Db::Connection &db, const QString &period, bool unitsOnly = false);
/// Whether the month has rows.
bool Generated(Db::Connection &db, const QString &period);

/// Makes the month's rows in one batch: the depreciable assets in the register that still have
/// periods or work to go and, with `enteredBefore`, were entered before the month began. Returns
/// the rows written; refuses with its message (and returns -1) when the month has rows.
int Generate(Db::Connection &db, const QString &period, bool enteredBefore);

/// The derived values of a units-of-work row after its month's work changed.
void SetWork(Row &row, const QVariant &work);
/// Writes the work (and use department) of the given rows in one transaction.
bool SaveWork(Db::Connection &db, const std::vector<Row> &rows, bool quiet);

/// Audits the rows shown (the current row decides whether the month is audited) after
/// confirmation, in one transaction: the assets' accumulated figures move by the rows.
bool Audit(Db::Connection &db, const std::vector<Row> &shown, const Row &current);
/// Withdraws the audit of the rows shown after confirmation, in one transaction.
bool Unaudit(Db::Connection &db, const std::vector<Row> &shown, const Row &current);

/// The month's voucher over the rows shown (rows without depreciation are left out): written,
/// shown with `view`, and kept (its number on the rows) only when audited there, else deleted.
/// Returns the number kept, or empty.
QString MakeVoucher(Db::Connection &db, const std::vector<Row> &shown, const Row &current,
                    const std::function<void(const QString &id)> &view);
/// The machine number of a depreciation voucher.
QString NextVoucherNumber(Db::Connection &db, const QDate &date);

/// Deletes the month's rows after confirmation; refused when the current row is audited.
bool DeleteMonth(Db::Connection &db, const QString &period, const Row &current);
/// Deletes one row after confirmation; refused when it is audited.
bool DeleteRow(Db::Connection &db, const Row &row);

/// The print and export title of the month, "yyyy年m月" + `what`.
QString Title(const QString &year, int month, const QString &what);

} // namespace Depreciation
