/*
 * Registers the price window under its key with a function that creates it, unless the key is
 * already there.
 */
#include "forms/PriceMaintenanceWindows.h"

#include "WindowRegistry.h"
#include "forms/PriceMaintenanceForm.h"

namespace PriceMaintenanceWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("FZ_PriceManager")))
        r.registerSingle(QStringLiteral("FZ_PriceManager"), [] { return new TFormPriceManager; });
}

} // namespace PriceMaintenanceWindows
