#include "forms/StockWindows.h"

#include "OpenDJForm.h"
#include "StockBills.h"
#include "WindowRegistry.h"
#include "forms/KC_BillForm.h"
#include "forms/MdiTabs.h"
#include "forms/TFormMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace StockWindows {

namespace {

// The one window of a kind, opened through the main window's handler when none is open, so the
// menu item and the opener share it.
TFormKC_Bill *openSingle(const QString &code)
{
    const auto find = [&code]() -> TFormKC_Bill * {
        QMdiArea *area = DMForm::MainFrame().Area;
        if (!area)
            return nullptr;
        for (QMdiSubWindow *w : area->subWindowList())
            if (auto *form = qobject_cast<TFormKC_Bill *>(w->widget()); form && form->kindCode() == code)
                return form;
        return nullptr;
    };
    TFormKC_Bill *form = find();
    if (!form)
        if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data())) {
            main->MenuItemClick(QStringLiteral("KC_") + code);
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
    StockBills::RegisterStarterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    for (const QString &code : StockBills::Codes()) {
        const QString item = QStringLiteral("KC_") + code;
        if (!r.contains(item))
            r.registerSingle(item, [code] { return new TFormKC_Bill(code); });
        OpenDJForm::RegisterBillWindow(code, [code]() -> BillModel * {
            TFormKC_Bill *form = openSingle(code);
            return form ? &form->model() : nullptr;
        });
        OpenDJForm::RegisterBillViewer(code, [code](const QString &billId, bool review) {
            TFormKC_Bill viewer(code);
            viewer.showViewOnly(billId, review);
        });
    }
}

} // namespace StockWindows
