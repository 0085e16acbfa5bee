#include "forms/SalesWindows.h"

#include "OpenDJForm.h"
#include "WindowRegistry.h"
#include "forms/XS_XSDForm.h"
#include "forms/MdiTabs.h"
#include "forms/TFormMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace SalesWindows {

namespace {

// The one sale window of the frame, opened through the main window's handler when none is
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
    SalesOutbound::RegisterStarterTemplate();
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("XS_XSD")))
        r.registerSingle(QStringLiteral("XS_XSD"), [] { return new TFormXS_XSD; });
    OpenDJForm::RegisterBillWindow(QStringLiteral("XSD"), []() -> BillModel * {
        TFormXS_XSD *form = openSingle<TFormXS_XSD>(QStringLiteral("XS_XSD"));
        return form ? &form->model() : nullptr;
    });
}

} // namespace SalesWindows
