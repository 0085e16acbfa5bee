#pragma once
// The account-set upkeep windows of the system menu, registered for their menu items.

namespace AccountSetWindows {

/// Registers the backup (XT_Backup), restore (XT_Restore) and upgrade (XT_UpdateDB) dialogs unless a window is
/// registered for the item already. The exit question's backup opens XT_Backup too.
/// The table export and import (XT_InOut) is registered there as well.
void Register();

} // namespace AccountSetWindows
