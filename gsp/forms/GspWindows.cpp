#include "forms/GspWindows.h"

#include "GspRecords.h"
#include "WindowRegistry.h"
#include "forms/GSP_ExportForm.h"
#include "forms/GSP_JgmQueryForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/DrugPickLists.h"
#include "forms/TFormCX_CKDJ.h"

#include <QApplication>
#include <QBoxLayout>
#include <QToolButton>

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
    Gsp::SetPartnerChooser([](const Db::Rows &partners, bool &cancelled) {
        return DMForm::ChooseAmongPartners(partners, cancelled);
    });
    for (const Gsp::Record &r : Gsp::Records()) {
        const Gsp::Record *record = &r;
        WindowRegistry::instance().registerSingle(r.menuItem, [record] { return new TFormGSP_List(*record); });
    }
    // The supervision-code windows are no records of the engine.
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_Export"), [] { return new TFormGSP_Export; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_JgmQuery"), [] { return new TFormGSP_JgmQuery; });
}

} // namespace GspWindows
