// The entry of the back-office program: settings files, the single-instance lock, the data module,
// the skin, the login, the insurance module, the main window and the message loop.
#include "forms/ProgramIcon.h"
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "MainWindowHooks.h"
#include "Startup.h"
#include "forms/GspWindows.h"
#include "forms/AccountWindows.h"
#include "forms/AdminWindows.h"
#include "forms/AccountSetWindows.h"
#include "forms/YearEndWindows.h"
#include "forms/DrugWindows.h"
#include "forms/DrugSideTableWindows.h"
#include "forms/MessageBoxPrompter.h"
#include "forms/OpeningStockWindows.h"
#include "forms/PriceMaintenanceWindows.h"
#include "forms/DrugMappingWindows.h"
#include "forms/BarcodeLabelsWindows.h"
#include "forms/OpeningBalancesWindows.h"
#include "DrugMappingUpstream.h"
#include "forms/OrganisationWindows.h"
#include "forms/ClassificationWindows.h"
#include "forms/PartnerWindows.h"
#include "forms/SessionWindows.h"
#include "forms/PurchaseReportForms.h"
#include "forms/PurchaseWindows.h"
#include "forms/SalesReportForms.h"
#include "forms/SalesWindows.h"
#include "forms/RetailWindows.h"
#include "forms/SettlementWindows.h"
#include "forms/LedgerWindows.h"
#include "forms/AccountReportForms.h"
#include "forms/StockWindows.h"
#include "forms/StockLedgerForm.h"
#include "forms/StockReportForms.h"
#include "forms/StockAnalysisForm.h"
#include "forms/StockLendingForms.h"
#include "forms/TransferReportForms.h"
#include "forms/MemberWindows.h"
#include "forms/PrescriptionWindows.h"
#include "forms/ShiftHandoverForms.h"
#include "forms/PrescriptionManagerForms.h"
#include "forms/InsuranceWindows.h"
#include "forms/ShellWindows.h"
#include "forms/Skin.h"
#include "forms/TFormFingerprint.h"
#include "forms/TFormLogin.h"
#include "forms/TFormMain.h"
#include "forms/TFormZT_Setup.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(DMForm::ProgramIcon()); // every window and message box, not Qt's
    DMForm::LoadQtTranslations();

    // Dates are written and shown only through the fixed formats of the date-text routines
    // ("yyyy-MM-dd", "HH:mm:ss"), so no process-wide format is set here.
    const QString folder = resolveProgramFolder();
    auto prompter = std::make_shared<MessageBoxPrompter>();
    {
        // Read before the data module exists: it writes Default.ini on its first start.
        const IniFile ini(QDir(folder).filePath(QStringLiteral("Default.ini")));
        if (DMForm::StartupNamingAndSingleInstance(ini, DMForm::kBackOfficeSuffix, *prompter)
            != DMForm::StartupResult::Continue)
            return 0;
    }

    TFormDM dm(folder, prompter);
    TFormFingerprint::InstallAsDevice();
    DMForm::ActivateSkin();

    // The login's 账套 button opens the set-up.
    TFormZT_Setup::Register();
    {
        TFormLogin login(dm);
        if (login.exec() != QDialog::Accepted)
            return 0;
    }

    // The vendors register their modules before the configured one is created.
    InsuranceWindows::Register();
    DMForm::CreateInsuranceModule();

    ShellWindows::Register();
    SessionWindows::Register();
    AdminWindows::Register();
    AccountSetWindows::Register();
    YearEndWindows::Register();
    OpeningStockWindows::Register();
    PriceMaintenanceWindows::Register();
    DrugMappingWindows::Register();
    DrugMappingUpstream::Install();
    BarcodeLabelsWindows::Register();
    OpeningBalancesWindows::Register();
    DrugWindows::Register();
    DrugSideTableWindows::Register();
    AccountWindows::Register();
    OrganisationWindows::Register();
    ClassificationWindows::Register();
    PartnerWindows::Register();
    PurchaseWindows::Register();
    PurchaseReportWindows::Register();
    SalesWindows::Register();
    SalesReportWindows::Register();
    RetailWindows::Register();
    SettlementWindows::Register();
    LedgerWindows::Register();
    AccountReportWindows::Register();
    StockWindows::Register();
    StockLedgerWindows::Register();
    StockReportWindows::Register();
    StockAnalysisWindows::Register();
    StockLendingWindows::Register();
    TransferReportWindows::Register();
    MemberWindows::Register();
    PrescriptionWindows::Register();
    ShiftHandoverWindows::Register();
    PrescriptionManagerWindows::Register();
    GspWindows::Register();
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

    // Qt passes no exception through its event loop, so one that gets here has ended the run:
    // the program says why and ends with a failure code instead of reporting success.
    try {
        return QApplication::exec();
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        std::fprintf(stderr, "Velmora: %s\n", e.what());
        prompter->error(QStringLiteral("程序发生错误，即将退出。原因：") + reason);
    } catch (...) {
        std::fprintf(stderr, "Velmora: unknown exception\n");
        prompter->error(QStringLiteral("程序发生错误，即将退出。"));
    }
    return EXIT_FAILURE;
}
