#pragma once
// The profit statement (rows of GG_LRB) and the balance sheet (rows of GG_ZCFZB), computed from
// the audited vouchers and the audited opening account-balance bill of the year into the
// window's copy of the definition rows; nothing computed is written back.

#include "Decimal.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Db {
class Connection;
}

namespace Statements {

// ---- profit statement -------------------------------------------------------------------------

/// One line of the profit statement.
struct ProfitLine {
    int id = 0;
    QString caption;       ///< XM
    std::optional<int> hc; ///< HC
    QString account;       ///< KMBM; empty for a result line
    QString op;            ///< YSF: "+", "-" or "="
    Decimal bq, lj;        ///< 本期数, 本年累计数
};
/// The rows of GG_LRB in ID order.
std::vector<ProfitLine> LoadProfitDefinition(Db::Connection &db);
/// Fills 本期数 (`from` to `to`) and 本年累计数 (1 January to `to`, with the year-start balance
/// and the amounts accumulated before the books started) of every line; closing vouchers never
/// count. An account line adds its amount ("+": credit − debit) or subtracts it (any other
/// operator: debit − credit) from the running results, which a "=" line without account shows.
/// `progress` hears the number (from 1) of each line as it is computed.
void ComputeProfit(std::vector<ProfitLine> &lines, const QDate &from, const QDate &to,
                   const std::function<void(int line)> &progress = {});

// ---- balance sheet ----------------------------------------------------------------------------

/// One line of one side of the balance sheet.
struct SheetLine {
    QString accounts;      ///< KMBM1/KMBM2: codes separated by commas
    QString caption;       ///< KMMC1/KMMC2
    std::optional<int> hc; ///< HC1/HC2; a line without number is not computed
    QString formula;       ///< GS1/GS2
    QString fx;            ///< the direction of its balance, from its accounts
    Decimal nc, jf, df, ye;
};
struct SheetRow {
    int id = 0;
    SheetLine left, right;
};
/// The rows of GG_ZCFZB in ID order.
std::vector<SheetRow> LoadSheetDefinition(Db::Connection &db);

/// True when `code` is one whole element of the comma list `accounts` (blanks around an element
/// do not count), so "1001" is not found in "11001,".
bool ListHas(const QString &accounts, const QString &code);

/// One term of a formula: a sign and a line number.
struct Term {
    int sign = 1;
    int line = 0;
};
/// The terms of a formula ("H1+H2-H7": every "H" left out, a term without sign is "+"); none
/// with a term that is not a whole number.
std::optional<std::vector<Term>> ParseFormula(const QString &formula);

/// Computes the sheet as of `date`: the year-start balances and the year's movements of every
/// side's accounts (audited vouchers from 1 January to `date`, closing vouchers included), then
/// the lines in ID order, left before right, formulas over the lines computed before them.
/// A line number or formula reference outside the side's value table (0 to the last row's right
/// line number, 0 to 199 without one) refuses the sheet with its message before anything is
/// computed; a formula that does not read stops the computation with its message, the rows
/// keeping what had been computed. Empty when the whole sheet was computed.
QString ComputeSheet(std::vector<SheetRow> &rows, const QDate &date);

} // namespace Statements
