#include "forms/GspWindows.h"

#include "GspRecords.h"
#include "WindowRegistry.h"
#include "forms/GSP_DocForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/GSP_YPJSBGDForms.h"
#include "forms/TFormCX_CKDJ.h"

#include <QApplication>
#include <QHash>

namespace GspWindows {

namespace {
QHash<QString, OwnDialog> &ownDialogs()
{
    static QHash<QString, OwnDialog> dialogs;
    return dialogs;
}
} // namespace

const OwnDialog *OwnDialogOf(const QString &member)
{
    const auto found = ownDialogs().constFind(member);
    return found == ownDialogs().constEnd() ? nullptr : &*found;
}

void Register()
{
    Gsp::RegisterStarterTemplates();
    Gsp::SetPlanChooser([](const QString &table, const QString &suffix, const QString &department) {
        RowSetModel plans;
        TFormCX_CKDJ picker(QApplication::activeWindow(), department, QString(), table, suffix, &plans, 3);
        picker.exec();
        return picker.SelectedBillId;
    });
    // The rejection reports are written by purchasing's dialog, which the receiving bills open too.
    ownDialogs().insert(QStringLiteral("YPJSBGD"), [](QWidget *owner, RowSet *rows) {
        TFormGSP_YPJSBGD_Add dialog(owner, rows);
        dialog.exec();
    });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_DOC"), [] { return new TFormGSP_Doc; });
    for (const Gsp::Record &r : Gsp::Records()) {
        const Gsp::Record *record = &r;
        WindowRegistry::instance().registerSingle(r.menuItem, [record] { return new TFormGSP_List(*record); });
    }
}

} // namespace GspWindows
