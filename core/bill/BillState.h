#pragma once
// The state of a stored bill as another user may have changed it: the audit flag SH, the voucher
// number PZH and, on transfers, the receipt and acceptance flags QR and YS. A bill may only be
// changed while these still hold what was loaded.

#include "RowSet.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

namespace Db {
class Connection;
class RawRow;
}

namespace BLL_2 {

/// "当前单据的审核状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！"
extern const QString kAuditStateChanged;

/// The header columns that make up the state of a bill of `kind`: SH; PZH unless the kind is one
/// of SHD, YSD, CLD, QCKCD, QCWLD, QCKMD (they are never booked); QR and YS for DBD.
QStringList BillGuardColumns(const QString &kind);

/// The message shown when the guard column `column` no longer holds the loaded value.
QString BillStateChangedMessage(const QString &column);

/// The first of `guardColumns` whose stored value in `table` (row `id`) differs, as text, from
/// `loaded` (a null loaded value counts as empty). Empty when every column holds; "" is also
/// returned when there is no such row and `missingRowCounts` is false, else "SH". With `read` (a
/// scalar subquery and its values) the same statement reads it into `readValue` (a text or null;
/// untouched when there is no such row). `more` (select items bound with their values, after
/// `read`) goes with it, handed to `readMore` with the row and the column of its first item.
QString ChangedGuardColumn(Db::Connection &db, const QString &table, const QString &id, const RowSet &loaded,
                           const QStringList &guardColumns, bool missingRowCounts,
                           const QPair<QString, QVariantList> *read = nullptr, std::optional<QVariant> *readValue = nullptr,
                           const QPair<QString, QVariantList> &more = {},
                           const std::function<void(const Db::RawRow &, int first)> &readMore = {});

/// True, having shown the message (caption "提示：", warning), when the state of the bill in the
/// open header (its `ID` row in kind + "_ZB") differs from the state loaded. A bill that is not
/// in the database has nothing to compare: false.
bool CheckBillStateUnchanged(const RowSet &header, const QString &kind);
bool CheckBillStateUnchanged(Db::Connection &db, const RowSet &header, const QString &kind);

} // namespace BLL_2
