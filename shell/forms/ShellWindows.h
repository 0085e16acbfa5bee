#pragma once
// The windows of the shell that open from the help menu and the bulletin and the operation log
// of the auxiliary menu, registered for their menu items.

namespace ShellWindows {

/// Registers the about box (Help_About), the operation guide (Help_OperationGuide), the tips
/// window (Help_Rjyl), the bulletin (FZ_MSG) and the operation-log viewer (FZ_LOG) unless a
/// window is registered for the item already.
void Register();

} // namespace ShellWindows
