/*
 * Connects menu item keys to functions that create the matching windows. Register only stores
 * these functions; a dialog is built when its function is called, and FormDM is dereferenced at
 * that moment. Keys that are already registered are left alone, so a repeated call changes
 * nothing.
 */
#include "forms/AccountSetWindows.h"

#include "DataModule.h"
#include "WindowRegistry.h"
#include "forms/ZT_BackupForm.h"
#include "forms/ZT_InOutForm.h"
#include "forms/ZT_JKForm.h"
#include "forms/ZT_RestoreForm.h"
#include "forms/ZT_UpdateDBForm.h"
#include "MainMenuTable.h"

namespace AccountSetWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("XT_Backup")))
        r.registerModal(QStringLiteral("XT_Backup"), [](QWidget *owner) {
            // The dialog lives on the stack, so it is destroyed as soon as exec returns its
            // result.
            TFormZT_Backup dialog(*FormDM, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("XT_Restore")))
        r.registerModal(QStringLiteral("XT_Restore"), [](QWidget *owner) {
            TFormZT_Restore dialog(*FormDM, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("XT_UpdateDB")))
        r.registerModal(QStringLiteral("XT_UpdateDB"), [](QWidget *owner) {
            const TMenuRow *row = MainMenuTable::Find(QStringLiteral("XT_UpdateDB"));
            // The first menu argument chooses the mode: "1" gives 1, a missing row or empty
            // argument list gives 2, and text that is not a number gives 0.
            const int mode = row && !row->Arguments.isEmpty() ? row->Arguments.first().toInt() : 2;
            TFormZT_UpdateDB dialog(*FormDM, mode, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("XT_InOut")))
        r.registerModal(QStringLiteral("XT_InOut"), [](QWidget *owner) {
            TFormZT_InOut dialog(*FormDM, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("XT_JK")))
        r.registerSingle(QStringLiteral("XT_JK"), [] { return new TFormZT_JK(*FormDM); });
}

} // namespace AccountSetWindows
