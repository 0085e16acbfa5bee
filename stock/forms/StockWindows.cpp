#include "forms/StockWindows.h"

#include "StockBills.h"
#include "forms/BillWindows.h"
#include "forms/KC_BillForm.h"
#include "forms/KC_DBDForm.h"
#include "forms/KC_DBDReceiving.h"

namespace StockWindows {

void Register()
{
    StockBills::RegisterStarterTemplates();
    for (const QString &code : StockBills::Codes())
        BillWindows::Register<TFormKC_Bill>(
            QStringLiteral("KC_") + code, code, [code] { return new TFormKC_Bill(code); }, BillWindows::Viewer::Own,
            [code](const TFormKC_Bill &form) { return form.kindCode() == code; });
    BillWindows::Register<TFormKC_DBD>(QStringLiteral("KC_DBD"), QStringLiteral("DBD"), [] { return new TFormKC_DBD; },
                                       BillWindows::Viewer::Own);
    TransferReceivingWindows::Register();
}

} // namespace StockWindows
