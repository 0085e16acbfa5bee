#pragma once
// The windows of the insurance interfaces and the modules they serve: registered before the
// insurance module of the configured vendor is created.

namespace InsuranceWindows {
/// Registers the national module with its settlement dialog and the dictionary's text dialog,
/// and the windows of the insurance menu items.
void Register();
/// Frees the kept settlement dialog (the tests; the program keeps it for the run).
void FreeSettlementForm();
} // namespace InsuranceWindows
