#include "forms/DrugMappingWindows.h"

#include "WindowRegistry.h"
#include "forms/DrugMappingForm.h"

namespace DrugMappingWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("SK_YPXX")))
        r.registerSingle(QStringLiteral("SK_YPXX"), [] { return new TFormSK_YPXX; });
}

} // namespace DrugMappingWindows
