#pragma once
// The voucher store: headers in JZPZ_ZB, lines in JZPZ_MX. Every writer of vouchers (the
// generator, the manual voucher, the closing, fixed assets and payroll) goes through these
// routines: the machine voucher number PZH, the sub-account convention and the batch write.
//
// A machine number is "yymmdd" + the last four characters of the operator code + a kind digit +
// a five-digit serial that continues the greatest stored number of that prefix.

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace Db {
class Connection;
}

namespace VoucherStore {

/// Voucher kinds (DJLX) that do not come from bills; any other DJLX is a bill-kind code.
inline const QString kManual = QStringLiteral("SG");
inline const QString kClosing = QStringLiteral("JZ");
inline const QString kPayrollAccrual = QStringLiteral("JTGZ");
inline const QString kPayrollPayment = QStringLiteral("ZFGZ");
/// The condition that picks generated vouchers: "DJLX not in ('SG','JZ','JTGZ','ZFGZ')".
QString GeneratedCondition();

/// Kind digits of the machine number.
enum KindDigit { Payroll = 3, AssetChange = 4, Depreciation = 5, Closing = 8, Generated = 9 };

/// The last four characters of the operator code (the whole code when shorter).
QString OperatorSuffix(const QString &operatorCode);
/// "yymmdd" of `date` + the operator suffix + the kind digit.
QString NumberPrefix(const QDate &date, const QString &operatorCode, int kindDigit);
/// The serial of the greatest stored PZH that begins with `prefix`; 0 when none.
int LastSerial(Db::Connection &db, const QString &prefix);
/// `prefix` + the serial as five digits. Throws Db::Error past 99999, so no shorter or longer
/// number is ever written.
QString MachineNumber(const QString &prefix, int serial);
/// The next machine number of a writer that books one voucher (assets, depreciation, payroll).
QString NextMachineNumber(Db::Connection &db, const QDate &date, const QString &operatorCode, int kindDigit);

/// SSNY of a closing voucher: the year and the month without a leading zero ("20245").
QString ClosingPeriodText(int year, int month);
/// The latest RQ of the generated vouchers; null when there is none.
QDate LastGenerationDate(Db::Connection &db);

/// One voucher header.
struct Header {
    QString id;
    QDate date;
    QString word = QStringLiteral("记帐"); // PZZ
    int attachments = 1;                   // FJS
    QString maker, auditor;                // ZDR, SHR
    QString kind;                          // DJLX
    QString sourceName, sourceId;          // DJMC, DJID
    QString machineNumber;                 // PZH; empty stays null
    bool audited = true;                   // SH
    QString closingPeriod;                 // SSNY; empty stays null
};

/// The width of KMQC. A sub-account's name (account, partner name and code) can be longer;
/// it is cut to this width, since the server refuses a longer text and with it the whole batch.
inline constexpr int kFullNameWidth = 50;
/// `name` cut to kFullNameWidth characters.
QString FittedFullName(const QString &name);

/// An account as a line carries it: the level codes, the code posted to and the full name.
struct Account {
    QString km1, km2, km3, code, fullName;
    /// The account of `path` (BM_KM.ID, codes from the top, comma-separated) named `fullName`;
    /// `code` is the deepest level.
    static Account FromPath(const QString &path, const QString &fullName);
    /// The sub-account of an auxiliary item below this account: its code appended to the
    /// account's own in the level below the deepest one filled (none below the third: the code
    /// alone carries it) and in `code`; the full name + " - " + name + "(" + item code + ")",
    /// fitted to kFullNameWidth.
    Account withItem(const QString &itemCode, const QString &itemName) const;
    /// How many levels are filled.
    int depth() const;
};

/// One voucher line.
struct Line {
    QString id;
    int xh = 0;
    QString summary; // ZY
    Account account;
    /// JFJE, DFJE: a line has its amount on one side; the unused side stays empty (null), as
    /// the books read it.
    std::optional<Decimal> debit, credit;
    QString partner, department, employee, warehouse; // DWBM, BMBM, YGBM, CKBM; empty stays null
};

/// Appends the headers, then the lines, inside the caller's transaction: set statements over
/// arrays on the server kind, prepared inserts on the file kind.
void Write(Db::Connection &db, const std::vector<Header> &headers, const std::vector<Line> &lines);
/// Runs `sql` once per row of values, inside the caller's transaction; the rows it changed. The
/// batch path of the file kind (one statement prepared on the connection's SQLite handle and
/// stepped per row); elsewhere each row is an exec of the connection.
int RunForEachRow(Db::Connection &db, const QString &sql, const std::vector<QVariantList> &rows);
/// Runs one set statement of the server kind whose values are large texts (the arrays of an
/// unnest), sent as protocol parameters on the connection's own handle inside the caller's
/// transaction; the rows it changed. Throws Db::Error.
int ExecSetStatement(Db::Connection &db, const QString &sql, const QVariantList &params);
/// Deletes voucher `id`: its lines, then its header, in one transaction (a savepoint inside one).
void Delete(Db::Connection &db, const QString &id);

} // namespace VoucherStore
