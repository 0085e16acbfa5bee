#include "forms/AdminWindows.h"

#include "AccountSetOptions.h"
#include "CashDrawer.h"

#include "DataModule.h"
#include "WindowRegistry.h"
#include "forms/FxqForm.h"
#include "forms/SetupQXForm.h"
#include "forms/ZT_OptionForm.h"
#include "forms/ZT_QYForm.h"

namespace AdminWindows {

void Register()
{
    // The settings reload and the main window's refresh after these dialogs are the main
    // window's follow-ups of the items.
    WindowRegistry &r = WindowRegistry::instance();
    // The options dialog's drawer test button opens the configured cash drawer.
    AccountSetOptions::services().OpenCashDrawer = [] { DMForm::OpenCashDrawer(); };
    if (!r.contains(QStringLiteral("XT_Option")))
        r.registerModal(QStringLiteral("XT_Option"), [](QWidget *owner) {
            TFormZT_Option dialog(*FormDM, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("XT_ZTQY")))
        r.registerModal(QStringLiteral("XT_ZTQY"), [](QWidget *owner) {
            TFormZT_QY dialog(*FormDM, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("XT_QX")))
        r.registerSingle(QStringLiteral("XT_QX"), [] { return new TFormSetupQX(*FormDM); });
    if (!r.contains(QStringLiteral("FZ_FXQ")))
        r.registerSingle(QStringLiteral("FZ_FXQ"), [] { return new TFormFxq; });
}

} // namespace AdminWindows
