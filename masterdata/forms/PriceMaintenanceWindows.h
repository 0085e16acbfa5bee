#pragma once
// Registers the price window for its menu item.

namespace PriceMaintenanceWindows {
void Register();
}
