#pragma once
// The decisions of the main window's close: whether the exit question offers a backup, the
// updater keys written into Default.ini, and the updater started after an upgrade request.

#include <QString>

class TFormDM;

namespace ShutdownSequence {

/// "退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"
extern const QString kBackupQuestion;
/// "您确认要退出系统吗?"
extern const QString kExitQuestion;
/// The `Tag` of `XT_UpdateSoft` once an upgrade was requested.
inline constexpr int kUpgradeRequested = 88;

/// A backup can be offered on this computer: always for a file account set; for a server account
/// set only when the database server runs on this computer. A failing query counts as no.
bool BackupOffered(TFormDM &dm);

/// Which program writes the updater keys: the counter program writes no FileName3.
enum class UpdaterKeys { BackOffice, Counter };

/// Writes the keys the updater reads: Update1/URL, Update1/Path (from Update2/Path), Update2/URL
/// and, for the back office, Update1/FileName3 and Update2/FileName3.
void WriteUpdaterSettings(TFormDM &dm, UpdaterKeys keys = UpdaterKeys::BackOffice);

/// The updater's path: the installation's `UpdaterProgram`, relative to the program folder.
QString UpdaterPath(const TFormDM &dm);

/// Starts the updater; true when started. A missing updater, or none configured, is not started
/// and shows nothing.
bool StartUpdater(TFormDM &dm);

} // namespace ShutdownSequence
