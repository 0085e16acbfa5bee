#pragma once
// Backup and restore of the logged-in account set, and the backup log GG_LOG_BF. A file account
// set is copied through SQLite's online backup, so the open connection may stay in use; a server
// account set is written by pg_dump and brought back by pg_restore, both started with argument
// lists and the password in their environment only. The dialogs TFormZT_Backup and
// TFormZT_Restore hold these rules; the exit question's backup runs the same dialog.

#include "DataModule.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace AccountSetBackup {

/// A failure of the copy itself; what() is the reason shown after "原因：".
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

/// Default.ini section `Backup`.
struct Options {
    bool Local = true;               ///< lx0
    bool CopyToThisComputer = false; ///< lx1
    QString ServerName;              ///< ServerName
    QString ShareName;               ///< BackupName
    QString Folder;                  ///< BackupPath; empty = the program folder's "backup"
};
Options ReadOptions(const IniFile &ini);
void WriteOptions(IniFile &ini, const Options &options);

/// The account set's name, "(", the time as yyyymmddhhnn, ").bak".
QString FileName(const QString &accountSetName, const QDateTime &serverTime);
/// The program folder's "backup", with a trailing "/".
QString DefaultFolder(const TFormDM &dm);
/// The folder a backup goes to: local, the folder box or the default folder; remote, the share
/// "//server/share/". Always with a trailing "/".
QString TargetFolder(const TFormDM &dm, const Options &options);

/// Copies the open account set's database to `target` (replaced when it exists). Throws Failure.
void WriteBackup(TFormDM &dm, const QString &target);
/// Replaces the open account set's database with the backup `source`; MainConnection is closed
/// meanwhile and open again afterwards. A failed restore leaves the database as it was.
/// Throws Failure.
void RestoreBackup(TFormDM &dm, const QString &source);

/// The rules of TFormZT_Backup's button: the checks with their messages, the backup, the log row
/// and "数据备份成功！" or "数据备份失败！" with the reason. True when written.
bool Run(TFormDM &dm, const QString &fileName, const Options &options);

/// One row of GG_LOG_BF.
struct LogRow {
    QDateTime Time;
    QString File;
    QString Machine;
    QString Operator;
    bool Selected = false;
};
/// "select * from GG_LOG_BF order by BF_TIME".
std::vector<LogRow> ReadLog(TFormDM &dm);
/// Stores the selection flag of one row.
void SetSelected(TFormDM &dm, const LogRow &row, bool selected);
/// Sets the selection flag on every row.
void Choice(TFormDM &dm, bool selected);
/// The folders backups are written to by the options in Default.ini: the program folder's
/// "backup", the local folder box and the remote share, each with a trailing "/".
QStringList BackupFolders(const TFormDM &dm);
/// Whether `file` names a file directly inside one of BackupFolders (folders resolved, so ".."
/// or a link cannot lead out of them).
bool InBackupFolder(const TFormDM &dm, const QString &file);
/// The delete button: the question, then from the last row to the first every selected row's
/// file and the row itself. A row naming a file outside the backup folders, or one whose file
/// exists but cannot be removed, is kept with its file, and these files are named in one
/// message. True when the operator confirmed.
bool DeleteSelected(TFormDM &dm);
/// The restore button: the checks, the question, the restore and "数据恢复成功！" or
/// "数据恢复失败！" with the reason; every selection is cleared afterwards. True when restored.
bool RunRestore(TFormDM &dm, const QString &file);

} // namespace AccountSetBackup
