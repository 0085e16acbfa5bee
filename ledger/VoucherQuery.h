#pragma once
// "凭证查询": the voucher headers of a date range, narrowed by word and audit state, and one
// stored voucher laid out in the voucher print format "JZPZ".

#include "Database.h"
#include "ReportLayout.h"

#include <QDate>
#include <QString>

namespace VoucherQuery {

enum class State { All, Audited, Unaudited };

/// The headers (ID, RQ, PZZ, FJS, ZDR, SHR, DJMC, DJID, SH in this order) of the vouchers dated `from` to `to` (whole days) of every kind, of the whole
/// word `word` when it is not empty, in date and ID order.
Db::Rows List(Db::Connection &db, const QDate &from, const QDate &to, const QString &word, State state);

/// Voucher `id` (its header, its lines by XH, the debit total as the amount) laid out in the
/// print format of "JZPZ", or the installed voucher template; the format's preview tick to
/// `preview`. Throws Db::Error.
Report::Document Layout(Db::Connection &db, const QString &id, bool *preview);

} // namespace VoucherQuery
