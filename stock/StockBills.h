#pragma once
// The stock bills that change one department's stock or prices without buying or selling: loss,
// overage, price adjustment, promotion price, cost difference, and the borrowing (other stock-in)
// and lending (other stock-out) bills. They share one frame on the bill frame (Frame): header
// checks, line checks and numbering, line arithmetic and totals, drug entry, printing; each kind
// declares its flow and its posting on it.

#include "BatchAllocation.h"
#include "BillKind.h"
#include "Database.h"
#include "ReportLayout.h"

#include <QString>
#include <QStringList>

#include <functional>

class BillModel;
class BillRowSet;
namespace Db {
class Connection;
}

namespace StockBills {

/// Which way a kind's lines move stock.
enum class Flow {
    Out,    ///< lines leave from batches with available stock (loss, lending)
    In,     ///< lines come in onto any batch (overage, borrowing)
    Prices, ///< lines carry old and new prices (price adjustment, promotion)
    Value,  ///< generated lines carry a value only (cost difference)
    Split,  ///< the header carries the source drug; the lines are generated (split to retail)
    Assembly, ///< the header carries the assembled drug; the lines are its components, going out
    Stocktaking, ///< lines carry book and counted quantities; their differences go in or out
};

/// What a stock kind declares on the frame.
struct Spec {
    QString code, caption;
    Flow flow = Flow::Out;
    /// Header fields that must be filled before a save, with their captions, in order.
    QList<QPair<QString, QString>> required;
    /// The summary of line 1 (the frame's: the caption without "单" and "[" + drug + "]").
    std::function<QString(BillModel &, const QString &drugName)> summary;
    /// Inside the audit or un-audit transaction.
    std::function<void(const BillPosting &)> post;
    /// Header defaults after the frame's own.
    std::function<void(BillModel &)> headerDefaults;
    /// The kind's own checks of a line in place of the frame's: what follows "当前行的" in the
    /// warning ("[数量]还没有填写呢！"), empty when the line passes. The first failing line stops
    /// the save.
    std::function<QString(BillModel &, int row)> lineFailure = {};
};

/// The stock bill frame: a BillKind with the shared hooks of every stock kind.
BillKind Frame(const Spec &spec);
/// Every silent save of the kind (before its audit, print and export) first hands the bill to
/// the configured insurer (易联众); a refused upload ends the save, so nothing follows it.
void UploadOnSilentSave(BillKind &kind);

BillKind Loss();            ///< BSD 报损单
BillKind Overage();         ///< BYD 报溢单
BillKind PriceAdjustment(); ///< TJD 调价单
BillKind Promotion();       ///< CXD 促销单
BillKind CostDifference();  ///< TZD 库存成本差额调整单
BillKind StockIn();         ///< ORD 其它入库单 (借入 / 还回)
BillKind StockOut();        ///< OCD 其它出库单 (借出 / 归还)
// The split-to-retail bill CLD is SplitBill::Kind(), the assembly ASS AssemblyBill::Kind(), the
// stocktaking PDD Stocktaking::Kind() (a window of its own, not among Codes()).

/// The kinds of this family by code, in menu order.
QStringList Codes();
/// The kind of `code` (one of Codes()).
BillKind KindOf(const QString &code);
/// The header fields a kind requires before a save, with their captions, in order.
QList<QPair<QString, QString>> HeaderFields(const QString &code);
/// The label of the kind's person box (库管员, 调价人, …): it differs from the check's caption in
/// its colon and, on some kinds, its spacing.
QString PersonLabel(const QString &code);
/// The flow of a kind code.
Flow FlowOf(const QString &code);

/// The stock (and price) department of the bill's department: a "科室" keeps its stock under its
/// parent; the promotion's "%" stays "%".
QString StockDepartment(BillModel &bill);

/// A production or expiry date of row `row` changed (`changed` "SCRQ" or "YXQZ"): with a shelf
/// life, an empty other date follows from it (DMForm.DeriveExpiryDates); a date already there
/// stays.
void DeriveExpiryDates(BillRowSet &rows, int row, const QString &changed);

/// The drugs chosen in a pick-list put on the lines: the current line while it has no drug, new
/// lines after it; empty codes are passed over.
void EnterChosenDrugs(BillModel &bill, const QStringList &codes);

/// The drugs in use that `key` names: its exact code (`exact`), else a barcode or code typed or
/// initials or approval number containing it, in category and code order. Outgoing kinds offer
/// only drugs with available stock in the stock department and warehouse (an assembly's
/// components also those not costed), unless negative stock is allowed; incoming and price
/// kinds offer the drug master whatever the stock.
Db::Rows DrugCandidates(BillModel &bill, const QString &key, bool exact);

/// Puts drug `code` (exact code, or a barcode, code or initials typed) on line `row`: the drug's
/// columns and, by the kind's flow, the first-expiry batch with its cost (outgoing; the batch
/// window with Public/PH_Auto), the purchase price (incoming) or the old prices (price bills),
/// and the default shelf. Several matches open the match list. False when department or
/// warehouse is missing, no drug in use matches ("无符合条件的药品！" shown) or the list was
/// cancelled.
bool EnterDrug(BillModel &bill, int row, const QString &code, bool exact = false);

/// A batch typed or scanned into line `row` (a scanned address gives the part after its last
/// "=", "?" or "/"): taken on a batch-managed line with a drug, with the dates, shelf and cost of
/// its stock row; a batch without row leaves the dates empty and the cost 0 (the purchase price
/// with negative stock allowed, always on the overage). The borrowing bill takes the number
/// alone. False when refused.
bool EnterBatch(BillModel &bill, int row, const QString &typed);

/// Enter in the barcode box with `text`: "+" and a quantity for the current line (spread on the
/// loss bill, set as it is elsewhere), a price with a decimal point, else a barcode of YP_YPDM or
/// a text entered as a drug (on a new line when the current one has a drug).
void EnterBarcode(BillModel &bill, const QString &text);

/// The partner of a borrowing or lending bill typed (`typed`: code, or initials containing the
/// text) or picked (exact code): its code and name with its department (else the default one)
/// and contact (else the operator) as department and handler. None found ("无符合条件的往来单位！")
/// clears the partner and puts the defaults back. False when none was found or the match list
/// was cancelled, so that the partner box gets the focus again.
bool EnterPartner(BillModel &bill, const QString &text, bool typed);

/// The names of the header's department, warehouse and keeper written from their codes (the
/// department through ReadBillDepartment), on an unaudited bill.
void RefreshHeaderNames(BillModel &bill);

/// A quantity for line `row`. On an outgoing kind a batch-managed line takes it from its own
/// batch when that one covers it, else from the batches first expiry first, one line per batch;
/// a rest no batch covers stays on a last line without batch (unless negative stock is allowed).
void SetQuantity(BillModel &bill, int row, double quantity);

/// A number typed into a header field of `caption` with `decimals` (-1: the quantity decimals):
/// true when refused (DMForm::CheckNumberText's message shown), else `value` holds it.
bool CheckNumberText(const QString &typed, const QString &caption, double &value, int decimals = -1);

/// The names of the loss reasons of BM_BSYY whose code is `typed` or whose name or initials
/// contain it (the whole list for an empty text), in code order.
QStringList LossReasons(Db::Connection &db, const QString &typed);

/// The loss bill's expired goods: every batch of the stock department and the header's warehouse
/// with available stock whose expiry day lies before today, as a line each (the current line when
/// it has no drug), its available quantity, its cost (else the drug's purchase price) and the
/// reason "过期". False when the department or warehouse is missing (warned).
bool FetchExpired(BillModel &bill);

/// The cost-difference lines of the header's department and warehouse: every batch with no
/// quantity left and a value other than 0, the value as the line's JE. Replaces the lines.
void GenerateCostLines(BillModel &bill);

/// The price columns of the price bills, in the order of the generation choices.
const QStringList &PriceColumns();
/// The captions of PriceColumns() in range messages.
const QStringList &PriceCaptions();
/// New values of `column` on every line: JJ × (percent / 100 + 1), to the unit-price decimals.
void GeneratePrices(BillModel &bill, const QString &column, double percent);
/// Adds every discountable drug in use of category `category` ("%" all) as a line.
void ExtractCategory(BillModel &bill, const QString &category);

/// What printing, exporting and the entry lists need of a window; the window fills them.
struct Services {
    std::function<bool(const Report::Document &document, bool preview)> printDocument;
    std::function<void(BillModel &bill, const QString &title)> exportLines;
    /// Several drugs matched: the index chosen, -1 when cancelled. Unset: the first. The list
    /// shows the price of `priceColumn` (the transfer's price field, else the cost).
    std::function<int(const Db::Rows &drugs, const QString &priceColumn)> chooseDrugMatch;
    /// Public/PH_Auto and several batches of a drug entered: the index chosen (the first when
    /// the window was closed). Unset: the first.
    std::function<int(BillModel &bill, const QList<BatchAllocation::Batch> &batches)> chooseEntryBatch;
    /// Several partners matched: the index of the one chosen (or highlighted when cancelled).
    std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
    /// Several loss reasons matched `filter`: true with the name chosen.
    std::function<bool(const QString &filter, QString &name)> chooseLossReason;
};
Services &services();

/// The bill laid out with the operator's format of its kind, else the shipped template.
Report::Document Layout(BillModel &bill, bool *preview = nullptr, QStringList *problems = nullptr);
/// Registers the shipped templates as the starters of every kind's print format.
void RegisterStarterTemplates();

} // namespace StockBills
