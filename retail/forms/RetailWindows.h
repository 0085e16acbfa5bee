#pragma once
// The retail counter's windows as the menu reaches them.

namespace RetailWindows {
/// The counter "前台销售(&X)" (modal) and its receipt's starter template.
void Register();
} // namespace RetailWindows
