#include "forms/PartnerWindows.h"

#include "WindowRegistry.h"
#include "forms/TFormZL_DWLB.h"
#include "forms/TFormZL_Jyfw.h"
#include "forms/TFormZL_WLDW.h"

namespace PartnerWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("ZL_WLDW"), [] { return new TFormZL_WLDW; });
    r.registerSingle(QStringLiteral("ZL_DWLB"), [] { return new TFormZL_DWLB; });
    r.registerModal(QStringLiteral("ZL_JYFW"), [](QWidget *owner) {
        TFormZL_Jyfw dialog(owner);
        return dialog.exec();
    });
}

} // namespace PartnerWindows
