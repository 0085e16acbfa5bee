#include "forms/ShellWindows.h"

#include "WindowRegistry.h"
#include "forms/TFormAbout.h"
#include "forms/TFormNavigator.h"
#include "forms/TFormOperationGuide.h"
#include "forms/TFormRjyl.h"

namespace ShellWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("Help_About")))
        r.registerModal(QStringLiteral("Help_About"), [](QWidget *owner) {
            TFormAbout dialog(owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("Help_OperationGuide")))
        r.registerModal(QStringLiteral("Help_OperationGuide"), [](QWidget *owner) {
            TFormOperationGuide dialog(owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("Navigator")))
        r.registerSingle(QStringLiteral("Navigator"), [] { return new TFormNavigator; });
    if (!r.contains(QStringLiteral("Help_Rjyl")))
        r.registerSingle(QStringLiteral("Help_Rjyl"), [] { return new TFormRjyl; });
}

} // namespace ShellWindows
