#pragma once
// The member bills on the bill frame: the stored-value top-up (CZD, header and one settlement
// row) and the points-for-cash bill (DFD, header only), with the redemption history of a member.
// The top-up's audit adds its total to the member's stored value and advance received; the
// points bill moves its points from remaining to redeemed. Both re-read and rewrite the member
// inside the audit's transaction, and the frame's state guard re-checks the bill there.

#include "BillKind.h"
#include "Database.h"
#include "Decimal.h"
#include "ReportLayout.h"

#include <QDateTime>
#include <QString>

#include <functional>

class BillModel;

namespace MemberBills {

inline const QString kTopUp = QStringLiteral("CZD");
inline const QString kRedemption = QStringLiteral("DFD");

BillKind TopUpKind();
BillKind RedemptionKind();
/// The kind of `code` (CZD or DFD).
BillKind KindOf(const QString &code);

/// The members a text names: BM equal to it or, when `initials`, JP containing it; limited to
/// the operator's departments (LLBM) without SEE_ALL_HY.
Db::Rows MemberMatches(Db::Connection &db, const QString &text, bool initials);
/// Puts the member row on the header (DWBM, DWMC); an empty row removes the member.
void SetMember(BillModel &bill, const Db::Row &member);
/// The member row of the bill (empty when none).
Db::Row MemberOf(BillModel &bill);

/// The recharge type `code` on the top-up: its name, amount and gift. True when the amount is the
/// type's own (a gift above 0), so the amount box is read-only.
bool SetRechargeType(BillModel &bill, const QString &code);
/// The top-up's amount is fixed by its recharge type.
bool AmountFixed(BillModel &bill);
/// The payment method `code` on the top-up and its one settlement row.
void SetPaymentMethod(BillModel &bill, const QString &code);

/// The contents used before on points bills of a department (and its sub-departments).
QStringList RedemptionContents(Db::Connection &db, const QString &department);

/// One row of the redemption history.
struct RedemptionRow {
    QDateTime date; ///< invalid on the total row
    QString kind, id;
    Decimal points;
    QString content, handler, remark;
};
/// Every redemption of the member: audited sales and returns with points, audited points bills,
/// by date and number, then the row "合  计" with the sum.
QList<RedemptionRow> RedemptionHistory(Db::Connection &db, const QString &member);

/// What the windows lend to the rules.
struct Services {
    /// The choice among several members; the index chosen, -1 when cancelled.
    std::function<int(const Db::Rows &members)> chooseMember;
    std::function<bool(const Report::Document &document, bool preview)> printDocument;
    /// The text message of a committed top-up: the member's row as updated and the total.
    std::function<void(const Db::Row &member, double total)> topUpMessage;
};
Services &services();

/// The bill laid out with the operator's format of its kind, else the shipped template.
Report::Document Layout(BillModel &bill, bool *preview = nullptr, QStringList *problems = nullptr);
/// Registers the shipped templates as the starters of both kinds' print formats.
void RegisterStarterTemplates();

} // namespace MemberBills
