#include "forms/ClassificationWindows.h"

#include "WindowRegistry.h"
#include "forms/TFormPwjj.h"
#include "forms/TFormZL_CFLB.h"
#include "forms/TFormZL_JB.h"
#include "forms/TFormZL_JBLB.h"
#include "forms/TFormZL_YPLB.h"
#include "forms/TFormZL_YXFL.h"

namespace ClassificationWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("ZL_YPLB"), [] { return new TFormZL_YPLB; });
    r.registerSingle(QStringLiteral("ZL_JBLB"), [] { return new TFormZL_JBLB; });
    r.registerSingle(QStringLiteral("ZL_CFLB"), [] { return new TFormZL_CFLB; });
    r.registerSingle(QStringLiteral("ZL_JBZL"), [] { return new TFormZL_JB; });
    r.registerSingle(QStringLiteral("FZ_PWJJ"), [] { return new TFormPwjj; });
    r.registerModal(QStringLiteral("ZL_YXFL"), [](QWidget *owner) {
        TFormZL_YXFL dialog(owner);
        return dialog.exec();
    });
}

} // namespace ClassificationWindows
