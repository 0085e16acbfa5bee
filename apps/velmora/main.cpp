// The entry of the back-office program: the shared start up to the login, the insurance module,
// the windows of the menu, the main window and the message loop.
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
#include "forms/ProgramStart.h"
#include "forms/ShellWindows.h"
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

    return ProgramStart::RunReportingFailure("Velmora", [] { return QApplication::exec(); });
}
