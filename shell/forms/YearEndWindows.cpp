/*
 * Puts two modal openers into the shared window registry, each building its dialog on the stack
 * and returning the result of exec().
 */
#include "forms/YearEndWindows.h"

#include "DataModule.h"
#include "WindowRegistry.h"
#include "forms/ZT_ClearForm.h"
#include "forms/ZT_JZForm.h"

namespace YearEndWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("XT_JZ")))
        r.registerModal(QStringLiteral("XT_JZ"), [](QWidget *owner) {
            // FormDM is dereferenced when the item runs, not at registration.
            TFormZT_JZ dialog(*FormDM, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("ZT_Clear")))
        r.registerModal(QStringLiteral("ZT_Clear"), [](QWidget *owner) {
            TFormZT_Clear dialog(*FormDM, owner);
            return dialog.exec();
        });
}

} // namespace YearEndWindows
