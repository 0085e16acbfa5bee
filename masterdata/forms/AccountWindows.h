#pragma once
// Registers the accounts window (ZL_KM) and installs the account pick-list where the options
// dialog asks for it.

namespace AccountWindows {
void Register();
}
