#pragma once
// Every window and dialog inside the screen it opens on. A window whose size or place was set
// for a larger screen (a dialog as wide as its grid's columns, a fixed size) is brought inside
// the screen's free area when it is shown, and an MDI child inside the frame's area; a grid
// wider than that scrolls inside its window.

class QWidget;

namespace DMForm {

/// Installed once for the application (the program's start and the main window call it).
void InstallScreenFit();

/// Brings the window (a top-level window or an MDI child's sub-window) inside its screen's
/// free area, or the MDI area, now: no wider or taller than it, moved in where it sticks out.
/// The filter calls it when a window is shown.
void FitWindowInside(QWidget *window);

/// The width a window of the program has to lay itself out in: the main frame's MDI area for
/// a child, the screen's free area for a window of its own (`child` false or no frame).
/// A row of controls wider than this goes on in a row of its own.
int WindowRoomWidth(bool child);

} // namespace DMForm
