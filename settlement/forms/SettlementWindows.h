#pragma once
// Registers the settlement windows with the main window's registry and the bill opener.

namespace SettlementWindows {
void Register();
}
