#pragma once
// The windows of purchasing, registered for their menu items and bill kinds.

namespace PurchaseWindows {

/// Registers the purchase receipt window (menu item CG_RKD) and its bill kind RKD with the bill
/// opener. Called once before the main window is created.
void Register();

} // namespace PurchaseWindows
