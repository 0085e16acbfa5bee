/*
 * Ties each opening balance window to its menu item and its bill kind, so that the bill opener can
 * either bring up the one registered window or show a bill in a temporary viewer.
 */
#include "forms/OpeningBalancesWindows.h"

#include "OpenDJForm.h"
#include "WindowRegistry.h"
#include "forms/OpeningBalancesForms.h"
#include "forms/MainForm.h"

#include <QApplication>

namespace OpeningBalancesWindows {

namespace {

TFormMain *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TFormMain *>(w))
            return main;
    return nullptr;
}

// Form needs a default constructor, model() and showViewOnly(), and Q_OBJECT for the cast. The
// item is captured by value because the stored callback runs after this function has returned.
template <class Form>
void registerBill(const QString &item, const QString &kind)
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(item))
        r.registerSingle(item, [] { return new Form; });
    // The opener brings the one window up through its menu item (which tests the item's right).
    OpenDJForm::RegisterBillWindow(kind, [item]() -> BillModel * {
        TFormMain *main = mainWindow();
        if (!main)
            return nullptr;
        main->MenuItemClick(item);
        auto *form = qobject_cast<Form *>(main->instance(item));
        return form ? &form->model() : nullptr;
    });
    // The viewer is a local object, so it is destroyed as soon as showViewOnly returns.
    OpenDJForm::RegisterBillViewer(kind, [](const QString &billId, bool review) {
        Form viewer;
        viewer.showViewOnly(billId, review);
    });
}

} // namespace

void Register()
{
    registerBill<TFormQC_WLD>(QStringLiteral("ZT_WLYE"), QStringLiteral("QCWLD"));
    registerBill<TFormQC_KMD>(QStringLiteral("ZT_KMYE"), QStringLiteral("QCKMD"));
}

} // namespace OpeningBalancesWindows
