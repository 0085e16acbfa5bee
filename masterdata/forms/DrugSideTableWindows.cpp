/*
 * Fills the tables through which the drug editor and the menu reach the side-table windows, so
 * that neither has to name a dialog class. Register() sets two drug pick-list hooks, stores one
 * opener per item in DrugSideTables, and registers page windows in WindowRegistry. An opener gets
 * the current drug row, runs a modal dialog on the stack and returns its exec() result; what the
 * row should take over travels back in a map. Nothing is opened here: the lambdas run later, when
 * an item is used.
 */
#include "forms/DrugSideTableWindows.h"

#include "MainMenuTable.h"
#include "DrugSideTableEditors.h"
#include "WindowRegistry.h"
#include "forms/DrugPickLists.h"
#include "forms/DrugSideTableDialogs.h"
#include "forms/DrugSideTables.h"
#include "forms/YPSplitForm.h"
#include "forms/YP_RelationForm.h"

namespace DrugSideTableWindows {

namespace {

// Serves the dialogs that take the whole drug row and hand nothing back. The lambda captures
// nothing, so it may be stored for as long as the program runs.
template <typename Dialog>
DrugSideTables::Opener dialogOpener()
{
    return [](const QVariantMap &drug, QVariantMap &, QWidget *parent) {
        Dialog dialog(drug, parent);
        return dialog.exec();
    };
}

} // namespace

// A second call does no harm: hooks already set and window names already known are skipped, and an
// opener is replaced by an equal one.
void Register()
{
    // Component entry picks through the drug pick-list and the list of several matches.
    DrugPickHooks &picks = DrugPicks();
    if (!picks.chooseDrug)
        picks.chooseDrug = [](QString &code) { return DMForm::ChooseOneDrug(code); };
    if (!picks.showMatches)
        picks.showMatches = [](const Db::Rows &drugs) { return DMForm::ChooseAmongDrugs(drugs); };
    DrugSideTables::registerOpener(QStringLiteral("ZQ_YPSJ"), dialogOpener<TFormZL_InputPrice>());
    DrugSideTables::registerOpener(QStringLiteral("ZQ_KCYJ"), dialogOpener<TFormZL_InputKCYJ>());
    DrugSideTables::registerOpener(QStringLiteral("ZQ_HWBH"), dialogOpener<TFormZL_InputHWBH>());
    DrugSideTables::registerOpener(QStringLiteral("ZQ_KBXS"), dialogOpener<TFormZL_InputKbxs>());
    // The barcode editor hands the main barcode of its last save back as "TM".
    DrugSideTables::registerOpener(QStringLiteral("ZQ_YPDM"), [](const QVariantMap &drug, QVariantMap &taken, QWidget *parent) {
        TFormZL_InputYPDM dialog(drug, parent);
        const int result = dialog.exec();
        // The test is on the saved barcode, not on `result`, so a barcode saved before the dialog
        // was cancelled still goes back. Without a save "TM" stays absent from the map.
        if (!dialog.result().isEmpty())
            taken.insert(QStringLiteral("TM"), dialog.result());
        return result;
    });
    DrugSideTables::registerOpener(QStringLiteral("ZQ_ZZDY"), [](const QVariantMap &drug, QVariantMap &, QWidget *parent) {
        const QString code = drug.value(QStringLiteral("BM")).toString();
        // 0 equals QDialog::Rejected, so a row without a code looks to the caller like a cancelled
        // dialog.
        if (code.isEmpty())
            return 0;
        TFormYPAssemble dialog(code, parent);
        return dialog.exec();
    });
    DrugSideTables::registerOpener(QStringLiteral("TFormYPSplit"), [](const QVariantMap &drug, QVariantMap &, QWidget *parent) {
        const QString code = drug.value(QStringLiteral("BM")).toString();
        if (code.isEmpty())
            return 0;
        TFormYPSplit dialog(code, parent);
        return dialog.exec();
    });
    DrugSideTables::registerOpener(QStringLiteral("TFormCheckError"), [](const QVariantMap &, QVariantMap &, QWidget *parent) {
        TFormCheckError dialog(parent);
        return dialog.exec();
    });
    DrugSideTables::registerOpener(QStringLiteral("TFormCX_GHS"), [](const QVariantMap &drug, QVariantMap &, QWidget *parent) {
        TFormCX_GHS dialog(drug.value(QStringLiteral("MC")).toString(), drug.value(QStringLiteral("BM")).toString(), parent);
        return dialog.exec();
    });
    // The insurance code: the drug name filters the list; the chosen code comes back as "YBBM".
    DrugSideTables::registerOpener(QStringLiteral("TFormChoiceYbCode"), [](const QVariantMap &drug, QVariantMap &taken, QWidget *parent) {
        TFormChoiceYbCode dialog(drug.value(QStringLiteral("MC")).toString(), parent);
        const int result = dialog.exec();
        // "YBBM" is inserted even after a cancel, then as an empty string, so the caller must look
        // at the result before it copies the value into the row.
        taken.insert(QStringLiteral("YBBM"), result == QDialog::Accepted ? dialog.chosen() : QString());
        return result;
    });

    WindowRegistry &r = WindowRegistry::instance();
    for (const char *item : {"ZQ_JGFD", "ZQ_TCLE", "ZQ_YPSJ", "ZQ_HWBH", "ZQ_KCYJ", "ZQ_KBXS", "ZQ_YPDM", "ZQ_YPTP"}) {
        const QString name = QString::fromLatin1(item);
        if (r.contains(name))
            continue;
        // `name` is captured by value because the loop's copy is gone when the window is created.
        // The menu row is looked up at that time too; without a row or arguments the caption is
        // empty.
        r.registerSingle(name, [name]() -> QWidget * {
            const TMenuRow *row = MainMenuTable::Find(name);
            const QString caption = row && !row->Arguments.isEmpty() ? row->Arguments.first() : QString();
            return TFormYP_Relation::CreateForPage(nullptr, caption);
        });
    }
}

} // namespace DrugSideTableWindows
