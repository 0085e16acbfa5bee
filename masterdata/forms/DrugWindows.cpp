#include "forms/DrugWindows.h"

#include "WindowRegistry.h"
#include "forms/MdiTabs.h"
#include "forms/TFormMain.h"
#include "forms/ZL_YPForm.h"

#include <QMainWindow>

namespace DrugWindows {

DrugMasterHooks &pickLists()
{
    static DrugMasterHooks hooks;
    return hooks;
}

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("ZL_YPZL")))
        r.registerSingle(QStringLiteral("ZL_YPZL"), [] { return new TFormZL_YP; });
    // The tree's "新增类别" opens the category window the way its menu item does, right test included.
    if (!pickLists().openCategoryEditor)
        pickLists().openCategoryEditor = [] {
            if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
                main->MenuItemClick(QStringLiteral("ZL_YPLB"));
        };
}

} // namespace DrugWindows
