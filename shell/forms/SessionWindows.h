#pragma once
// The dialogs of the system menu that change the running session, registered for their menu
// items, and the account-set set-up that the login and switch dialogs open.

#include <QString>

class QWidget;

namespace SessionWindows {

/// The registry name under which the account-set set-up dialog registers itself (modal).
inline const QString kAccountSetup = QStringLiteral("TFormZT_Setup");

/// Registers the account-set switch (XT_ChangeZT, its result value 0, 1 or 2), the password
/// change (XT_ChangePass), the user switch (XT_ReLogin) and the lock screen (XT_LockScreen)
/// unless a window is registered for the item already.
void Register();

/// True when the set-up dialog is registered.
bool AccountSetupAvailable();
/// Runs the set-up dialog over `owner`; false when none is registered.
bool RunAccountSetup(QWidget *owner);

} // namespace SessionWindows
