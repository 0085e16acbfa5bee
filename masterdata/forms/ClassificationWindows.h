#pragma once
// The menu items of the drug classification editors.

namespace ClassificationWindows {
/// ZL_YPLB, ZL_JBLB, ZL_CFLB, ZL_JBZL, FZ_PWJJ (single windows) and ZL_YXFL (modal).
void Register();
} // namespace ClassificationWindows
