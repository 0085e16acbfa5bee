#pragma once
// The windows of the shell that open from the help menu, registered for their menu items.

namespace ShellWindows {

/// Registers the about box (Help_About), the operation guide (Help_OperationGuide) and the tips
/// window (Help_Rjyl) unless a window is registered for the item already.
void Register();

} // namespace ShellWindows
