#pragma once
// Registers the bulk drug-attribute windows (ZQ_ items) and the side-table editors the drug
// editor opens through DrugSideTables.

namespace DrugSideTableWindows {
void Register();
}
