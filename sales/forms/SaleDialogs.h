#pragma once
// The dialogs through which a sale's rules ask a window (drug, partner, batch and warehouse
// pick-lists, the supervision codes, the buyer register, the card password, printing and export),
// shared by the windows that sell: the sales outbound bill and the retail counter.

#include "SalesOutbound.h"
#include "forms/BillFormBase.h"

namespace SaleDialogs {

/// The services over `form`'s bill; `batchKind` is the key of the batch pick-lists ("XSD",
/// "XSD_POS"), `showStock` whether the line's batch pick-list shows the stock. The focus
/// services are the window's own.
SalesOutbound::Services Services(BillFormBase &form, const QString &batchKind, bool showStock);

} // namespace SaleDialogs
