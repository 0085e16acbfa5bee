#pragma once
// What the counter program does when its launcher closes: the log row, the updater file beside
// the program, the updater's keys in Default.ini and the closing of the data module.

#include <QDate>
#include <QString>

class TFormDM;

namespace PosShutdown {

/// An updater file created before this day is replaced.
inline const QDate kOldestUpdater{2005, 9, 1};

/// Only SoftType 1 or 2 with more than 100 sales bills at the last settings load refresh the
/// updater: when the file of the installation's UpdaterProgram is missing or older than
/// kOldestUpdater, it is written from the program's resource ":/MyRes/Tarnwell". True when it was
/// written; a program without that resource, a failed write or no updater path leaves it as it was.
bool RefreshUpdater(TFormDM &dm);

/// "退出[前台]" in the operation log, the updater refresh, the updater keys (no FileName3) and
/// the data module closed; nothing starts the updater.
void Run(TFormDM &dm);

} // namespace PosShutdown
