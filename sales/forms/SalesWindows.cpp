#include "forms/SalesWindows.h"

#include "DataModule.h"
#include "OpenDJForm.h"
#include "forms/BillWindows.h"
#include "forms/XS204Form.h"
#include "forms/XS_XSDForm.h"
#include "WholesalePrint.h"
#include "forms/WholesaleHeader.h"
#include "forms/XS_BHDForm.h"
#include "forms/CX_YDJLForm.h"
#include "forms/StockDrillDowns.h"
#include "forms/XS_DHDForm.h"
#include "forms/XS_THDForm.h"
#include "forms/YB_QrcodeForm.h"

#include <QApplication>

namespace SalesWindows {

void Register()
{
    SalesOutbound::RegisterStarterTemplate();
    // The stock reports open the reservations and the replenishment list of a drug through these.
    StockDrillDowns::InstallSalesWindows(
        {[](QWidget *owner, const QString &department, const QString &departmentName, const QString &drug,
            const QString &drugName, const QString &batch) {
             TFormCX_YDJL dialog(owner, department, departmentName, drug, drugName, batch);
             dialog.exec();
         },
         [](QWidget *owner, const QString &number) {
             TFormXS_BHD list(owner, number, QString());
             list.exec();
             return list.shownNumber();
         }});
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
    WholesalePrint::RegisterStarterTemplates();
    BillWindows::Register<TFormXS_DHD>(QStringLiteral("XS_DHD"), QStringLiteral("XDD"), [] { return new TFormXS_DHD; },
                                       BillWindows::Viewer::None);
    // The approval centre reviews an order in its review window, a viewer whose audit works.
    OpenDJForm::RegisterBillViewer(QStringLiteral("XDD"), [](const QString &billId, bool review) {
        if (review) {
            TFormXS_DHD form(nullptr, billId);
            ShowModal(form);
        } else {
            TFormXS_DHD form;
            form.showViewOnly(billId, false);
        }
    });
    BillWindows::Register<TFormXS_THD>(QStringLiteral("XS_THD"), QStringLiteral("XTD"), [] { return new TFormXS_THD; },
                                       BillWindows::Viewer::None);
    // The approval centre accepts a return line by line in its acceptance window; elsewhere it
    // is only viewed.
    OpenDJForm::RegisterBillViewer(QStringLiteral("XTD"), [](const QString &billId, bool review) {
        if (review) {
            TFormXS_THD form(nullptr, billId);
            ShowModal(form);
        } else {
            TFormXS_THD form;
            form.showViewOnly(billId, false);
        }
    });
    OpenDJForm::RegisterBillDialog(QStringLiteral("BHD"), [](const QString &billId) {
        TFormXS_BHD dialog(nullptr, billId, QString());
        dialog.exec();
    });
}

} // namespace SalesWindows
