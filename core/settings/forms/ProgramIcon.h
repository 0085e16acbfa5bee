#pragma once
// The program's own icon, drawn rather than shipped: a white pharmacy cross on a green tile, at
// the sizes window frames, task bars and the tab bar ask for.

#include <QIcon>

namespace DMForm {

/// The icon every window of the programs carries (set once as the application's window icon).
QIcon ProgramIcon();

} // namespace DMForm
