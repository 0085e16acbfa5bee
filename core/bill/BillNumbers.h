#pragma once
// Bill numbers: yymmdd of the working date, the operator part, the session's infix and a
// four-digit daily serial per operator and bill kind kept in GG_LSH.

#include <QString>

namespace Db {
class Connection;
}

namespace DMForm {

/// The bill-number infix after the login: the database-kind digit (0 file, 1 server) followed by
/// the account set's position in the login list counted from 0.
QString LoginBillNumberInfix(int dbType, int position);
/// The infix after an account-set switch: the position in the switch list counted from 1
/// followed by the database-kind digit.
QString SwitchBillNumberInfix(int dbType, int position);

/// The number for a new bill of `billKind`: the serial after the one stored for today (9999 once
/// the day's serials are used up, which its save then refuses). Nothing is stored but the day's
/// GG_LSH row, so asking twice gives the same number and an abandoned number stays free.
QString NextBillNumber(const QString &billKind);

/// Where a kind's numbers are kept: the table whose ID column holds them and the kind's name in
/// a refusal. Empty: `billKind` + "_ZB" and `billKind`.
struct BillNumberSeat {
    QString headerTable;
    QString kindName;
};

/// Stores the serial of a new bill's number; call it inside the save transaction before the
/// header is written, and save the bill under the number it returns. The serial only moves
/// forward, and the day's GG_LSH row stays locked until the transaction ends, so saves on other
/// connections queue behind it. When the number is one of today's own and another save has
/// meanwhile taken it (or its serial is 0000), the bill gets the next free serial of today. When
/// none is left, throws Db::Error telling the kind, the operator and what to do, before the bill
/// reaches the database. A number whose last four characters are not a number is returned
/// unchanged and nothing is stored.
QString CommitBillNumber(Db::Connection &db, const QString &billKind, const QString &number,
                         const BillNumberSeat &seat = {});
QString CommitBillNumber(const QString &billKind, const QString &number, const BillNumberSeat &seat = {});

/// The number to open when stepping from `currentId` in `direction` ("prior", else next) through
/// the bills of `billKind` the operator may see; when there is none, today's next or previous
/// serial, today's "0001", or (prior from a bill that is not today's own) `currentId` after the
/// message "不好意思，前面已经没有单据了！". Empty when `currentId` is empty.
QString NeighbourBillId(const QString &billKind, const QString &currentId, const QString &direction);

} // namespace DMForm
