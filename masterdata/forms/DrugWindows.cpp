/*
 * Registers the drug master window and fills the hooks through which that editor opens its
 * pick-lists. pickLists() holds the one shared set of hooks, and Register() sets those that are
 * still empty, so a routine installed earlier stays. The lambdas mostly reorder arguments for the
 * DMForm choosers and pass on their yes or no.
 */
#include "forms/DrugWindows.h"

#include "WindowRegistry.h"
#include "forms/MdiTabs.h"
#include "forms/CodePickLists.h"
#include "forms/DrugSideTableDialogs.h"
#include "forms/MainForm.h"
#include "forms/ZL_YPForm.h"

#include <QApplication>
#include <QMainWindow>

namespace DrugWindows {

DrugMasterHooks &pickLists()
{
    static DrugMasterHooks hooks;
    return hooks;
}

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("ZL_YPZL")))
        r.registerSingle(QStringLiteral("ZL_YPZL"), [] { return new TFormZL_YP; });
    DrugMasterHooks &h = pickLists();
    // The hook takes caption, table and filter first, while ChooseCode wants the two output
    // strings first; all are strings, so a mix-up would still compile.
    if (!h.chooseCode)
        h.chooseCode = [](const QString &caption, const QString &table, const QString &filter, QString &code,
                          QString &name) { return DMForm::ChooseCode(code, name, caption, table, filter); };
    if (!h.chooseManufacturer)
        h.chooseManufacturer = [](const QString &filter, QString &code, QString &name) {
            return DMForm::ChooseManufacturer(code, name, filter);
        };
    if (!h.choosePartner)
        h.choosePartner = [](const QString &kind, QString &code, QString &name) {
            return DMForm::ChoosePartner(code, name, kind);
        };
    if (!h.chooseInsuranceCode)
        h.chooseInsuranceCode = [](const QString &filter, QString &code) {
            TFormChoiceYbCode dialog(filter, QApplication::activeWindow());
            // `code` is written only after an accepted, non-empty choice, so on a cancel the
            // caller keeps its old code.
            if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
                return false;
            code = dialog.chosen();
            return true;
        };
    if (!h.chooseOtherVendorCode)
        h.chooseOtherVendorCode = [](const QString &filter, QString &code) {
            return DMForm::ChooseOtherVendorDrug(code, filter);
        };
    // The tree's "新增类别" opens the category window the way its menu item does, right test included.
    if (!pickLists().openCategoryEditor)
        pickLists().openCategoryEditor = [] {
            // Without a main window of this type the cast gives null and nothing opens.
            if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
                main->MenuItemClick(QStringLiteral("ZL_YPLB"));
        };
}

} // namespace DrugWindows
