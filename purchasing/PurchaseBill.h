#pragma once
// The rules the purchase bills that settle with a supplier share (the receipt and the return to
// the supplier): the supplier look-up, the settlement rows of the chosen method, the amount due
// and open, the totals of the lines, the typed numbers of the line fields, the grid's footers and
// the bill's own print variables. Each bill keeps its own form state and calls these on its model.

#include "BillModel.h"
#include "Database.h"
#include "ReportPrintFormats.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace PurchaseBill {

/// A drug may be bought: its business category (JYFL) within the department's and the supplier's
/// scope where those are set, its approval (PWXQ) valid on the working date and its first-approval
/// record in place; a refusal is told to the operator.
bool DrugAdmitted(const Db::Row &drug, const QString &departmentScope, const QString &supplierScope);

/// The line column that takes a purchase price (JJ_GZFS; "DJ" for anything else).
QString PriceColumn();

/// The enabled partners whose code is `value` or, `typed`, whose pinyin initials, telephone or
/// mobile contain it (all bound), ordered by code.
Db::Rows FindSuppliers(Db::Connection &db, const QString &value, bool typed);

/// The settlement rows of the header's method: one per listed method (LX 0 and 1) for a split
/// method (LX 9), else one of the method; the first takes XJS. JSFSMC follows the method.
void MakeSettlementRows(BillModel &bill);
/// XJS changed: the rows' amounts and document numbers cleared, XJS on the first row, then the
/// amounts due.
void ResetSettlementAmounts(BillModel &bill);
/// On an unaudited bill: YJS = ZHJ - TJE, WJS = YJS - XJS, EJS = XJS.
void RecalcAmountsDue(BillModel &bill);
/// The lines' discount amounts ZKJE and the header totals ZSL, ZJS, ZSS, ZJE, ZSE, ZHJ, ZZK,
/// then the amounts due.
void RecalcTotals(BillModel &bill);

/// A number typed into a numeric line field, checked and converted as the forms do: true to
/// store `value`, false to refuse; nullopt for a field that is not numeric.
std::optional<bool> AcceptLineNumber(LineRecord &line, const QString &field, QVariant &value);
/// A number typed into `name` of `line`, checked as the forms check it under `label` with
/// `decimals` and stored as a double (empty text stores null); false to refuse. A value that is
/// no text passes as it is.
bool AcceptNumber(LineRecord &line, const QString &name, const QString &label, int decimals, QVariant &value);
/// A number typed into a header amount (XJS, TJE), checked under `caption`.
bool AcceptHeaderAmount(const QString &field, const QString &caption, QVariant &value);

/// The grid's footer texts by field: sums of SL (quantity decimals), JE, SE, HJ, ZKJE, JS, SS
/// with two decimals, "合  计" under the drug code; with `salePrices` also PFJ, LSJ, HYJ times SL.
QHash<QString, QString> FooterTexts(const RowSet &lines, bool salePrices);

/// The bill's print: header and lines of `bill` under the kind's print key, amount YJS, and
/// its own variables "AllRows" (lines per page) and "CurrentXJ" (HJ of the current page so far).
DMForm::BillPrint Print(BillModel &bill, const QString &kind, const QByteArray &starterTemplate);

} // namespace PurchaseBill
