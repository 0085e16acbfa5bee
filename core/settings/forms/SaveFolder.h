#pragma once
// Where a save-file dialog starts: the folder the operator last saved into during this run, else
// the user's documents (home when there is none), never the program's working folder.

#include <QString>

namespace DMForm {

/// `fileName` (a bare name) in the folder a save dialog should start in.
QString SuggestedSavePath(const QString &fileName);
/// Remembers the folder of a chosen `path` for the next save dialog; an empty path is ignored.
void RememberSaveFolder(const QString &path);

} // namespace DMForm
