#pragma once
// Registers the bookkeeping windows with the menu table and the bill opener.

namespace LedgerWindows {
void Register();
}
