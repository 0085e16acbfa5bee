#pragma once
// Starting the outside programs of the main window (the calculator, the updater) from the paths
// the installation gives.

#include <QString>
#include <QStringList>

class TFormDM;

namespace OutsidePrograms {

/// A program path of the settings: absolute as it stands, relative below the program folder;
/// empty stays empty.
QString Resolve(const TFormDM &dm, const QString &setting);

/// Starts the program without waiting. A missing program shows `what` + "[" + path + "]不存在！"
/// (e.g. "计算器程序[/opt/velmora/Calc]不存在！") and returns false.
bool Start(TFormDM &dm, const QString &path, const QString &what, const QStringList &arguments = {});

} // namespace OutsidePrograms
