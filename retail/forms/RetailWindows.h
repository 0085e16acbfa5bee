#pragma once
// The retail counter's windows as the menu reaches them.

namespace RetailWindows {
/// The counter "前台销售(&X)" and "前台退货(&T)" (modal) and the starter templates of their slips.
void Register();
} // namespace RetailWindows
