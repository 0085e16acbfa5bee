/*
 * Fills the window registry with factories, so that an editor is built only when its factory is
 * called: six as single windows and one as a modal dialog.
 */
#include "forms/OrganisationWindows.h"

#include "WindowRegistry.h"
#include "forms/ZL_BMForm.h"
#include "forms/ZL_CKForm.h"
#include "forms/ZL_DQForm.h"
#include "forms/ZL_JSFSForm.h"
#include "forms/ZL_PYForm.h"
#include "forms/ZL_SCCJForm.h"
#include "forms/ZL_YGForm.h"

namespace OrganisationWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("ZL_BM"), [] { return new TFormZL_BM; });
    r.registerSingle(QStringLiteral("ZL_CK"), [] { return new TFormZL_CK; });
    r.registerSingle(QStringLiteral("ZL_YG"), [] { return new TFormZL_YG; });
    r.registerSingle(QStringLiteral("ZL_DQ"), [] { return new TFormZL_DQ; });
    r.registerSingle(QStringLiteral("ZL_SCCJ"), [] { return new TFormZL_SCCJ; });
    r.registerSingle(QStringLiteral("ZL_JSFS"), [] { return new TFormZL_JSFS; });
    // The modal dialog lives on the stack for the length of exec(), whose result goes back to the
    // registry; the single windows are created with new and handed over by pointer.
    r.registerModal(QStringLiteral("ZL_PY"), [](QWidget *owner) {
        TFormZL_PY dialog(owner);
        return dialog.exec();
    });
}

} // namespace OrganisationWindows
