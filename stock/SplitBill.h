#pragma once
// The split-to-retail bill CLD: one batch of a source drug (a box) broken into the drugs of its
// split definition YP_SPLIT (the packs or tablets sold singly). The header carries the source
// drug, batch and quantity; the lines are generated from the definition, each with its share of
// the source value, and always add up to the header amount. Auditing takes the source out of its
// batch and books the split drugs into rows of the same batch number; the un-audit reverses both.

#include "BillKind.h"

#include <QString>

#include <optional>

class BillModel;
namespace Db {
class Connection;
}

namespace SplitBill {

/// CLD 拆零单 on the stock bill frame.
BillKind Kind();

/// Puts the source drug typed (barcode, code, initials or approval number) or picked (`exact`
/// code) into the header with its first-expiry batch of the warehouse, quantity 1 and that batch's
/// cost, and generates the lines. Several matches offer the match list. False when department or
/// warehouse is missing, no drug with available stock (or any, with negative stock allowed)
/// matches, or the match list is closed without a choice.
bool EnterSource(BillModel &bill, const QString &text, bool exact);
/// Another batch of the source drug (drugs costed by batch only), typed (a scanned address gives
/// its last part) or picked with the pick-list's `pickedCost`: its dates and cost, then the lines
/// again. A typed batch without cost takes the purchase price; a picked one only where negative
/// stock is allowed. A typed batch the warehouse does not hold comes without dates, at the
/// purchase price.
bool EnterBatch(BillModel &bill, const QString &batch, std::optional<double> pickedCost = std::nullopt);
/// A new split quantity (above 0): the header amount and every line follow.
bool SetQuantity(BillModel &bill, double quantity);
/// Replaces the lines by one per definition row; false (warned) when the drug has none.
bool GenerateLines(BillModel &bill);
/// Makes the lines add up to the header amount again: line `row` takes the difference.
void Balance(BillModel &bill, int row);

// ---- the split made from a sale line ---------------------------------------------------------
// The same bill, made in a modal dialog while selling: the department is the sale's stock
// department, the warehouse is the one of the batch found (any warehouse of the department),
// there are no department, warehouse or operator editors, and the dialog hands the split drug
// and its batch back to the sale line.

/// CLD on the tables of the back-office bill, for the dialog opened from a sale.
BillKind PointOfSaleKind();
/// Starts a new bill of PointOfSaleKind() for a sale of department `saleDepartment`: the stock
/// department and its name, the operator as the one who splits.
bool StartAtSale(BillModel &bill, const QString &saleDepartment);

/// What an audited split gives the sale: the source drug, the first split drug and its batch.
struct Result {
    QString sourceDrug, splitDrug, splitBatch;
    bool done() const { return !sourceDrug.isEmpty(); }
};
/// The result of an audited bill (empty for one not audited).
Result ResultOf(BillModel &bill);

} // namespace SplitBill
