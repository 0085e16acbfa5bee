/*
 * Forwards to the Register functions of the form modules in two steps, so that the caller can
 * create the configured insurance module after the vendors have registered and before the other
 * windows do.
 */
#include "CorvettaWindows.h"

#include "forms/DrugWindows.h"
#include "forms/InsuranceWindows.h"
#include "forms/MemberWindows.h"
#include "forms/PartnerWindows.h"
#include "forms/PosWindows.h"
#include "forms/PrescriptionWindows.h"
#include "forms/RetailWindows.h"
#include "forms/SalesWindows.h"
#include "forms/SessionWindows.h"
#include "forms/ShiftHandoverForms.h"

namespace CorvettaWindows {

void RegisterVendors() { InsuranceWindows::Register(); }

void Register()
{
    SessionWindows::Register();
    DrugWindows::Register();
    PartnerWindows::Register();
    SalesWindows::Register();
    RetailWindows::Register();
    PrescriptionWindows::Register();
    ShiftHandoverWindows::Register();
    MemberWindows::Register();
    PosWindows::Register();
}

} // namespace CorvettaWindows
