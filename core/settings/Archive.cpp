// Resources carried by the program and zip archives, written out to files.
#include "ProgramFiles.h"

#include "Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QResource>
#include <QStringList>

#include <zip.h>

#include <memory>
#include <optional>
#include <vector>

namespace BLL_2 {

namespace {

// The source is opened first, so a missing resource leaves an existing target untouched. Once the
// target is open its old content is gone, and a failed write can leave a partial file behind.
bool copyResource(const QString &path, const QString &fileName)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = in.readAll();
    // QFile buffers writes, so a full disk may show only at the flush; both results count.
    return out.write(data) == data.size() && out.flush();
}

// The archive is only read, so it is released by discarding, which never writes back to the zip
// file.
struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// The folders and file name of an entry below the target folder; nothing when the entry would
// land outside it. Archives made on Windows separate folders with "\".
std::optional<QStringList> safeRelativePath(const QString &entryName)
{
    QString name = entryName;
    // Separators are unified before the checks, so that "..\x" is split and refused just like
    // "../x".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return std::nullopt;
    QStringList parts;
    // "a/./b//c.txt" gives a, b, c.txt. Any ".." refuses the name, even in "a/../b", which would
    // stay inside the folder.
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts;
}

// Both paths must be canonical, with links resolved. The added slash keeps a sibling out: for the
// base /data/in, the path /data/inner/x does not match. An empty path means that the file does not
// exist or its link leads nowhere.
bool isInside(const QString &canonicalBase, const QString &canonicalPath)
{
    return !canonicalPath.isEmpty()
           && (canonicalPath == canonicalBase || canonicalPath.startsWith(canonicalBase + QLatin1Char('/')));
}

// Creates the folders one by one below the base; a link already there must not lead an entry
// out of it.
bool makeFolders(const QString &canonicalBase, const QStringList &folders)
{
    QString path = canonicalBase;
    for (const QString &part : folders) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too;
        // such a link then fails isDir() and the entry is refused.
        if (info.exists() || info.isSymLink()) {
            if (!info.isDir() || !isInside(canonicalBase, info.canonicalFilePath()))
                return false;
        } else if (!QDir().mkdir(path)) {
            return false;
        }
    }
    return true;
}

// What the checking pass of UnzipTo keeps of an entry for the writing pass. The parts are already
// checked, and the index is the entry's position in the still open archive.
struct Entry {
    zip_uint64_t index;
    QStringList parts;
    bool isFolder;
    quint32 unixMode; // 0 when the archive keeps none
    bool dosReadOnly;
};

// Turns the nine Unix permission bits into Qt's flags. Qt keeps "owner" and "user" apart, so the
// owner's bits are copied to the user's: 0644 gives read and write for owner and user, and read
// for group and other.
QFileDevice::Permissions permissionsOf(quint32 mode)
{
    QFileDevice::Permissions p;
    const std::pair<quint32, QFileDevice::Permission> bits[] = {
        {0400, QFileDevice::ReadOwner},  {0200, QFileDevice::WriteOwner}, {0100, QFileDevice::ExeOwner},
        {0040, QFileDevice::ReadGroup},  {0020, QFileDevice::WriteGroup}, {0010, QFileDevice::ExeGroup},
        {0004, QFileDevice::ReadOther},  {0002, QFileDevice::WriteOther}, {0001, QFileDevice::ExeOther}};
    for (const auto &[bit, permission] : bits)
        if (mode & bit)
            p |= permission;
    if (p & QFileDevice::ReadOwner)
        p |= QFileDevice::ReadUser;
    if (p & QFileDevice::WriteOwner)
        p |= QFileDevice::WriteUser;
    if (p & QFileDevice::ExeOwner)
        p |= QFileDevice::ExeUser;
    return p;
}

// Writes one file entry in pieces of 64 KB, so its size does not matter for memory. The parent
// folders must exist already; makeFolders sees to that. On a failure in mid-copy the partial file
// stays.
bool extract(zip_t *archive, const Entry &e, const QString &target)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, e.index, 0));
    if (!in)
        return false;
    // Always overwrite: a file kept read-only by an earlier extraction, or a link, is replaced.
    if (QFileInfo(target).isSymLink() || QFileInfo::exists(target))
        if (!QFile::remove(target))
            return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    if (!out.flush())
        return false;
    out.close();
    // Only the nine permission bits are applied: 0100644 becomes 0644, and set-user-id and similar
    // bits are dropped. With none of them set, the file keeps the permissions it was created with,
    // less the write bits if the DOS read-only mark is set.
    if (e.unixMode & 0777)
        return QFile::setPermissions(target, permissionsOf(e.unixMode & 0777));
    if (e.dosReadOnly)
        return QFile::setPermissions(target, out.permissions()
                                                 & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                     | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    return true;
}

} // namespace

bool SaveResourceToFile(const QString &resourceType, const QString &resourceName, const QString &fileName)
{
    return copyResource(QStringLiteral(":/") + resourceType + QLatin1Char('/') + resourceName, fileName);
}

bool SaveDllResourceToFile(const QString &resourceType, const QString &resourceName, const QString &fileName)
{
    // The library is registered just for this one copy, and the unregistering below must name the
    // same file and root to match it.
    const QString library = ProgramFolder() + QStringLiteral("Resources.rcc");
    const QString root = QStringLiteral("/dllres");
    if (!QFileInfo::exists(library) || !QResource::registerResource(library, root))
        return false;
    const bool ok = copyResource(QStringLiteral(":") + root + QLatin1Char('/') + resourceType + QLatin1Char('/')
                                     + resourceName,
                                 fileName);
    QResource::unregisterResource(library, root);
    return ok;
}

// Works in two passes over the archive: the first checks and collects, the second writes. A
// failure in the second pass returns false but leaves what was already extracted.
bool UnzipTo(const QString &zipFile, const QString &folder)
{
    if (!QFileInfo(zipFile).isFile())
        return false;
    int errorCode = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &errorCode));
    if (!archive)
        return false;

    // Every entry is checked before anything is written, so a refused archive leaves no trace.
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // The raw bytes are asked for so that libzip does not convert the name itself and the
        // decoding below sees what the archive holds.
        const char *raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            return false;
        // Names without the UTF-8 flag come from older tools in the local code page, GBK.
        const QString name = Gbk::decodeUtf8OrGbk(QByteArray(raw));
        const std::optional<QStringList> parts = safeRelativePath(name);
        if (!parts)
            return false;
        if (parts->isEmpty())
            continue; // "./": the folder itself
        // The closing separator is what marks a folder, and safeRelativePath drops it, so the test
        // uses the full name.
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive.get(), zip_uint64_t(i), 0, &opsys, &attributes);
        Entry e{zip_uint64_t(i), *parts, isFolder, 0, false};
        // Permissions of regular files only: a link entry is written as a plain file.
        const quint32 mode = attributes >> 16;
        // The upper 16 bits hold the Unix mode, whose top four bits are the file type. Attributes
        // 0x81A40000 give 0100644, a regular file; a type of 0 means none was recorded. A link,
        // 0120777, matches neither and keeps mode 0.
        if (opsys == ZIP_OPSYS_UNIX && ((mode & 0170000) == 0 || (mode & 0170000) == 0100000))
            e.unixMode = mode;
        else if (opsys == ZIP_OPSYS_DOS)
            e.dosReadOnly = (attributes & 0x01) != 0;
        entries.push_back(e);
    }

    if (!QDir().mkpath(folder))
        return false;
    // A canonical path exists only for an existing folder, so this has to follow mkpath.
    const QString canonicalBase = QFileInfo(folder).canonicalFilePath();
    if (canonicalBase.isEmpty())
        return false;
    for (const Entry &e : entries) {
        // Archives may leave out folder entries, so the parents are made for files too:
        // "a/b/c.txt" makes a and a/b, while the folder entry "a/b/" makes its whole path.
        const QStringList folders = e.isFolder ? e.parts : e.parts.mid(0, e.parts.size() - 1);
        if (!makeFolders(canonicalBase, folders))
            return false;
        if (!e.isFolder && !extract(archive.get(), e, canonicalBase + QLatin1Char('/') + e.parts.join(QLatin1Char('/'))))
            return false;
    }
    return true;
}

} // namespace BLL_2
