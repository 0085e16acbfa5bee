/*
 * Registers the opening stock window as a single window for its menu item, and as window and
 * viewer for the bill opener's kind QCKCD, with the form looked up or built only when a callback
 * runs.
 */
#include "forms/OpeningStockWindows.h"

#include "OpenDJForm.h"
#include "WindowRegistry.h"
#include "forms/MainForm.h"
#include "forms/QC_KCDForm.h"

#include <QApplication>

namespace OpeningStockWindows {

namespace {

const QString kItem = QStringLiteral("ZT_YPKC");

TFormMain *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TFormMain *>(w))
            return main;
    return nullptr;
}

} // namespace

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(kItem))
        r.registerSingle(kItem, [] { return new TFormQC_KCD; });
    // The opener brings the one window up through its menu item (which tests the item's right).
    OpenDJForm::RegisterBillWindow(QStringLiteral("QCKCD"), []() -> BillModel * {
        TFormMain *main = mainWindow();
        if (!main)
            return nullptr;
        main->MenuItemClick(kItem);
        // If the menu item brought up no TFormQC_KCD, the cast gives null and the opener receives
        // nullptr instead of a model.
        auto *form = qobject_cast<TFormQC_KCD *>(main->instance(kItem));
        return form ? &form->model() : nullptr;
    });
    OpenDJForm::RegisterBillViewer(QStringLiteral("QCKCD"), [](const QString &billId, bool review) {
        TFormQC_KCD viewer;
        viewer.showViewOnly(billId, review);
    });
}

} // namespace OpeningStockWindows
