/*
 * Ties a bill kind to its window: Register puts the menu item into the WindowRegistry and hands
 * OpenDJForm a callback that finds or opens that same window through openSingle. With Viewer::Own
 * the opener also gets a callback that builds a separate form for read-only viewing.
 */
#include "forms/BillWindows.h"

#include "OpenDJForm.h"
#include "WindowRegistry.h"
#include "forms/MdiTabs.h"
#include "forms/MainForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace BillWindows {

namespace {

// The one window of the item, opened through the main window's handler when none is open, so
// the menu item and the opener share it.
BillFormBase *openSingle(const QString &item, const std::function<bool(BillFormBase *)> &isIt)
{
    const auto find = [&isIt]() -> BillFormBase * {
        QMdiArea *area = DMForm::MainFrame().Area;
        if (!area)
            return nullptr;
        for (QMdiSubWindow *w : area->subWindowList())
            if (auto *form = qobject_cast<BillFormBase *>(w->widget()); form && isIt(form))
                return form;
        return nullptr;
    };
    BillFormBase *form = find();
    if (!form)
        if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data())) {
            // The handler's result is not used, so the area is searched a second time; if that
            // still finds nothing, openSingle returns null and the opener gets a null model.
            main->MenuItemClick(item);
            form = find();
        }
    if (form)
        if (QMdiSubWindow *w = DMForm::MdiWindowOf(form))
            DMForm::MainFrame().Area->setActiveSubWindow(w);
    return form;
}

} // namespace

void Register(const QString &item, const QString &kind, const std::function<BillFormBase *()> &create,
              const std::function<bool(BillFormBase *)> &isIt, Viewer viewer)
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(item))
        r.registerSingle(item, [create]() -> QWidget * { return create(); });
    OpenDJForm::RegisterBillWindow(kind, [item, isIt]() -> BillModel * {
        BillFormBase *form = openSingle(item, isIt);
        return form ? &form->model() : nullptr;
    });
    if (viewer == Viewer::Own)
        OpenDJForm::RegisterBillViewer(kind, [create](const QString &billId, bool review) {
            // The form is destroyed as soon as showViewOnly returns, so viewing must be over by
            // then.
            const std::unique_ptr<BillFormBase> form(create());
            form->showViewOnly(billId, review);
        });
}

} // namespace BillWindows
