#pragma once
// Registers the foreign drug table's window for its menu item.

namespace DrugMappingWindows {
void Register();
}
