#include "forms/GspWindows.h"

#include "GspRecords.h"
#include "QualificationApproval.h"
#include "WindowRegistry.h"
#include "forms/GSP_Customer_ListForm.h"
#include "forms/GSP_FirstEnterPrise_ListForm.h"
#include "forms/GSP_FirstMedicine_ListForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/GSP_ZJGQTXForm.h"
#include "forms/DrugPickLists.h"
#include "forms/TFormCX_CKDJ.h"

#include <QApplication>

namespace GspWindows {

void Register()
{
    Gsp::RegisterStarterTemplates();
    Gsp::SetPlanChooser([](const QString &table, const QString &suffix, const QString &department) {
        RowSetModel plans;
        TFormCX_CKDJ picker(QApplication::activeWindow(), department, QString(), table, suffix, &plans, 3);
        picker.exec();
        return picker.SelectedBillId;
    });
    for (const Gsp::Record &r : Gsp::Records()) {
        const Gsp::Record *record = &r;
        WindowRegistry::instance().registerSingle(r.menuItem, [record] { return new TFormGSP_List(*record); });
    }
    Gsp::SetPartnerChooser([](const Db::Rows &partners) {
        bool cancelled = false;
        const int chosen = DMForm::ChooseAmongPartners(partners, cancelled);
        return cancelled ? -1 : chosen;
    });
    Gsp::RegisterApprovalTemplates();
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_FirstEnterprise_List"),
                                              [] { return new TFormGSP_FirstEnterPrise_List; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_Customer_List"), [] { return new TFormGSP_Customer_List; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_FirstMedicine_List"),
                                              [] { return new TFormGSP_FirstMedicine_List; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_ZJGQTX_QY"), [] { return new TFormGSP_ZJGQTX_QY; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_ZJGQTX_BM"), [] { return new TFormGSP_ZJGQTX_BM; });
}

} // namespace GspWindows
