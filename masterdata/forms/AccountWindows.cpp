#include "forms/AccountWindows.h"

#include "AccountSetOptions.h"
#include "WindowRegistry.h"
#include "forms/AccountForms.h"
#include "forms/CodePickLists.h"

namespace AccountWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("ZL_KM")))
        r.registerSingle(QStringLiteral("ZL_KM"), [] { return new TFormZL_KM; });
    // The options dialog's pick-lists.
    TOptionServices &services = AccountSetOptions::services();
    if (!services.ChoosePartner)
        services.ChoosePartner = [](const QString &kind, QString &code, QString &name) {
            return DMForm::ChoosePartner(code, name, kind);
        };
    if (!services.ChooseAccountLeaf)
        services.ChooseAccountLeaf = [](const QString &tabNo, const QString &name, QString &leafCode, QString &fullName) {
            return DMForm::ChooseAccountLeaf(tabNo, name, leafCode, fullName);
        };
}

} // namespace AccountWindows
