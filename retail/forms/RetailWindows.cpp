/*
 * Enters the two counter windows in the window registry under their menu codes and registers the
 * starter template of each one's slip.
 */
#include "forms/RetailWindows.h"

#include "RetailReturn.h"
#include "RetailSale.h"
#include "WindowRegistry.h"
#include "forms/XS_THD_POSForm.h"
#include "forms/XS_XSD_POSForm.h"

#include <QDialog>

namespace RetailWindows {

void Register()
{
    RetailSale::RegisterStarterTemplate();
    WindowRegistry::instance().registerModal(QStringLiteral("FZ_XS"), [](QWidget *owner) {
        TFormXS_XSD_POS counter(owner);
        counter.exec();
        // The result of exec() is dropped: the registry gets Accepted however the cashier left the
        // window.
        return int(QDialog::Accepted);
    });
    RetailReturn::RegisterStarterTemplate();
    WindowRegistry::instance().registerModal(QStringLiteral("FZ_TH"), [](QWidget *owner) {
        TFormXS_THD_POS screen(owner);
        screen.exec();
        return int(QDialog::Accepted);
    });
}

} // namespace RetailWindows
