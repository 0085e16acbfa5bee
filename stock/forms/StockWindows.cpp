#include "forms/StockWindows.h"

#include "StockBills.h"
#include "forms/BillWindows.h"
#include "forms/KC_BillForm.h"

namespace StockWindows {

void Register()
{
    StockBills::RegisterStarterTemplates();
    for (const QString &code : StockBills::Codes())
        BillWindows::Register<TFormKC_Bill>(
            // The assembly's menu item keeps the name of its number series.
            QStringLiteral("KC_") + (code == QLatin1String("ASS") ? QStringLiteral("ZZD") : code), code, [code] { return new TFormKC_Bill(code); }, BillWindows::Viewer::Own,
            [code](const TFormKC_Bill &form) { return form.kindCode() == code; });
}

} // namespace StockWindows
