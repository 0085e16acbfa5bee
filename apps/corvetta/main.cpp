// The entry of the counter program: the shared start up to the login (its lock "<title>-前台",
// its login captioned "-前台销售"), the insurance module, the counter windows, and the launcher
// shown modally; the program ends when the launcher closes.
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "Startup.h"
#include "forms/DrugWindows.h"
#include "forms/InsuranceWindows.h"
#include "forms/MemberWindows.h"
#include "forms/PartnerWindows.h"
#include "forms/PosMainForm.h"
#include "forms/PosWindows.h"
#include "forms/PrescriptionWindows.h"
#include "forms/ProgramStart.h"
#include "forms/RetailWindows.h"
#include "forms/SalesWindows.h"
#include "forms/SessionWindows.h"
#include "forms/ShiftHandoverForms.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvetta"));
    const std::unique_ptr<TFormDM> dm = ProgramStart::StartAndLogIn(DMForm::kCounterSuffix, QStringLiteral("-前台销售"));
    if (!dm)
        return 0;

    // The vendors register their modules before the configured one is created.
    InsuranceWindows::Register();
    DMForm::CreateInsuranceModule();

    // The windows the counter's own windows reach: the session dialogs, the drug and partner
    // windows of the pick-lists, the bills the opener shows, the counter's sale, return,
    // prescriptions and shift handover with their slips, and the members' dialogs.
    SessionWindows::Register();
    DrugWindows::Register();
    PartnerWindows::Register();
    SalesWindows::Register();
    RetailWindows::Register();
    PrescriptionWindows::Register();
    ShiftHandoverWindows::Register();
    MemberWindows::Register();
    PosWindows::Register();

    return ProgramStart::RunReportingFailure("Corvetta", [&dm] {
        TFormPosMain launcher(*dm);
        launcher.exec();
        return 0;
    });
}
