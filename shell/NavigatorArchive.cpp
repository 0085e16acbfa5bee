/*
 * Keeps the navigator pages on disk in step with the zip carried as a program resource.
 * EnsureUnpacked compares the resource's SHA-256 with the digest saved beside the pages and
 * unpacks when they differ or when the start page is gone.
 */
#include "NavigatorArchive.h"

#include "ProgramFiles.h"
#include "NavigatorPages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace NavigatorArchive {

namespace {

// Beside the pages: the digest of the archive they were unpacked from.
const QString kDigestFile = QStringLiteral("archive.sha256");

QString resourcePath()
{
    return QStringLiteral(":/%1/%2").arg(QLatin1String(kResourceType), QLatin1String(kResourceName));
}

} // namespace

QString PagesFolder(const QString &programFolder) { return QDir(programFolder).filePath(QStringLiteral("Navigator")); }

QByteArray ArchiveDigest()
{
    QFile archive(resourcePath());
    if (!archive.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&archive))
        return {};
    return hash.result().toHex();
}

bool IsCurrent(const QString &programFolder)
{
    const QDir folder(PagesFolder(programFolder));
    if (!QFileInfo(folder.filePath(NavigatorPages::StartPage())).isFile())
        return false;
    QFile digest(folder.filePath(kDigestFile));
    if (!digest.open(QIODevice::ReadOnly))
        return false;
    const QByteArray carried = ArchiveDigest();
    // Without the empty check, an unreadable resource and a blank digest file would compare as
    // equal.
    return !carried.isEmpty() && digest.readAll().trimmed() == carried;
}

bool Unpack(const QString &programFolder)
{
    const QByteArray digest = ArchiveDigest();
    QTemporaryDir scratch;
    if (digest.isEmpty() || !scratch.isValid())
        return false;
    // The zip lives in the scratch folder, which is deleted with its contents when the function
    // returns.
    const QString zip = scratch.filePath(QStringLiteral("Navigator.zip"));
    const QString folder = PagesFolder(programFolder);
    if (!BLL_2::SaveResourceToFile(QLatin1String(kResourceType), QLatin1String(kResourceName), zip)
        || !BLL_2::UnzipTo(zip, folder))
        return false;
    // The digest is written last, so a failed unzip does not record the new archive as unpacked.
    QSaveFile stamp(QDir(folder).filePath(kDigestFile));
    if (!stamp.open(QIODevice::WriteOnly))
        return false;
    stamp.write(digest + '\n');
    return stamp.commit();
}

bool EnsureUnpacked(const QString &programFolder)
{
    // The second check turns an archive that unpacked without its start page into a failure.
    return IsCurrent(programFolder) || (Unpack(programFolder) && IsCurrent(programFolder));
}

} // namespace NavigatorArchive
