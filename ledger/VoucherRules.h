#pragma once
// The voucher rules of the bill kinds, as data: for each kind its voucher word, the condition
// that narrows its bills, and per voucher the lines it writes: on which account, on which side,
// of which amount, and when. VoucherGeneration walks the audited bills of a kind through its rule;
// nothing of a kind's rule lives in code.

#include <QList>
#include <QString>
#include <QStringList>

namespace VoucherRules {

/// Where a line's amount goes. BySign: debit when the amount is above zero, else its negation on
/// the credit side.
enum class Side { Debit, Credit, BySign };

/// The account of a line.
enum class Target {
    Fixed,          ///< the fixed accounts `accounts` (one or two levels, GG_KM names)
    Partner,        ///< the bill partner's sub-account of the fixed account accounts[0]
    Stock,          ///< the "库存商品" sub-account of the department (or warehouse) in columns `code`/`name`
    Vat,            ///< "应交税金 - 增值税" with the third level accounts[0] ("进项税额", "销项税额")
    SettlementRows, ///< one line per row of the kind's settlement table with JSJE<>0, amount JSJE
    BillLines,      ///< one line per row of `table` with its own account columns, amount `rowAmount`
    StockByLines,   ///< one stock line per department of `table`'s lines, amount sum(JE)
    HeaderAccount,  ///< the header's own account columns, named with the prefix `prefix`
};

/// A condition on the bill (or, for NotZero, on the line's own amount).
struct Condition {
    enum Kind { NotZero, ColumnNotZero, FlagSet, FlagNotSet, ColumnIs } kind = NotZero;
    QString column;
    int value = 0;
};

struct LineRule {
    Target target = Target::Fixed;
    Side side = Side::Debit;
    /// Header columns of the amount: the first less the others ("0" stands for zero).
    QStringList amount;
    QList<Condition> conditions;
    QStringList accounts;
    QString code = QStringLiteral("BMBM"), name = QStringLiteral("BMMC"); ///< the stock line's department columns
    QString table, rowAmount, prefix;
    int xh = 0;                 ///< a fixed line number; 0: the next one
    QString fullName;           ///< KMQC in place of the joined account names
    QString departmentColumn;   ///< the header column of the line's BMBM; empty: the bill's BMBM
    bool warehouse = false;     ///< a warehouse stock line: CKBM written, no BMBM
    bool noDepartment = false;  ///< no BMBM on the line

    // Builders for the table of rules.
    LineRule ifNotZero() const;
    LineRule when(Condition c) const;
    LineRule at(int lineNumber) const;
    LineRule onDepartment(const QString &codeColumn, const QString &nameColumn, bool lineDept) const;
};

struct VoucherRule {
    QString idSuffix; ///< "-1", "-2" on the sales kinds' two vouchers; empty: the number alone
    QList<Condition> conditions;
    QList<LineRule> lines;
};

struct KindRule {
    QString code;
    QString word;          ///< PZZ
    QString condition;     ///< added before the common condition ("and QR='T'")
    bool wholeDay = false; ///< bills up to 23:59:59 of the generation day (else up to its midnight)
    QList<VoucherRule> vouchers;
    /// The tables the rule reads beside the header (settlement rows, lines).
    QStringList sideTables() const;
};

/// The rules of every bookable kind, in no particular order.
const QList<KindRule> &Rules();
/// The rule of kind `code` (compared exactly); null for a kind that has none.
const KindRule *Find(const QString &code);

} // namespace VoucherRules
