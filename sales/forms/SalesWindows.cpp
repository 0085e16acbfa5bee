#include "forms/SalesWindows.h"

#include "DataModule.h"
#include "OpenDJForm.h"
#include "forms/BillWindows.h"
#include "forms/XS204Form.h"
#include "forms/XS_XSDForm.h"
#include "forms/YB_QrcodeForm.h"

#include <QApplication>

namespace SalesWindows {

void Register()
{
    SalesOutbound::RegisterStarterTemplate();
    BillWindows::Register<TFormXS_XSD>(QStringLiteral("XS_XSD"), QStringLiteral("XSD"), [] { return new TFormXS_XSD; },
                                       BillWindows::Viewer::None);
    TFormYB_Qrcode::RegisterInsuranceAdapter();
    OpenDJForm::RegisterBillDialog(QStringLiteral("JBD"), [](const QString &billId) {
        try {
            TFormXS204 dialog(QApplication::activeWindow(), billId);
            dialog.exec();
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
        }
    });
}

} // namespace SalesWindows
