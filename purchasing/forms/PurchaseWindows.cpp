#include "forms/PurchaseWindows.h"

#include "OpenDJForm.h"
#include "forms/BillWindows.h"
#include "forms/CG_DHDForm.h"
#include "forms/CG_RKDForm.h"
#include "forms/CG_THDForm.h"
#include "forms/CG_SHDForm.h"
#include "forms/GSP_YPJSBGDForms.h"
#include "WindowRegistry.h"
#include "DataModule.h"
#include "RowSet.h"
#include "forms/CodeLookupWidgets.h"

namespace PurchaseWindows {

void Register()
{
    // Other windows (the transfer's acceptance, the transfer register) show an acceptance line's
    // pictures here: read-only for an audited acceptance; otherwise they may be taken, chosen or
    // deleted, but only the acceptance itself stores changes to them.
    DMForm::SetInspectionPictureViewer([](QWidget *owner, RowSet &line, bool readOnly) {
        const int row = qMax(0, line.currentRow());
        if (row >= line.rowCount())
            return;
        const QString id = line.value(row, QStringLiteral("ID")).toString();
        const int serial = line.value(row, QStringLiteral("XH")).toInt();
        MapRowSet pictures = MapRowSet::fromRows(FormDM->MainConnection.select(
            QStringLiteral("select * from YSD_TP where ID=? and SN=?"), {id, serial}));
        if (pictures.rowCount() == 0) {
            const int r = pictures.appendRow();
            pictures.setValue(r, QStringLiteral("ID"), id);
            pictures.setValue(r, QStringLiteral("SN"), serial);
        }
        pictures.setCurrentRow(0);
        TFormGSP_CheckPic dialog(owner, readOnly ? QStringLiteral("T") : QStringLiteral("F"), pictures);
        dialog.exec();
    });
    PurchaseReceipt::RegisterStarterTemplate();
    BillWindows::Register<TFormCG_RKD>(QStringLiteral("CG_RKD"), QStringLiteral("RKD"), [] { return new TFormCG_RKD; },
                                       BillWindows::Viewer::Own);
    PurchaseOrder::RegisterStarterTemplate();
    BillWindows::Register<TFormCG_DHD>(QStringLiteral("CG_DHD"), QStringLiteral("DHD"), [] { return new TFormCG_DHD; },
                                       BillWindows::Viewer::None);
    ReceivingNote::RegisterStarterTemplates();
    BillWindows::Register<TFormCG_SHD>(QStringLiteral("CG_SHD"), QStringLiteral("SHD"), [] { return new TFormCG_SHD; },
                                       BillWindows::Viewer::None);
    BillWindows::Register<TFormCG_YSD>(QStringLiteral("CG_YSD"), QStringLiteral("YSD"), [] { return new TFormCG_YSD; },
                                       BillWindows::Viewer::None);
    // The approval centre reviews an order under the review's caption; its voucher button prints.
    OpenDJForm::RegisterBillViewer(QStringLiteral("DHD"), [](const QString &billId, bool review) {
        TFormCG_DHD form;
        if (review)
            form.prepareReview(billId);
        form.showViewOnly(billId, review);
    });
    PurchaseReturn::RegisterStarterTemplate();
    BillWindows::Register<TFormCG_THD>(QStringLiteral("CG_THD"), QStringLiteral("THD"), [] { return new TFormCG_THD; },
                                       BillWindows::Viewer::None);
    // The approval centre reviews a return with the re-check panel; elsewhere it is only viewed.
    OpenDJForm::RegisterBillViewer(QStringLiteral("THD"), [](const QString &billId, bool review) {
        TFormCG_THD form;
        if (review)
            form.prepareReview(billId);
        form.showViewOnly(billId, review);
    });
}

} // namespace PurchaseWindows
