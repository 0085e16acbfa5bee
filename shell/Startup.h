#pragma once
// The naming of the program, its single-instance lock and the closing of the data module.

#include "IniFile.h"
#include "Prompter.h"

#include <QString>

namespace DMForm {

/// The suffix of the back-office program's single-instance lock.
inline const QString kBackOfficeSuffix = QStringLiteral("后台");
/// The suffix of the counter program's single-instance lock.
inline const QString kCounterSuffix = QStringLiteral("前台");

/// The file of the single-instance lock of a title and suffix, in the user's runtime folder.
QString SingleInstanceLockFile(const QString &title, const QString &suffix);

enum class StartupResult { Continue, EndSilently, AlreadyRunning };

/// Reads SoftType and the product name, builds the product title and takes the single-instance
/// lock of the title, "-" and `suffix`, held until the process ends. SoftType outside 0 to 2 ends
/// the start without a message; a lock held by a live process shows "程序已经运行!".
StartupResult StartupNamingAndSingleInstance(const IniFile &ini, const QString &suffix, Prompter &prompter);

/// The product title and SoftType of this run (read from the data module's Default.ini when the
/// start-up did not set them, as in tests).
QString ProductTitle();
int SoftType();

/// Installs Qt's own Chinese texts (qtbase_zh_CN from Qt's translations folder, Debian's
/// qt6-translations-l10n), so the buttons of message boxes and the file, print and preview
/// dialogs read "确定", "取消", "另存为" ... False when the catalogue is not installed.
bool LoadQtTranslations();

/// Closes MainConnection, lets the insurance modules that hold a vendor session close it and
/// frees the Default.ini object, which no one may use afterwards. ZTConnection stays as it is.
void CloseDataModule();

} // namespace DMForm
