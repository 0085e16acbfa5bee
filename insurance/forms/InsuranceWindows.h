#pragma once
// The windows of the insurance interfaces and the modules they serve: registered before the
// insurance module of the configured vendor is created.

#include "forms/ReportWindow.h"

namespace InsuranceWindows {
/// Registers the national module with its settlement dialog and the dictionary's text dialog,
/// the regional vendors with their dialogs, and the windows of the insurance menu items.
void Register();
/// Frees the kept settlement dialog (the tests; the program keeps it for the run).
void FreeSettlementForm();
/// The frame of the vendors' report windows: no departments and no column set-up.
ReportWindow::Options ReportOptions(const char *objectName, const char *caption);
} // namespace InsuranceWindows
