/*
 * Ties six menu keys to the windows they open: five get a factory that returns a new window, and
 * ZL_YXFL gets a function that runs its dialog at once.
 */
#include "forms/ClassificationWindows.h"

#include "WindowRegistry.h"
#include "forms/PwjjForm.h"
#include "forms/ZL_CFLBForm.h"
#include "forms/ZL_JBForm.h"
#include "forms/ZL_JBLBForm.h"
#include "forms/ZL_YPLBForm.h"
#include "forms/ZL_YXFLForm.h"

namespace ClassificationWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("ZL_YPLB"), [] { return new TFormZL_YPLB; });
    r.registerSingle(QStringLiteral("ZL_JBLB"), [] { return new TFormZL_JBLB; });
    r.registerSingle(QStringLiteral("ZL_CFLB"), [] { return new TFormZL_CFLB; });
    r.registerSingle(QStringLiteral("ZL_JBZL"), [] { return new TFormZL_JB; });
    r.registerSingle(QStringLiteral("FZ_PWJJ"), [] { return new TFormPwjj; });
    // This dialog lives on the stack, so only the exec result outlives the call.
    r.registerModal(QStringLiteral("ZL_YXFL"), [](QWidget *owner) {
        TFormZL_YXFL dialog(owner);
        return dialog.exec();
    });
}

} // namespace ClassificationWindows
