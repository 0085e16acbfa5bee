#pragma once
// The opening-balance bills of partners (期初往来余额单, kind QCWLD) and of accounts
// (期初会计科目余额单, kind QCKMD) on the bill frame.
//
// An opening partner line is an open item of its own: the audit adds the lines to the partner's
// balances, and from then on the settlement bills settle the lines of the four account kinds
// (EJS up, WJS down). The opening account bill holds every account of the chart; leaf lines are
// typed, parents are the sums of their children up to the class lines, and a trial balance
// tests assets against liabilities plus equity.

#include "BillKind.h"
#include "Database.h"
#include "RowSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class BillModel;

namespace OpeningPartnerBalances {

extern const QString kKind;    ///< "QCWLD"
extern const QString kCaption; ///< "期初往来余额单"
extern const QString kOwnLines; ///< "期初往来余额单", the DJLX of lines entered here

/// The item kinds of the KXLX pick list, in its order.
const QStringList &ItemKinds();
/// The three lines of the note under the grid.
QStringList NoteLines();

/// The choices a line entry may ask: the partner pick-list (kind "GHS"), several matching
/// partners (the index chosen, -1 cancelled), the department and employee pick-lists.
struct EntryHooks {
    std::function<bool(QString &code, QString &name)> choosePartner;
    std::function<int(const Db::Rows &partners)> choosePartnerAmong;
    std::function<bool(QString &code, QString &name)> chooseDepartment;
    std::function<bool(QString &code, QString &name, const QString &filter, const QString &department)> chooseEmployee;
};
EntryHooks &entryHooks();

BillKind Kind();

/// Text typed into the partner column of `row` (`fromPickList`: a code the pick-list gave). A
/// typed text matching nothing says so and leaves the line without partner, kind 应收账款.
/// True when a partner was put on the line.
bool PartnerEntered(BillModel &bill, int row, const QString &text, bool fromPickList);
/// The partner column's button.
bool ChooseLinePartner(BillModel &bill, int row);
/// A typed department code: the enabled department, else the pick-list.
bool DepartmentEntered(BillModel &bill, int row, const QString &text);
bool ChooseLineDepartment(BillModel &bill, int row);
/// A typed employee code of the line's department, else the pick-list filtered by the text.
bool EmployeeEntered(BillModel &bill, int row, const QString &text);
bool ChooseLineEmployee(BillModel &bill, int row);

/// The save's line checks; true refuses (the message shown).
bool CheckLines(BillModel &bill);
/// The first partner and kind entered here more than once on the stored bill; its message, or
/// empty.
QString DuplicateMessage(Db::Connection &db, const QString &billId);
/// The audit (add) or un-audit (subtract) of the lines on the partners' balances, inside the
/// transaction. The audit refuses a line whose partner no longer exists; the un-audit passes
/// over it, and refuses while a line is settled.
void Post(Db::Connection &db, BillModel &bill, bool audit);

/// The WJS footer: 2 decimals, width 12, empty for 0.
QString OpenFooter(const RowSet &lines);

} // namespace OpeningPartnerBalances

namespace OpeningAccountBalances {

extern const QString kKind;    ///< "QCKMD"
extern const QString kCaption; ///< "期初会计科目余额单"

BillKind Kind();

/// One line per enabled account of the chart, in path order, amounts empty.
void FillAccounts(BillModel &bill);
/// Whether an amount may be typed into line `row`: not into an account with sub-accounts
/// ("非末级科目，不能直接填写数字！").
bool AmountTyped(BillModel &bill, int row, const QString &field, QVariant &value);
/// The line's opening balance (YE_JF/YE_DF) from its four amounts by its direction.
void Balance(BillModel &bill, int row);
/// The change of `field` on `row` rolled up through the parents to the class line.
void RollUp(BillModel &bill, int row, const QString &field);
/// The line of the account path `kmid`, appended from the chart when missing; -1 when the
/// chart has no such account.
int LocateAccount(BillModel &bill, const QString &kmid);

/// Deleting a line before the audit: its amounts are rolled out of the parents first.
bool RemoveLine(BillModel &bill, int row);

/// The account pullable on a line ("应收账款" ... "库存商品"); empty for others.
QString PullableAccount(const RowSet &lines, int row);
QString PullCaption(const QString &account);
/// Pulls the audited opening partner balances (or, for 库存商品, the opening stock) into
/// sub-account lines and rolls them up. True when pulled.
bool Pull(BillModel &bill, const QString &account);

struct TrialBalance {
    double assets = 0, liabilities = 0, equity = 0, difference = 0;
    bool balanced() const;
};
TrialBalance Trial(const RowSet &lines);
/// "资产合计：" ... as the boxes show them.
QString TrialText(double value);

} // namespace OpeningAccountBalances
