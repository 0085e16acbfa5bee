#pragma once
// The stock bills that change one department's stock or prices without buying or selling: loss,
// overage, price adjustment, promotion price, cost difference, and the borrowing (other stock-in)
// and lending (other stock-out) bills. They share one frame on the bill frame (Frame): header
// checks, line checks and numbering, line arithmetic and totals, drug entry, printing; each kind
// declares its flow and its posting on it.

#include "BillKind.h"
#include "ReportLayout.h"

#include <QString>
#include <QStringList>

#include <functional>

class BillModel;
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
};

/// The stock bill frame: a BillKind with the shared hooks of every stock kind.
BillKind Frame(const Spec &spec);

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
/// The flow of a kind code.
Flow FlowOf(const QString &code);

/// The stock (and price) department of the bill's department: a "科室" keeps its stock under its
/// parent; the promotion's "%" stays "%".
QString StockDepartment(BillModel &bill);

/// The drugs chosen in a pick-list put on the lines: the current line while it has no drug, new
/// lines after it; empty codes are passed over.
void EnterChosenDrugs(BillModel &bill, const QStringList &codes);

/// Puts drug `code` (exact code, or a barcode, code or initials typed) on line `row`: the drug's
/// columns and, by the kind's flow, the first-expiry batch with its cost (outgoing), the purchase
/// price (incoming) or the old prices (price bills). False when no drug in use matches
/// ("无符合条件的药品！" shown).
bool EnterDrug(BillModel &bill, int row, const QString &code);

/// A quantity for line `row`. On an outgoing kind a batch-managed line takes it from its own
/// batch when that one covers it, else from the batches first expiry first, one line per batch;
/// a rest no batch covers stays on a last line without batch (unless negative stock is allowed).
void SetQuantity(BillModel &bill, int row, double quantity);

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

/// What printing and exporting need of a window; the window fills them.
struct Services {
    std::function<bool(const Report::Document &document, bool preview)> printDocument;
    std::function<void(BillModel &bill, const QString &title)> exportLines;
};
Services &services();

/// The bill laid out with the operator's format of its kind, else the shipped template.
Report::Document Layout(BillModel &bill, bool *preview = nullptr, QStringList *problems = nullptr);
/// Registers the shipped templates as the starters of every kind's print format.
void RegisterStarterTemplates();

} // namespace StockBills
