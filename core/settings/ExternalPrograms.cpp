// The program folder, windows of other programs and outside programs run to their end.
#include "ProgramFiles.h"

#include "DataModule.h"
#include "WindowFinder.h"

#include <QDir>
#include <QProcess>

namespace BLL_2 {

QString ProgramFolder()
{
    const QString folder = FormDM ? FormDM->programFolder() : resolveProgramFolder();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool WindowExists(const QString &caption) { return WindowFinder::current().topLevelCaptions().contains(caption); }

int RunAndWait(const QString &commandLine, int showWindow)
{
    Q_UNUSED(showWindow)
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return 0;
    const QString program = arguments.takeFirst();
    return FormDM->runner().runAndWait(program, arguments);
}

} // namespace BLL_2
