#pragma once
// The assembly bill ASS (组装单): component drugs of one warehouse turned into an assembled drug.
// The header carries the assembled drug, its batch, quantity and assembly fee; the component
// lines are proposed from the drug's assembly definition YP_ASS, batches first expiry first, and
// may be edited. Auditing takes the components out and puts the assembled quantity in at the
// components' value plus the fee; the un-audit reverses both. Numbers come from the series "ZZD".

#include "BillKind.h"

#include <QString>

class BillModel;

namespace AssemblyBill {

/// ASS 组装单 on the stock bill frame.
BillKind Kind();

/// Puts the assembled drug typed (barcode, code, initials or approval number) or picked
/// (`exact` code) into the header, quantity 1, and proposes the components. False when
/// department or warehouse is missing or no drug in use matches.
bool ChooseProduct(BillModel &bill, const QString &text, bool exact);
/// A new assembled quantity: the fee follows and the components are proposed again (edits of
/// the lines are lost).
void SetQuantity(BillModel &bill, double quantity);
/// An expiry date typed for the assembled batch ("yyyy/MM/dd"): taken only for a drug with a
/// shelf life; it completes an empty production date. Always false (the header is set here).
bool SetExpiry(BillModel &bill, const QString &typed);
/// A new assembly fee of the bill: only the cost follows.
void SetFee(BillModel &bill, double fee);
/// Replaces the lines by the components the definition needs for the header's quantity, spread
/// over the batches with available stock, earliest expiry first; a rest no batch covers stays on
/// a line without batch at the purchase price. False (warned) without definition.
bool GenerateComponents(BillModel &bill);

} // namespace AssemblyBill
