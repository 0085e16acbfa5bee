#pragma once
// The program folder, its resources and zip archives written to files, windows of other
// programs, and outside programs run to their end.
#include <QString>

namespace BLL_2 {

/// The program folder, with a trailing "/".
QString ProgramFolder();
/// Writes the program's resource ":/<resourceType>/<resourceName>" to `fileName` (replacing
/// it); false on any error.
bool SaveResourceToFile(const QString &resourceType, const QString &resourceName, const QString &fileName);
/// The same from the optional resource file "Resources.rcc" in the program folder, registered
/// for the call only; false when it is missing or unreadable, or on any error.
bool SaveDllResourceToFile(const QString &resourceType, const QString &resourceName, const QString &fileName);
/// Extracts every entry of the archive into `folder`, recreating sub-folders, keeping the
/// entries' permissions and always overwriting. False when the archive is missing or on any
/// error. An archive with an entry that would land outside `folder` (an absolute path, a drive,
/// a ".." part) is refused as a whole before anything is written.
bool UnzipTo(const QString &zipFile, const QString &folder);
/// True when a top-level window with exactly this caption exists (asked through the current
/// WindowFinder).
bool WindowExists(const QString &caption);
/// Runs the command line (program and arguments split as by a shell's quoting rules, but never
/// run through a shell), waits without a time limit and returns the exit code; 0 when it cannot
/// be started. `showWindow` is the window state the old system passed; programs on this platform
/// open their own windows as they choose.
int RunAndWait(const QString &commandLine, int showWindow);

} // namespace BLL_2
