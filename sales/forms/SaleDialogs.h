#pragma once
// The dialogs through which a sale's rules ask a window (drug, partner, batch and warehouse
// pick-lists, the supervision codes, the buyer register, the card password, printing and export),
// shared by the windows that sell: the sales outbound bill and the retail counter.

#include "GridLayout.h"
#include "SalesOutbound.h"
#include "forms/BillFormBase.h"

#include <functional>

namespace SaleDialogs {

/// The services over `form`'s bill; `batchKind` is the key of the batch pick-lists ("XSD",
/// "XSD_POS"), `showStock` whether the line's batch pick-list shows the stock. The focus
/// services are the window's own.
SalesOutbound::Services Services(BillFormBase &form, const QString &batchKind, bool showStock);

/// The prescription windows, which live above the sales windows: installed by the
/// prescriptions' registration, absent (the command does nothing) until then.
struct PrescriptionDialogs {
    /// The pick list for the customer; the chosen prescription's number, empty without a choice.
    std::function<QString(QWidget *owner, const QString &customerCode)> choose;
    /// The prescription `number` shown for viewing.
    std::function<void(QWidget *owner, const QString &number)> show;
};
void InstallPrescriptionDialogs(PrescriptionDialogs dialogs);
const PrescriptionDialogs &Prescriptions();

/// "拆零[&C]": a pack of the current line's drug split to retail in the bill's department; the
/// split drug and its batch come onto the line of the pack or an empty one, else a new line.
/// True when a line took them.
bool SplitToRetail(BillFormBase &form, SalesOutbound &sale);
/// The quantity column (XS) titled "数量" and, above one dose, with the number of doses below it.
void TitleQuantity(GridLayout &grid, double doses);
/// Lines of marketing class "H" stand out in red.
void ColourLinesOfClassH(BillFormBase &form);
/// The drug picture of the current line (a double click on the lines).
void ShowLineDrugPicture(BillFormBase &form, const SalesOutbound &sale);

} // namespace SaleDialogs
