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

QRect FitInside(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    // Right and bottom first, so that a window taller than the room ends with its top (the
    // caption) and its left edge on the screen.
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

} // namespace FormPlacement
