#pragma once
// The GSP record windows, registered for their menu items.

namespace GspWindows {

/// Registers every record's list window for its menu item and its starter template. Called
/// once before the main window is created.
void Register();

} // namespace GspWindows
