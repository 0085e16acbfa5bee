/*
 * Puts the two print windows into the window registry, passing over a key that is already present
 * so that a repeated call does not register a window again.
 */
#include "forms/BarcodeLabelsWindows.h"

#include "WindowRegistry.h"
#include "forms/BarcodeLabelsForm.h"

namespace BarcodeLabelsWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("FZ_PrintTM")))
        r.registerSingle(QStringLiteral("FZ_PrintTM"), [] { return new TFormPrintTM; });
    if (!r.contains(QStringLiteral("FZ_PrintJQ")))
        r.registerSingle(QStringLiteral("FZ_PrintJQ"), [] { return new TFormPrintJQ; });
    BarcodeLabels::PrintList::RegisterStarterTemplates();
}

} // namespace BarcodeLabelsWindows
