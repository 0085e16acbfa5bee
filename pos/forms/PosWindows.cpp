#include "forms/PosWindows.h"

#include "DataModule.h"
#include "PosLauncher.h"
#include "WindowRegistry.h"
#include "forms/ZT_Up_DownDataForm.h"

namespace PosWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(PosLauncher::kStoreExchange))
        r.registerModal(PosLauncher::kStoreExchange, [](QWidget *owner) {
            TFormZT_Up_DownData dialog(*FormDM, owner);
            return dialog.exec();
        });
}

} // namespace PosWindows
