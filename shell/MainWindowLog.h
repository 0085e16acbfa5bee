#pragma once
// The main window's entries in the operation log GG_LOG ("进入[后台]", "退出[后台]").

#include <QString>

namespace MainWindowLog {

/// Inserts one GG_LOG row under the session's operator and machine, time from the database
/// server (which also sets the working date). Nothing when the account set is not open; an error
/// of the insert is swallowed, so logging never stops the caller.
void Write(const QString &content);

} // namespace MainWindowLog
