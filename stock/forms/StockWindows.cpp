/*
 * Registers the stock bill windows under their menu keys and supplies the viewer that opens a
 * transfer by its bill id, either view-only or for review.
 */
#include "forms/StockWindows.h"

#include "OpenDJForm.h"
#include "StockBills.h"

#include <QEventLoop>
#include "forms/BillWindows.h"
#include "forms/KC_BillForm.h"
#include "forms/KC_DBDForm.h"
#include "forms/KC_DBDReceiving.h"
#include "forms/KC_PDDForm.h"

namespace StockWindows {

void Register()
{
    StockBills::RegisterStarterTemplates();
    // One class serves all these codes, so kindCode() tells its open windows apart. The lambdas
    // copy `code` because they run after the loop has ended. For "ASS" the menu key is KC_ZZD
    // while the bill code stays ASS.
    for (const QString &code : StockBills::Codes())
        BillWindows::Register<TFormKC_Bill>(
            // The assembly's menu item keeps the name of its number series.
            QStringLiteral("KC_") + (code == QLatin1String("ASS") ? QStringLiteral("ZZD") : code), code, [code] { return new TFormKC_Bill(code); }, BillWindows::Viewer::Own,
            [code](const TFormKC_Bill &form) { return form.kindCode() == code; });
    BillWindows::Register<TFormKC_DBD>(QStringLiteral("KC_DBD"), QStringLiteral("DBD"), [] { return new TFormKC_DBD; },
                                       BillWindows::Viewer::None);
    // The approval centre reviews a transfer in its review window, modally; elsewhere it is viewed.
    OpenDJForm::RegisterBillViewer(QStringLiteral("DBD"), [](const QString &billId, bool review) {
        if (!review) {
            TFormKC_DBD form;
            form.showViewOnly(billId, false);
            return;
        }
        TFormKC_DBD form(nullptr, billId);
        form.setWindowFlag(Qt::Window);
        form.setWindowModality(Qt::ApplicationModal);
        // The form lives on the stack, so this local loop keeps it alive until it emits closed.
        // The connection is made before show(), so that an early close cannot be missed.
        QEventLoop loop;
        QObject::connect(&form, &BillFormBase::closed, &loop, &QEventLoop::quit);
        form.show();
        loop.exec();
        form.hide();
    });
    TransferReceivingWindows::Register();
    BillWindows::Register<TFormKC_PDD>(QStringLiteral("KC_PDD"), QStringLiteral("PDD"), [] { return new TFormKC_PDD; },
                                       BillWindows::Viewer::Own);
}

} // namespace StockWindows
