#pragma once
// The windows of the shell that open from the help menu, registered for their menu items, and
// the navigator of the first tab.

namespace ShellWindows {

/// Registers the about box (Help_About), the operation guide (Help_OperationGuide), the tips
/// window (Help_Rjyl) and the navigator (Navigator) unless a window is registered for the item
/// already.
void Register();

} // namespace ShellWindows
