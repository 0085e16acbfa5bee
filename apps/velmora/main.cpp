// The entry of the back-office program: the shared start up to the login, the insurance module,
// the windows of the menu, the main window and the message loop.
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "MainWindowHooks.h"
#include "Startup.h"
#include "VelmoraWindows.h"
#include "forms/ProgramStart.h"
#include "forms/MainForm.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    const std::unique_ptr<TFormDM> dm = ProgramStart::StartAndLogIn(DMForm::kBackOfficeSuffix);
    if (!dm)
        return 0;

    // The vendors register their modules before the configured one is created.
    VelmoraWindows::RegisterVendors();
    DMForm::CreateInsuranceModule();

    VelmoraWindows::Register();
    MainWindowHooks::instance().setCloseDataModule(DMForm::CloseDataModule);
    TFormMain mainWindow;
    mainWindow.ShowNavigator();
    QCoreApplication::processEvents();
    mainWindow.show();

    // The handler stops the timer at its first tick, once the main window is on screen.
    auto *startup = new QTimer(&app);
    startup->setInterval(100);
    QObject::connect(startup, &QTimer::timeout, &mainWindow, &TFormMain::StartupTimerTick);
    startup->start();

    return ProgramStart::RunReportingFailure("Velmora", [] { return QApplication::exec(); });
}
