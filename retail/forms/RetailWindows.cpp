#include "forms/RetailWindows.h"

#include "RetailSale.h"
#include "WindowRegistry.h"
#include "forms/XS_XSD_POSForm.h"

#include <QDialog>

namespace RetailWindows {

void Register()
{
    RetailSale::RegisterStarterTemplate();
    WindowRegistry::instance().registerModal(QStringLiteral("FZ_XS"), [](QWidget *owner) {
        TFormXS_XSD_POS counter(owner);
        counter.exec();
        return int(QDialog::Accepted);
    });
}

} // namespace RetailWindows
