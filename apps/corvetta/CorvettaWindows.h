#pragma once
// The windows of the counter program: those its own windows reach. The program calls these before
// its launcher is created; the test that walks the launcher's windows calls them the same way.

namespace CorvettaWindows {

/// The insurance vendors' modules, registered before the configured one is created.
void RegisterVendors();
/// The session dialogs, the drug and partner windows of the pick-lists, the bills the opener
/// shows, the counter's sale, return, prescriptions and shift handover with their slips, the
/// members' dialogs and the store exchange.
void Register();

} // namespace CorvettaWindows
