#include "FormPlacement.h"

namespace FormPlacement {

QRect Bounds(const TPlacementArea &area, const QString &placement, int width, int height, const QRect &current)
{
    // C++ integer division truncates toward zero, as the placement rule asks.
    if (placement == QLatin1String("C"))
        return QRect((area.AreaWidth - width) / 2, (area.AreaHeight - height) / 2 - area.TopOffset, width, height);
    if (placement == QLatin1String("L"))
        return QRect((area.AreaWidth - width) / 2, 0, width, height);
    if (placement == QLatin1String("F"))
        return QRect(0, 0, area.FullWidth, area.FullHeight);
    if (placement == QLatin1String("LT"))
        return QRect(0, 0, width, height);
    return current;
}

int ActiveIndexAfterRemoval(int activeIndex, int removedIndex)
{
    // A tab right of the selected one does not move the selection: stepping left there would
    // bring forward a window the operator did not touch.
    const int next = removedIndex > activeIndex ? activeIndex : activeIndex - 1;
    return next < 0 ? 0 : next;
}

} // namespace FormPlacement
