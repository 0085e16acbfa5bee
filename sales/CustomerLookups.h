#pragma once
// What the seller looks up about a customer while a sale is entered, read-only: the overdue
// unpaid receivables (the gate of the customer choice), the consumption history of the year with
// its running totals, and the last ten prices of a drug sold to the customer.

#include "RowSetModel.h"
#include "Database.h"

#include <QDate>
#include <QString>

namespace CustomerLookups {

/// 1 January of the working year when an audited opening-balance bill is dated in it (the
/// year-end carry-forward writes one); otherwise 1899-01-01, i.e. all history.
QDate YearStart(Db::Connection &db, const QDate &workDate);

/// The overdue items of the customer in `rows` (SORT, RQ, LX, ID, ZY, YJS, EJS, WJS, JSQZ, BMMC,
/// JBRMC, BZ), ordered by SORT, RQ, ID: opening receivables and audited sales with an open
/// amount whose due date has come by the end of the working day. The number of items.
int FillOverdue(Db::Connection &db, RowSetModel &rows, const QString &customer, const QDate &workDate);

/// The texts above and beside the consumption history.
struct HistoryTexts {
    QString consumption; ///< "累计消费：..."
    QString points;      ///< three lines: accumulated, redeemed, remaining points
    QString storedValue; ///< three lines: topped up, spent, balance
};
/// The customer's audited top-ups, sales, returns and point redemptions since the year start in
/// `rows`, ordered by RQ, SORT, ID, with a totals row "合  计" at the end.
HistoryTexts FillHistory(Db::Connection &db, RowSetModel &rows, const QString &customer, const QDate &workDate);
/// The lines of a history row: those of a sale or a return; none for the other kinds.
Db::Rows HistoryLines(Db::Connection &db, const QString &kindText, const QString &billId);
/// One running-total line: label + total + "  (上年结转" + carried + " + 本年发生" + year + ")",
/// every number as "%10.2f".
QString TotalLine(const QString &label, double carried, double year);

/// The ten latest outbound lines of the customer and drug, of any audit state: RQ, ID, SL, DJ,
/// JE, SE, HJ, JBRMC, BZ.
Db::Rows LastTenPrices(Db::Connection &db, const QString &customer, const QString &drug);

} // namespace CustomerLookups
