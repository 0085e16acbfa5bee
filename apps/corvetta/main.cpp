// The entry of the counter program: the shared start up to the login (its lock "<title>-前台",
// its login captioned "-前台销售"), the insurance module, the counter windows, and the launcher
// shown modally; the program ends when the launcher closes.
#include "CorvettaWindows.h"
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "Startup.h"
#include "forms/PosMainForm.h"
#include "forms/ProgramStart.h"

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
    CorvettaWindows::RegisterVendors();
    DMForm::CreateInsuranceModule();

    CorvettaWindows::Register();

    return ProgramStart::RunReportingFailure("Corvetta", [&dm] {
        TFormPosMain launcher(*dm);
        launcher.exec();
        return 0;
    });
}
