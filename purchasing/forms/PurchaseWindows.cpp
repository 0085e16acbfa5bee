#include "forms/PurchaseWindows.h"

#include "OpenDJForm.h"
#include "WindowRegistry.h"
#include "forms/CG_RKDForm.h"
#include "forms/MdiTabs.h"
#include "forms/TFormMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace PurchaseWindows {

namespace {

// The one receipt window of the frame, opened through the main window's handler when none is
// open, so the menu item and the opener share it.
template <class Form>
Form *openSingle(const QString &item)
{
    const auto find = []() -> Form * {
        QMdiArea *area = DMForm::MainFrame().Area;
        if (!area)
            return nullptr;
        for (QMdiSubWindow *w : area->subWindowList())
            if (auto *form = qobject_cast<Form *>(w->widget()))
                return form;
        return nullptr;
    };
    Form *form = find();
    if (!form)
        if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data())) {
            main->MenuItemClick(item);
            form = find();
        }
    if (form)
        if (QMdiSubWindow *w = DMForm::MdiWindowOf(form))
            DMForm::MainFrame().Area->setActiveSubWindow(w);
    return form;
}

} // namespace

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    PurchaseReceipt::RegisterStarterTemplate();
    if (!r.contains(QStringLiteral("CG_RKD")))
        r.registerSingle(QStringLiteral("CG_RKD"), [] { return new TFormCG_RKD; });
    OpenDJForm::RegisterBillWindow(QStringLiteral("RKD"), []() -> BillModel * {
        TFormCG_RKD *form = openSingle<TFormCG_RKD>(QStringLiteral("CG_RKD"));
        return form ? &form->model() : nullptr;
    });
    OpenDJForm::RegisterBillViewer(QStringLiteral("RKD"), [](const QString &billId, bool review) {
        TFormCG_RKD viewer;
        viewer.showViewOnly(billId, review);
    });
}

} // namespace PurchaseWindows
