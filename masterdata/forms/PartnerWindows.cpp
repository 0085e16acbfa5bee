#include "forms/PartnerWindows.h"

#include "WindowRegistry.h"
#include "forms/TFormChoiceJyfw.h"
#include "forms/TFormZL_BM.h"
#include "forms/TFormZL_DWLB.h"
#include "forms/TFormZL_Jyfw.h"
#include "forms/TFormZL_WLDW.h"

namespace PartnerWindows {

void Register()
{
    // The department editor picks its business scope in the same list as the partners.
    TFormZL_BM::SetBusinessScopeChoice([](QWidget *owner, const QString &current, QStringList &chosen) {
        QString scope = current;
        if (!TFormChoiceJyfw::Choose(owner, scope))
            return false;
        chosen = scope.split(QStringLiteral("、"), Qt::SkipEmptyParts);
        return true;
    });
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("ZL_WLDW"), [] { return new TFormZL_WLDW; });
    r.registerSingle(QStringLiteral("ZL_DWLB"), [] { return new TFormZL_DWLB; });
    r.registerModal(QStringLiteral("ZL_JYFW"), [](QWidget *owner) {
        TFormZL_Jyfw dialog(owner);
        return dialog.exec();
    });
}

} // namespace PartnerWindows
