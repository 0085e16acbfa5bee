/*
 * Turns a configured program setting into a path and starts that program detached, warning the
 * user when this fails.
 */
#include "OutsidePrograms.h"

#include "DataModule.h"

#include <QDir>
#include <QFileInfo>

namespace OutsidePrograms {

QString Resolve(const TFormDM &dm, const QString &setting)
{
    if (setting.isEmpty())
        return {};
    return QDir::isAbsolutePath(setting) ? setting : dm.programPath(setting);
}

bool Start(TFormDM &dm, const QString &path, const QString &what, const QStringList &arguments)
{
    // Checked first so that a missing file and a failed start get different messages; a folder
    // counts as missing.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dm.prompter().warn(what + QStringLiteral("[") + path + QStringLiteral("]不存在！"));
        return false;
    }
    if (!dm.runner().startDetached(path, arguments)) {
        dm.prompter().warn(what + QStringLiteral("[") + path + QStringLiteral("]无法启动！"));
        return false;
    }
    return true;
}

} // namespace OutsidePrograms
