#include "ShutdownSequence.h"

#include "DataModule.h"
#include "OutsidePrograms.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>

namespace ShutdownSequence {

const QString kBackupQuestion = QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?");
const QString kExitQuestion = QStringLiteral("您确认要退出系统吗?");

bool BackupOffered(TFormDM &dm)
{
    if (dm.MainConnection.kind() == Db::Kind::SQLite)
        return true;
    // A backup is written by the database server into its own folders, so it is offered only on
    // the server's computer. The server's address is null over a local socket.
    try {
        const QVariant address = dm.MainConnection.scalar(QStringLiteral("select host(inet_server_addr())"));
        if (address.isNull())
            return true;
        const QHostAddress server(address.toString());
        if (server.isLoopback())
            return true;
        for (const QHostAddress &own : QNetworkInterface::allAddresses())
            if (own.isEqual(server, QHostAddress::ConvertV4MappedToIPv4))
                return true;
        return false;
    } catch (const Db::Error &) {
        return false;
    }
}

void WriteUpdaterSettings(TFormDM &dm, UpdaterKeys keys)
{
    IniFile &ini = *dm.DefaultIni;
    const QString url = DMForm::BuildMakerServiceUrl(QStringLiteral("dl"));
    const bool backOffice = keys == UpdaterKeys::BackOffice;
    ini.WriteString(QStringLiteral("Update1"), QStringLiteral("URL"), url);
    ini.WriteString(QStringLiteral("Update1"), QStringLiteral("Path"), ini.ReadString(QStringLiteral("Update2"), QStringLiteral("Path")));
    if (backOffice)
        ini.WriteString(QStringLiteral("Update1"), QStringLiteral("FileName3"), QStringLiteral("Resources.dll"));
    ini.WriteString(QStringLiteral("Update2"), QStringLiteral("URL"), url);
    if (backOffice)
        ini.WriteString(QStringLiteral("Update2"), QStringLiteral("FileName3"), QStringLiteral("Resources.dll"));
}

QString UpdaterPath(const TFormDM &dm) { return OutsidePrograms::Resolve(dm, dm.InstallSettings.UpdaterProgram); }

bool StartUpdater(TFormDM &dm)
{
    // The program is closing: a missing updater (or none configured) fails silently.
    const QString path = UpdaterPath(dm);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return dm.runner().startDetached(path, {});
}

} // namespace ShutdownSequence
