#pragma once
// The books read from the audited vouchers and the audited opening account-balance bills of a
// year: the general and detail ledgers of one account, the account balance table and the trial
// balance. Nothing computed is stored; every amount is exact to the cent (Decimal).

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace Books {

/// The report keys of the books ("ZW101" ... "ZW302") with their installed templates.
const QStringList &PrintKeys();
/// Registers the installed templates of the books' report keys.
void RegisterTemplates();

/// Both dates lie in one calendar year (the books' own rule: "日期范围不能跨年度！").
bool OneYear(const QDate &from, const QDate &to);
/// "日期范围不能跨年度！"
QString CrossYearMessage();

/// An account of the chart as the ledgers read it.
struct Account {
    QString code, fullName, fx; ///< BM, QC, FX
    int level = 0;              ///< CC: 0, 1 or 2
    bool found = false;
    /// "DW", "BM" or "YG" by FZ_DW, FZ_BM, FZ_YG (the last one set wins); empty for none.
    QString auxiliaryKind;
    /// The voucher-line column that holds this account at its level: KM1BM, KM2BM or KM3BM.
    QString levelColumn() const;
};
/// The account of code `code`; not `found` when the chart has none.
Account ReadAccount(const QString &code);

/// The auxiliary item a ledger is narrowed to; an empty code for none.
struct Item {
    QString kind, code, name;
    /// The voucher-line column of the kind: DWBM, BMBM or YGBM.
    QString column() const;
};

/// The balance and its direction as the books show them: the balance on the account's side
/// (negative on the other side) with the account's direction, or "平" for zero.
struct Balance {
    Decimal amount;
    QString fx;
    static Balance Of(const QString &accountFx, Decimal debit, Decimal credit);
};

/// One line of a ledger.
struct LedgerLine {
    QDate date;
    QString voucherId; ///< detail ledger: the voucher's ID
    QString summary;
    Decimal debit, credit;
    Balance balance;
    QString sourceName, sourceId; ///< detail ledger: the source bill's kind name and number
};

enum class LedgerKind { General, Detail };

/// The ledger of `account` from `from` to `to` (one year): the opening row "期初余额", one row per
/// voucher date ("汇总") or per voucher line, then "本期发生额及本期余额" (the net movement of the
/// range) and "累计发生额及期未余额" (opening included, the closing balance).
std::vector<LedgerLine> Ledger(LedgerKind kind, const Account &account, const Item &item, const QDate &from, const QDate &to);

/// One row of the account balance table.
struct BalanceRow {
    QString code, name, fx; ///< name indented two spaces per level
    int level = 0;
    Decimal ncJf, ncDf;     ///< 年初余额
    Decimal qcfsJf, qcfsDf; ///< 期初发生: accumulated before the books and vouchers before the range
    Decimal qcyeJf, qcyeDf; ///< 期初余额, on the account's side only
    Decimal bqfsJf, bqfsDf; ///< 本期发生
    Decimal qmyeJf, qmyeDf; ///< 期末余额, on the account's side only
    Decimal bnljJf, bnljDf; ///< 本年累计
};
/// Every account in use of the three levels in code order; a parent carries its sub-accounts.
std::vector<BalanceRow> BalanceTable(const QDate &from, const QDate &to);

/// One row of the trial balance.
struct TrialRow {
    QString code, name, fx;
    Decimal qcJf, qcDf, bqJf, bqDf, qmJf, qmDf;
};
/// The top-level accounts with an opening balance or vouchers up to `to`, then the total row
/// "99999" "合 计".
std::vector<TrialRow> TrialBalance(const QDate &from, const QDate &to);

} // namespace Books
