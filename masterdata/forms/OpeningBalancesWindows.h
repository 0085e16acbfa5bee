#pragma once
// Registers the opening partner and account balance windows for their menu items and with the
// bill opener.

namespace OpeningBalancesWindows {
void Register();
}
