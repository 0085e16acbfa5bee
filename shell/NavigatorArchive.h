#pragma once
// The navigator pages carried inside the program: a zip archive, the resource ":/MyRes/Navigator",
// unpacked into the folder "Navigator" beside the program. The folder keeps the digest of the
// archive it came from, so a program carrying other pages unpacks them again.

#include <QByteArray>
#include <QString>

namespace NavigatorArchive {

/// The resource type and name of the archive.
inline constexpr const char *kResourceType = "MyRes";
inline constexpr const char *kResourceName = "Navigator";

/// The pages folder below `programFolder`: "<programFolder>/Navigator".
QString PagesFolder(const QString &programFolder);
/// The SHA-256 digest of the carried archive, in hexadecimal; empty when the program carries none.
QByteArray ArchiveDigest();
/// The folder holds the start page and was unpacked from the carried archive.
bool IsCurrent(const QString &programFolder);
/// Writes the archive to a temporary file and unpacks it into the pages folder (entries that
/// would land outside it refuse the archive as a whole), then records its digest. False when the
/// resource cannot be written or the archive not unpacked.
bool Unpack(const QString &programFolder);
/// Unpacks the archive unless the folder is current. False when it is not current afterwards.
bool EnsureUnpacked(const QString &programFolder);

} // namespace NavigatorArchive
