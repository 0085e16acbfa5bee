#include "Startup.h"

#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "ProductTitle.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>

namespace DMForm {

namespace {

QString g_title;
int g_softType = -1;

// Held until the process ends; the lock file goes with it.
std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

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
    g_softType = ProductTitle::SoftType(ini);
    if (g_softType < 0)
        return StartupResult::EndSilently;
    g_title = ProductTitle::Text(ini);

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
        return ProductTitle::Text(*FormDM->DefaultIni);
    return g_title;
}

int SoftType()
{
    if (g_softType < 0 && FormDM && FormDM->DefaultIni)
        return ProductTitle::SoftType(*FormDM->DefaultIni);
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

bool LoadQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace DMForm
