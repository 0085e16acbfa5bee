/*
 * Remembers one folder per run in a static string and builds the suggested path from it.
 */
#include "forms/SaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DMForm {

namespace {
QString &lastFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString SuggestedSavePath(const QString &fileName)
{
    QString folder = lastFolder();
    // Checked at each use, since the remembered folder may have been removed meanwhile.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void RememberSaveFolder(const QString &path)
{
    // Drops the file name: "/a/b/x.txt" leaves "/a/b".
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
}

} // namespace DMForm
