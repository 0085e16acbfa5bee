/*
 * Gathers the start-up registration of the back-office modules into two calls and keeps no state
 * of its own. RegisterVendors covers the insurance vendors and Register covers the rest; neither
 * calls the other, so a caller that wants the full set makes both calls, as main and the menu walk
 * test do.
 */
#include "VelmoraWindows.h"

#include "DrugMappingUpstream.h"
#include "forms/AccountReportForms.h"
#include "forms/AccountSetWindows.h"
#include "forms/AccountWindows.h"
#include "forms/AdminWindows.h"
#include "forms/BarcodeLabelsWindows.h"
#include "forms/ClassificationWindows.h"
#include "forms/DrugMappingWindows.h"
#include "forms/DrugSideTableWindows.h"
#include "forms/DrugWindows.h"
#include "forms/GspWindows.h"
#include "forms/InsuranceWindows.h"
#include "forms/LedgerWindows.h"
#include "forms/MemberWindows.h"
#include "forms/OpeningBalancesWindows.h"
#include "forms/OpeningStockWindows.h"
#include "forms/OrganisationWindows.h"
#include "forms/PartnerWindows.h"
#include "forms/PrescriptionManagerForms.h"
#include "forms/PrescriptionWindows.h"
#include "forms/PriceMaintenanceWindows.h"
#include "forms/PurchaseReportForms.h"
#include "forms/PurchaseWindows.h"
#include "forms/RetailWindows.h"
#include "forms/SalesReportForms.h"
#include "forms/SalesWindows.h"
#include "forms/SessionWindows.h"
#include "forms/SettlementWindows.h"
#include "forms/ShellWindows.h"
#include "forms/ShiftHandoverForms.h"
#include "forms/StockAnalysisForm.h"
#include "forms/StockLedgerForm.h"
#include "forms/StockLendingForms.h"
#include "forms/StockReportForms.h"
#include "forms/StockWindows.h"
#include "forms/TransferReportForms.h"
#include "forms/YearEndWindows.h"

namespace VelmoraWindows {

// Kept apart from Register because main calls DMForm::CreateInsuranceModule between the two.
void RegisterVendors() { InsuranceWindows::Register(); }

// Runs before TFormMain is constructed. A module left out of this list raises no error here, and
// the menu walk test skips a menu row whose name has no WindowRegistry entry, so there the gap can
// show only in its check that more than 200 windows were opened.
void Register()
{
    ShellWindows::Register();
    SessionWindows::Register();
    AdminWindows::Register();
    AccountSetWindows::Register();
    YearEndWindows::Register();
    OpeningStockWindows::Register();
    PriceMaintenanceWindows::Register();
    DrugMappingWindows::Register();
    // The one step here that is an Install rather than a module's Register.
    DrugMappingUpstream::Install();
    BarcodeLabelsWindows::Register();
    OpeningBalancesWindows::Register();
    DrugWindows::Register();
    DrugSideTableWindows::Register();
    AccountWindows::Register();
    OrganisationWindows::Register();
    ClassificationWindows::Register();
    PartnerWindows::Register();
    PurchaseWindows::Register();
    PurchaseReportWindows::Register();
    SalesWindows::Register();
    SalesReportWindows::Register();
    RetailWindows::Register();
    SettlementWindows::Register();
    LedgerWindows::Register();
    AccountReportWindows::Register();
    StockWindows::Register();
    StockLedgerWindows::Register();
    StockReportWindows::Register();
    StockAnalysisWindows::Register();
    StockLendingWindows::Register();
    TransferReportWindows::Register();
    MemberWindows::Register();
    PrescriptionWindows::Register();
    ShiftHandoverWindows::Register();
    // The include that goes with this name is forms/PrescriptionManagerForms.h;
    // PrescriptionWindows is a separate module with its own call.
    PrescriptionManagerWindows::Register();
    GspWindows::Register();
}

} // namespace VelmoraWindows
