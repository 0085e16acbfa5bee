#pragma once
// Where an MDI child goes in the main window's frame, and which tab stays selected when one is
// removed. Pure arithmetic, so the rules are tested without windows.

#include <QRect>
#include <QString>

/// The values the main window records when it is created, read by the placement routine.
struct TPlacementArea {
    int FullWidth = 0;  ///< client width of the frame
    int FullHeight = 0; ///< client height less the top panel, the status bar and 4 pixels
    int AreaWidth = 0;  ///< client width
    int AreaHeight = 0; ///< client height
    int TopOffset = 0;  ///< height of the top panel
};

namespace FormPlacement {

/// The bounds of a form `width` x `height` for the placement text "C" (centred), "L" (centred
/// across, at the top), "F" (filling the frame) or "LT" (top left). Divisions truncate toward
/// zero. Any other text keeps the form where it is: `current` is returned.
QRect Bounds(const TPlacementArea &area, const QString &placement, int width, int height, const QRect &current);

/// The tab to select after the tab at `removedIndex` is taken out while `activeIndex` was
/// selected. Removing the selected tab selects its left neighbour; removing a tab left of it
/// keeps the same page selected (its index moves down by one); removing a tab right of it leaves
/// the selection alone. Never below 0.
int ActiveIndexAfterRemoval(int activeIndex, int removedIndex);

/// A window's frame (`frame`, title bar and borders included) brought inside `available`, the
/// screen less its panels: no wider or taller than it, moved in where it sticks out, left
/// where it already lies inside. An empty `available` leaves the frame as it is.
QRect FitInside(const QRect &frame, const QRect &available);

} // namespace FormPlacement
