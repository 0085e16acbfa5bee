#pragma once
// The month-end closing of profit and loss: one audited voucher per profit-and-loss category that
// empties the period balances of its accounts into "本年利润", and the move of the accounting
// month (GG_XTBL QYND/DQYF); and its undo. Each action is one transaction that first moves the
// period row from the month the caller saw, so two operators cannot close one month twice.

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Db {
class Connection;
}

namespace PeriodClosing {

/// The seven categories (BM_KM.LX) in closing order; the first two are income.
const QStringList &Categories();
inline constexpr int kIncomeCategories = 2;

/// An accounting month and its first and last day.
struct Month {
    int year = 0, month = 0;
    QDate first() const { return QDate(year, month, 1); }
    QDate last() const { return first().addMonths(1).addDays(-1); }
    Month next() const { return month == 12 ? Month{year + 1, 1} : Month{year, month + 1}; }
    Month previous() const { return month == 1 ? Month{year - 1, 12} : Month{year, month - 1}; }
    bool operator==(const Month &) const = default;
};

/// What the operator fills in the dialog.
struct Request {
    Month month;           ///< the period the window shows
    QString word;          ///< PZZ
    QString summary;       ///< "结转3月份损益"; a line's ZY is summary + "-" + category
    QString operatorCode;  ///< the machine number's suffix
    QString operatorName;  ///< ZDR and SHR
    QString profitAccount; ///< KMBM of "本年利润"
};

/// The code of the fixed account whose name ends in "本年利润"; empty when none.
QString ProfitAccountCode(Db::Connection &db);
/// The default summary of a month: "结转" + month + "月份损益".
QString DefaultSummary(int month);

/// Closes `request.month`: writes the closing vouchers of its categories and moves the period
/// one month on (after December to January of the next year with QYYF 1). Returns the number of
/// vouchers written. Throws Db::Error, with nothing written, when the account set's period is
/// no longer that month or there is no "本年利润" account.
int Close(Db::Connection &db, const Request &request);
/// Undoes the closing of the month before `current`: deletes its closing vouchers and moves the
/// period back to it (QYYF untouched). Returns the number of vouchers deleted. Throws Db::Error,
/// with nothing changed, when the account set's period is no longer `current`.
int Undo(Db::Connection &db, const Month &current);

} // namespace PeriodClosing
