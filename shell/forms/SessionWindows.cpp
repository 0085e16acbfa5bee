/*
 * Registers the system menu's session dialogs under their item names and runs the account-set
 * set-up by its registry name. Register stores functions, not dialogs: each run builds its dialog
 * on the stack with the data module of that moment, so FormDM must be set by then.
 */
#include "forms/SessionWindows.h"

#include "DataModule.h"
#include "WindowRegistry.h"
#include "forms/ChangePassForm.h"
#include "forms/ChangeZTForm.h"
#include "forms/LockScreenForm.h"
#include "forms/ReLoginForm.h"

namespace SessionWindows {

namespace {

template <typename Dialog>
void registerDialog(const QString &item)
{
    WindowRegistry &r = WindowRegistry::instance();
    // An existing registration wins, so calling Register twice changes nothing.
    if (r.contains(item))
        return;
    r.registerModal(item, [](QWidget *owner) {
        Dialog dialog(*FormDM, owner);
        return dialog.exec();
    });
}

} // namespace

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    // Not done through registerDialog, because the caller gets resultValue() here instead of the
    // code exec() returns.
    if (!r.contains(QStringLiteral("XT_ChangeZT")))
        r.registerModal(QStringLiteral("XT_ChangeZT"), [](QWidget *owner) {
            TFormChangeZT dialog(*FormDM, owner);
            dialog.exec();
            return dialog.resultValue();
        });
    registerDialog<TFormChangePass>(QStringLiteral("XT_ChangePass"));
    registerDialog<TFormReLogin>(QStringLiteral("XT_ReLogin"));
    registerDialog<TFormLockScreen>(QStringLiteral("XT_LockScreen"));
}

bool AccountSetupAvailable()
{
    const TWindowEntry *e = WindowRegistry::instance().find(kAccountSetup);
    // The name alone is not enough: the entry must be modal and have a function to call, which
    // RunAccountSetup relies on.
    return e && e->Kind == TWindowKind::Modal && e->Run;
}

bool RunAccountSetup(QWidget *owner)
{
    if (!AccountSetupAvailable())
        return false;
    WindowRegistry::instance().find(kAccountSetup)->Run(owner);
    return true;
}

} // namespace SessionWindows
