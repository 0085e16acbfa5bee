/*
 * Plugs the member windows into the program: Register adds factories to WindowRegistry under menu
 * codes, plain windows with registerSingle and dialogs with registerModal, whose lambdas run exec
 * on a stack dialog and return its result. It also hooks the reminder dialog into start-up and
 * runs the registrations of CardIssue, MemberBillWindows and TFormShowPicture.
 */
#include "forms/MemberWindows.h"

#include "MemberCards.h"
#include "DataModule.h"
#include "IniFile.h"
#include "MainWindowHooks.h"
#include "StartupReminders.h"
#include "WindowRegistry.h"
#include "forms/MdiTabs.h"
#include "forms/MainForm.h"
#include "forms/RemindForm.h"

#include <QPointer>
#include "forms/HYForm.h"
#include "forms/DJQForm.h"
#include "forms/MemberBillForm.h"
#include "forms/SendSMSForm.h"
#include "forms/ShowPictureForm.h"
#include "forms/ZpcxForm.h"
#include "forms/ZL_HYJBForm.h"

namespace MemberWindows {

void Register()
{
    CardIssue::RegisterStarterTemplate();
    MemberBillWindows::Register();
    TFormShowPicture::InstallAsViewer();
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("FZ_HY"), [] { return new TFormHY; });
    r.registerSingle(QStringLiteral("FZ_SendSMS"), [] { return new TFormSendSMS; });
    r.registerSingle(QStringLiteral("FZ_DJQ"), [] { return new TFormDJQ_Main; });
    r.registerSingle(QStringLiteral("FZ_ZpcxManager"), [] { return new TFormZpcxManager; });
    // The reminders: from their menu item, and at start-up while Remind/Show is on.
    r.registerModal(QStringLiteral("FZ_Remind"), [](QWidget *owner) {
        auto *main = qobject_cast<TFormMain *>(owner);
        // The cast gives null for another kind of owner, and the QPointer turns null if the frame
        // is destroyed; a detail button then only closes the dialog.
        QPointer<TFormMain> frame(main);
        TFormRemind dialog(owner, [frame](const QString &item) {
            if (frame)
                frame->MenuItemClick(item);
        });
        return dialog.exec();
    });
    MainWindowHooks::instance().addStartupHook([] {
        // Read when the hook runs, not at registration, so the choice that TFormRemind's
        // destructor stored last counts.
        if (!StartupReminders::Settings::read(*FormDM->DefaultIni).show)
            return;
        if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
            main->MenuItemClick(QStringLiteral("FZ_Remind"));
    });
    r.registerModal(QStringLiteral("ZL_HYJB"), [](QWidget *owner) {
        TFormZL_HYJB dialog(owner);
        return dialog.exec();
    });
    r.registerModal(QStringLiteral("ZL_CZLX"), [](QWidget *owner) {
        TFormZL_CZLX dialog(owner);
        return dialog.exec();
    });
}

} // namespace MemberWindows
