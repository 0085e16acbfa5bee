// Where MDI children go in the frame and which tab stays selected when one is removed.
#include "FormPlacement.h"

#include <gtest/gtest.h>

TEST(FormPlacement, BoundsByPlacementText)
{
    const TPlacementArea area{1000, 700, 1000, 780, 50};
    const QRect current(7, 8, 300, 200);
    struct Case {
        const char *placement;
        QRect expected;
    } cases[] = {
        {"C", QRect(350, 240, 300, 200)}, // (1000-300)/2, (780-200)/2-50
        {"L", QRect(350, 0, 300, 200)},
        {"F", QRect(0, 0, 1000, 700)},
        {"LT", QRect(0, 0, 300, 200)},
        {"X", current},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.placement);
        EXPECT_EQ(FormPlacement::Bounds(area, c.placement, 300, 200, current), c.expected);
    }
}

TEST(FormPlacement, DivisionsTruncateTowardZero)
{
    // A form wider than the frame: (1000-1001)/2 is 0, not -1; the top offset still subtracts.
    const TPlacementArea area{1000, 700, 1000, 780, 50};
    EXPECT_EQ(FormPlacement::Bounds(area, "C", 1001, 781, {}), QRect(0, -50, 1001, 781));
    EXPECT_EQ(FormPlacement::Bounds(area, "C", 1003, 200, {}).left(), -1);
}

TEST(FormPlacement, SelectedTabAfterRemoval)
{
    struct Case {
        int active, removed, expected;
    } cases[] = {
        {2, 1, 1}, // the same page as before, one place down
        {2, 2, 1}, // the closed child's left neighbour
        {1, 1, 0}, // back to the first page
        {1, 3, 1}, // a tab right of the selection leaves it alone
        {0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << "/" << c.removed);
        EXPECT_EQ(FormPlacement::ActiveIndexAfterRemoval(c.active, c.removed), c.expected);
    }
}

TEST(FormPlacement, AWindowIsBroughtInsideTheScreen)
{
    const QRect screen(0, 0, 1400, 950);
    struct Case {
        const char *what;
        QRect frame, expected;
    } cases[] = {
        {"inside stays", QRect(100, 50, 800, 600), QRect(100, 50, 800, 600)},
        {"too wide: as wide as the screen", QRect(-111, 40, 1623, 700), QRect(0, 40, 1400, 700)},
        {"too tall: as tall as the screen", QRect(10, 20, 600, 1200), QRect(10, 0, 600, 950)},
        {"off to the right: moved in", QRect(1000, 100, 600, 300), QRect(800, 100, 600, 300)},
        {"above the top: moved down", QRect(50, -30, 300, 200), QRect(50, 0, 300, 200)},
        {"both ways", QRect(-5000, -5000, 3000, 3000), QRect(0, 0, 1400, 950)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormPlacement::FitInside(c.frame, screen), c.expected);
    }
    // A screen beside the first one: its own edges count.
    EXPECT_EQ(FormPlacement::FitInside(QRect(1300, 0, 500, 400), QRect(1400, 0, 1024, 768)), QRect(1400, 0, 500, 400));
    EXPECT_EQ(FormPlacement::FitInside(QRect(5, 5, 50, 50), QRect()), QRect(5, 5, 50, 50));
}
