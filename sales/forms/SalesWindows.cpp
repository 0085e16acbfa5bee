#include "forms/SalesWindows.h"

#include "forms/BillWindows.h"
#include "forms/XS_XSDForm.h"

namespace SalesWindows {

void Register()
{
    SalesOutbound::RegisterStarterTemplate();
    BillWindows::Register<TFormXS_XSD>(QStringLiteral("XS_XSD"), QStringLiteral("XSD"), [] { return new TFormXS_XSD; },
                                       BillWindows::Viewer::None);
}

} // namespace SalesWindows
