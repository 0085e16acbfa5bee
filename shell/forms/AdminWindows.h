#pragma once
// The account-set administration windows of the system menu and the mini analyser of the
// auxiliary menu, registered for their menu items.

namespace AdminWindows {

/// Registers the options dialog (XT_Option), the go-live dialog (XT_ZTQY), the rights editor
/// (XT_QX) and the mini analyser (FZ_FXQ) unless a window is registered for the item already.
void Register();

} // namespace AdminWindows
