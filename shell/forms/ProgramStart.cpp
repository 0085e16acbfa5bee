#include "forms/ProgramStart.h"

#include "Startup.h"
#include "forms/MessageBoxPrompter.h"
#include "forms/ProgramIcon.h"
#include "forms/ScreenFit.h"
#include "forms/Skin.h"
#include "forms/FingerprintForm.h"
#include "forms/LoginForm.h"
#include "forms/ZT_SetupForm.h"

#include <QApplication>
#include <QDialog>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace ProgramStart {

std::unique_ptr<TFormDM> StartAndLogIn(const QString &lockSuffix, const QString &loginCaptionSuffix)
{
    QApplication::setWindowIcon(DMForm::ProgramIcon()); // every window and message box, not Qt's
    DMForm::LoadQtTranslations();
    DMForm::InstallScreenFit(); // the login already
    // Dates are written and shown only through the fixed formats of the date-text routines
    // ("yyyy-MM-dd", "HH:mm:ss"), so no process-wide format is set here.
    const QString folder = resolveProgramFolder();
    auto prompter = std::make_shared<MessageBoxPrompter>();
    {
        // Read before the data module exists: it writes Default.ini on its first start.
        const IniFile ini(QDir(folder).filePath(QStringLiteral("Default.ini")));
        if (DMForm::StartupNamingAndSingleInstance(ini, lockSuffix, *prompter) != DMForm::StartupResult::Continue)
            return nullptr;
    }

    auto dm = std::make_unique<TFormDM>(folder, prompter);
    TFormFingerprint::InstallAsDevice();
    DMForm::ActivateSkin();

    // The login's 账套 button opens the set-up.
    TFormZT_Setup::Register();
    TFormLogin login(*dm, loginCaptionSuffix);
    if (login.exec() != QDialog::Accepted)
        return nullptr;
    return dm;
}

int RunReportingFailure(const char *programName, const std::function<int()> &body)
{
    try {
        return body();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", programName, e.what());
        if (FormDM)
            FormDM->prompter().error(QStringLiteral("程序发生错误，即将退出。原因：") + QString::fromUtf8(e.what()));
    } catch (...) {
        std::fprintf(stderr, "%s: unknown exception\n", programName);
        if (FormDM)
            FormDM->prompter().error(QStringLiteral("程序发生错误，即将退出。"));
    }
    return EXIT_FAILURE;
}

} // namespace ProgramStart
