#pragma once
// The settlement bills: receipt (SKD) and payment (FKD), other income (SRD) and expense (ZCD),
// transfer between own accounts (ZZD), write-off (HXD), deferred expense (FSD) and its
// amortisation (TXD). They share one frame on the bill frame (Frame): the partner, the
// settlement method and its settlement line, the open items of a partner and their settling,
// printing; each kind declares its checks, totals and posting on it.
//
// An open item is an audited bill of a fixed list of kinds (or an opening-balance line) whose
// WJS is not 0. Settling an amount A adds A to its EJS and takes A off its WJS, by a relative
// update inside the settling bill's transaction that also requires the item still audited and
// its WJS still covering A; so two bills settling one item at once never settle it beyond its
// open amount, and the second is refused naming its line.

#include "BillKind.h"
#include "Decimal.h"
#include "Database.h"
#include "ReportLayout.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class BillModel;

namespace Settlement {

/// The side of a partner's account that an open item lies on.
enum class Side { Receivable, Payable, AdvanceReceived, AdvancePaid };

/// One kind of open item: its header table is code + "_ZB".
struct OpenItemKind {
    QString code;
    Side side;
    QString amountColumn; ///< the amount to settle (YJS, or ZJE for kinds without it)
    bool advanceOnly;     ///< only headers with BJ 'T' (the advance receipts and payments)
};

/// The fixed list of the open-item kinds; the only source of the table names the settling
/// statements use.
const QList<OpenItemKind> &OpenItemKinds();
/// The kind of `code`; null for a code that is not in the list.
const OpenItemKind *FindOpenItemKind(const QString &code);
/// The partner balance of BM_WLDW a side moves (YINSYE, YINFYE, YUSYE, YUFYE).
QString BalanceColumn(Side side);
/// The opening-balance kind (KXLX of QCWLD_MX) of a side: 应收账款, 应付账款, 预收账款, 预付账款.
QString OpeningKind(Side side);

/// The first day of the item selections: 1 January of the bill date's year when an audited
/// opening-balance bill is dated in that year, else 1899-01-01.
QDate StartDate(Db::Connection &db, const QDate &billDate);

/// Where the items of a partner are looked for.
struct ItemFilter {
    QString partner;
    QString department; ///< empty: every department
    QDate from;
    bool creditOnly = false; ///< only items whose WJS is below 0
};

/// An open item as a line of a settling bill.
struct OpenItem {
    QString kind; ///< DJLX
    QString id;   ///< DJID
    QDateTime date;
    QString summary, handler, maker, auditor, remark;
    Decimal toSettle, settled, open; ///< YJS, EJS, WJS as read
};

/// The open items of `kinds` (in that order, each by date and number), then the opening items of
/// `openingSide`, whose line kind is `openingCode`.
QList<OpenItem> OpenItems(Db::Connection &db, const QStringList &kinds, const ItemFilter &filter);
QList<OpenItem> OpeningItems(Db::Connection &db, Side openingSide, const QString &openingCode, const ItemFilter &filter);

/// Where a settled line points.
struct ItemRef {
    QString kind;        ///< DJLX: a kind of OpenItemKinds(), or an opening line code
    QString id;          ///< DJID
    QString openingKind; ///< for opening items: the KXLX the line stands for
    QString partner;
    QString department; ///< opening items: empty for every department
};

/// Inside the caller's transaction: settles `amount` on the item (`audit`) or takes it back.
/// The audit refuses (Db::Error naming line `lineNo`) an item that is gone, no longer audited or
/// whose WJS no longer covers `amount`; the un-audit passes over an item that is gone. An amount
/// of 0 changes nothing. Std::invalid_argument for a kind outside the fixed list.
void SettleItem(Db::Connection &db, const ItemRef &item, Decimal amount, bool audit, int lineNo);

/// "第" + n + "行的单据[" + id + "]" + the refusal of an item the audit cannot settle.
QString ItemGoneMessage(int lineNo, const QString &id);
QString ItemNotCoveredMessage(int lineNo, const QString &id);

// ---- the kinds ---------------------------------------------------------------------------------

/// The eight kinds in menu order: SKD, FKD, HXD, SRD, ZCD, ZZD, FSD, TXD.
QStringList Codes();
/// The kind of `code` (one of Codes()).
BillKind KindOf(const QString &code);
/// The bill's name ("收款单").
QString CaptionOf(const QString &code);

// ---- receipt and payment -------------------------------------------------------------------------

/// The receipt's (payment's) part-2 line: one that returns an advance (DHD, FKD, QCWLD-YF; the
/// payment's XDD, SKD, QCWLD-YS).
bool IsPartTwo(const QString &billCode, const QString &lineKind);
/// The lines' XJS in part one (what the partner owes or is owed) and part two (advances returned).
QPair<Decimal, Decimal> Parts(BillModel &bill);
/// Refills the lines with the partner's open items (emptied for an advance, or without partner
/// or department). The agency box is the model's property "agency".
void LoadOpenBills(BillModel &bill);
/// 自动分配: spreads ZJE over the lines from the first (0: every line in full).
void AutoAllocate(BillModel &bill);

// ---- partner and settlement method (every bill with them) ---------------------------------------

/// The partners a text names: BM equal to it or, typed, JP containing it. A code entered into a
/// bill's DWBM counts as typed unless the model's property "picked" is set (the pick-list's).
Db::Rows PartnerMatches(Db::Connection &db, const QString &text, bool typed);
/// Puts the partner row on the header (DWBM, DWMC, the department from LLBM or the operator's,
/// the handler from LLR or the operator's); an empty row removes the partner.
void SetPartner(BillModel &bill, const Db::Row &partner);
/// The four balances of the bill's partner, by column (empty when none).
QHash<QString, Decimal> PartnerBalances(BillModel &bill);
/// Puts the settlement method `code` on the header and the bill's one settlement line.
void SetSettlementMethod(BillModel &bill, const QString &code);

// ---- write-off ----------------------------------------------------------------------------------

/// The write-off types (LX 0 to 4) by name.
QStringList WriteOffTypes();
/// Refills grid `pos` (1 or 2) with the partner's items of the type's set for that grid. The
/// department box counts only with the model's property "byDepartment".
void LoadWriteOffGrid(BillModel &bill, int pos);
/// T1 or T2: the XJS of grid `pos`.
Decimal WriteOffTotal(BillModel &bill, int pos);
/// 自动分配 of grid `pos` (the other grid's total its target, then the other grid's answer).
void AutoAllocateWriteOff(BillModel &bill, int pos);

// ---- accounts -------------------------------------------------------------------------------------

/// An account of a list: its path of level codes (ID), code, indented name and full name.
struct Account {
    QString path, code, name, fullName;
};
/// The account list of the kind: income (SRD) or expense (ZCD) accounts, cash and bank (ZZD),
/// deferred expenses (FSD), expense accounts amortised into (TXD).
QList<Account> AccountsOf(Db::Connection &db, const QString &code);
/// Loads the amortisation bill's lines: the open deferred-expense lines of its department.
void LoadAmortisationLines(BillModel &bill);
/// The audited amortisations (RQ, ID, XTX, JBRMC, BZ in date order) of the deferred-expense
/// line `row` of `lines` (its bill ID and account levels).
Db::Rows AmortisationHistory(Db::Connection &db, const RowSet &lines, int row);

// ---- windows' services -------------------------------------------------------------------------

struct Services {
    /// The choice among several partners; the index chosen, -1 when cancelled.
    std::function<int(const Db::Rows &partners)> choosePartner;
    std::function<bool(const Report::Document &document, bool preview)> printDocument;
    std::function<void(BillModel &bill, const QString &title)> exportLines;
};
Services &services();

/// The bill laid out with the operator's format of its kind, else the shipped template.
Report::Document Layout(BillModel &bill, bool *preview = nullptr, QStringList *problems = nullptr);
/// Registers the shipped templates as the starters of every kind's print format.
void RegisterStarterTemplates();

} // namespace Settlement
