#pragma once
// The year-end carry-forward (XT_JZ) and the data clearing (ZT_Clear) dialogs, registered for
// their menu items.

namespace YearEndWindows {

/// Registers both dialogs unless a window is registered for the item already. The main window
/// reads the go-live flag again after the carry-forward (the item's follow-up).
void Register();

} // namespace YearEndWindows
