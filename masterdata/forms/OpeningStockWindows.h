#pragma once
// The opening stock window: its menu item and its bill kind with the bill opener.

namespace OpeningStockWindows {

/// Registers TFormQC_KCD for the menu item ZT_YPKC and for the bill opener's kind QCKCD.
void Register();

} // namespace OpeningStockWindows
