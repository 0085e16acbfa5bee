#include "PosShutdown.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "OperationLog.h"
#include "ProgramFiles.h"
#include "ShutdownSequence.h"
#include "Startup.h"

#include <QFileInfo>

namespace PosShutdown {

bool RefreshUpdater(TFormDM &dm)
{
    const int softType = DMForm::SoftType();
    if ((softType != 1 && softType != 2) || dm.GlobalSettings.SalesBillCount <= 100)
        return false;
    const QString path = ShutdownSequence::UpdaterPath(dm);
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path)) {
        const QDateTime created = DMForm::FileTimeOf(path, 0);
        if (created.isValid() && created.date() >= kOldestUpdater)
            return false;
    }
    return BLL_2::SaveResourceToFile(QStringLiteral("MyRes"), QStringLiteral("Tarnwell"), path);
}

void Run(TFormDM &dm)
{
    DMForm::WriteOperationLog(QStringLiteral("退出[前台]"));
    RefreshUpdater(dm);
    ShutdownSequence::WriteUpdaterSettings(dm, ShutdownSequence::UpdaterKeys::Counter);
    DMForm::CloseDataModule();
}

} // namespace PosShutdown
