#pragma once
// The windows of the back-office program: every module registers the windows of its menu items,
// its bill kinds and its viewers. The program calls these before its main window is created;
// the tests that walk the whole menu call them the same way.

namespace VelmoraWindows {

/// The insurance vendors' modules, registered before the configured one is created.
void RegisterVendors();
/// The windows of every module.
void Register();

} // namespace VelmoraWindows
