#pragma once
// Registers the member windows for their menu items.

namespace MemberWindows {
void Register();
}
