#include "Startup.h"

#include "DataModule.h"
#include "InsuranceSwitchboard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace DMForm {

namespace {

struct Naming {
    const char *brand;
    const char *nameKey;
    const char16_t *defaultName;
};
constexpr Naming kNaming[] = {
    {"Dravik", "SoftName0", u"医药管理系统"},
    {"Selmont", "SoftName1", u"药店管理系统"},
    {"Tavrin", "SoftName2", u"医药管理系统"},
};

QString g_title;
int g_softType = -1;

// Held until the process ends; the lock file goes with it.
std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

int ReadSoftType(const IniFile &ini)
{
    const int t = ini.ReadInteger(QStringLiteral("Public"), QStringLiteral("SoftType"), 2);
    return t >= 0 && t <= 2 ? t : -1;
}

QString BuildProductTitle(const IniFile &ini)
{
    const int t = ReadSoftType(ini);
    if (t < 0)
        return {};
    const Naming &n = kNaming[t];
    return QLatin1String(n.brand)
        + ini.ReadString(QStringLiteral("Public"), QLatin1String(n.nameKey), QString::fromUtf16(n.defaultName));
}

QString SingleInstanceLockFile(const QString &title, const QString &suffix)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The title is free text from Default.ini: it names the file only through its digest.
    const QByteArray digest =
        QCryptographicHash::hash((title + QLatin1Char('-') + suffix).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(dir).filePath(QStringLiteral("Velmora-%1.lock").arg(QString::fromLatin1(digest.left(20))));
}

StartupResult StartupNamingAndSingleInstance(const IniFile &ini, const QString &suffix, Prompter &prompter)
{
    g_softType = ReadSoftType(ini);
    if (g_softType < 0)
        return StartupResult::EndSilently;
    g_title = BuildProductTitle(ini);

    auto lock = std::make_unique<QLockFile>(SingleInstanceLockFile(g_title, suffix));
    // Only a live owner holds the lock: a file left by a crashed run is taken over at once.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError) {
            prompter.inform(QStringLiteral("程序已经运行!"), QStringLiteral("提示"));
            return StartupResult::AlreadyRunning;
        }
        // The runtime folder cannot be written: the program still starts, without the guard.
        return StartupResult::Continue;
    }
    instanceLock() = std::move(lock);
    return StartupResult::Continue;
}

QString ProductTitle()
{
    if (g_title.isEmpty() && FormDM && FormDM->DefaultIni)
        return BuildProductTitle(*FormDM->DefaultIni);
    return g_title;
}

int SoftType()
{
    if (g_softType < 0 && FormDM && FormDM->DefaultIni)
        return ReadSoftType(*FormDM->DefaultIni);
    return g_softType;
}

void CloseDataModule()
{
    if (!FormDM)
        return;
    FormDM->MainConnection.close();
    CloseInsuranceSessions();
    FormDM->DefaultIni.reset();
}

} // namespace DMForm
