#include "forms/GspWindows.h"

#include "GspRecords.h"
#include "WindowRegistry.h"
#include "forms/GSP_ListForm.h"

namespace GspWindows {

void Register()
{
    Gsp::RegisterStarterTemplates();
    for (const Gsp::Record &r : Gsp::Records()) {
        const Gsp::Record *record = &r;
        WindowRegistry::instance().registerSingle(r.menuItem, [record] { return new TFormGSP_List(*record); });
    }
}

} // namespace GspWindows
