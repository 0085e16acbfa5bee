#pragma once
// Registers the stock bill windows with the main window's registry and the bill opener.

namespace StockWindows {
void Register();
}
