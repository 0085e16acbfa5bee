#include "forms/SalesWindows.h"

#include "DataModule.h"
#include "OpenDJForm.h"
#include "forms/BillWindows.h"
#include "forms/XS204Form.h"
#include "forms/XS_XSDForm.h"
#include "WholesalePrint.h"
#include "forms/WholesaleHeader.h"
#include "forms/XS_BHDForm.h"
#include "MemberCards.h"
#include "forms/CX_XFJLForm.h"
#include "forms/CX_YDJLForm.h"
#include "forms/StockDrillDowns.h"
#include "forms/XS_DHDForm.h"
#include "forms/XS_THDForm.h"
#include "forms/YB_QrcodeForm.h"

#include <QApplication>

namespace SalesWindows {

namespace {

// The viewer of a kind whose form has a review constructor: the approval centre's review mode
// shows that form modally (its audit works there); otherwise the bill is shown view-only.
template <class Form> void registerReviewViewer(const QString &kind)
{
    OpenDJForm::RegisterBillViewer(kind, [](const QString &billId, bool review) {
        if (review) {
            Form form(nullptr, billId);
            ShowModal(form);
        } else {
            Form form;
            form.showViewOnly(billId, false);
        }
    });
}

} // namespace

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
    // Under GspCheck a sale is audited only in its review window, which the approval centre's
    // "销售出库复核" opens; elsewhere (the bill finder, the journals) the sale is only viewed.
    registerReviewViewer<TFormXS_XSD>(QStringLiteral("XSD"));
    TFormYB_Qrcode::RegisterInsuranceAdapter();
    // The member manager's double click shows the member's purchases.
    MemberActions::instance().purchaseHistory = [](QWidget *owner, const QString &member) {
        TFormCX_XFJL history(owner, member);
        history.exec();
    };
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
    registerReviewViewer<TFormXS_DHD>(QStringLiteral("XDD"));
    BillWindows::Register<TFormXS_THD>(QStringLiteral("XS_THD"), QStringLiteral("XTD"), [] { return new TFormXS_THD; },
                                       BillWindows::Viewer::None);
    // The approval centre accepts a return line by line in its acceptance window; elsewhere it
    // is only viewed.
    registerReviewViewer<TFormXS_THD>(QStringLiteral("XTD"));
    OpenDJForm::RegisterBillDialog(QStringLiteral("BHD"), [](const QString &billId) {
        TFormXS_BHD dialog(nullptr, billId, QString());
        dialog.exec();
    });
}

} // namespace SalesWindows
