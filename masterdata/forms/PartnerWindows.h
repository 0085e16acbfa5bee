#pragma once
// The menu items of the partner editors.

namespace PartnerWindows {
/// ZL_WLDW, ZL_DWLB (single windows) and ZL_JYFW (modal).
void Register();
} // namespace PartnerWindows
