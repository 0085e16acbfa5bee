#pragma once
// Registers the sales windows with the main window's registry and the bill opener.

namespace SalesWindows {
void Register();
}
