#pragma once
// The start both programs share, up to a successful login, and the guard of their run.

#include "DataModule.h"

#include <QString>

#include <functional>
#include <memory>

namespace ProgramStart {

/// The program's icon and Qt's own Chinese texts, the program folder, the single-instance lock of `lockSuffix` ("后台", "前台"), the data module
/// with the message-box prompter, the fingerprint reader, the skin and the modal login, whose
/// caption gets `loginCaptionSuffix`. Null when the program ends here: another instance runs,
/// SoftType is refused or the login was not OK.
std::unique_ptr<TFormDM> StartAndLogIn(const QString &lockSuffix, const QString &loginCaptionSuffix = {});

/// Runs the program's `body` (its event loop or its modal window). Qt passes no exception
/// through its event loop, so one that gets here has ended the run: the program says why on
/// standard error and in a message box and ends with a failure code.
int RunReportingFailure(const char *programName, const std::function<int()> &body);

} // namespace ProgramStart
