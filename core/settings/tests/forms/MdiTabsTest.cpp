// The tabs of the MDI children: added, selected, removed with the neighbouring child brought
// forward, and the children placed in the frame.
#include "forms/MdiTabs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabBar>

namespace {

// Checks that the tab bar and the MDI children stay in step when children are shown, activated,
// placed and closed through DMForm. SetUp publishes the window, area, tab bar and placement sizes
// that those calls work on, and TearDown publishes an empty frame so that the shared state keeps
// no pointers to destroyed widgets. Tab 0 is a page without a child, so the first child gets tab
// 1. After a close, settle() must run before the counts are read.
class MdiTabsTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1000, 800);
        area = new QMdiArea(&window);
        window.setCentralWidget(area);
        tabs = new QTabBar(&window);
        tabs->addTab("导航窗口");
        DMForm::PublishMainFrame({&window, area, tabs, TPlacementArea{1000, 700, 1000, 800, 50}});
        window.show();
    }
    void TearDown() override { DMForm::PublishMainFrame({}); }

    QWidget *child(const QString &name, const QString &caption)
    {
        // Created without a parent; ShowMdiChild wraps it in an MDI window, and it is destroyed
        // with that window.
        auto *w = new QWidget;
        w->setObjectName(name);
        w->setWindowTitle(caption);
        w->resize(300, 200);
        DMForm::ShowMdiChild(w);
        return w;
    }
    static void settle()
    {
        // processEvents alone does not carry out deferred deletes posted outside a running event
        // loop, so they are sent explicitly first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QMainWindow window;
    QMdiArea *area = nullptr;
    QTabBar *tabs = nullptr;
};

} // namespace

TEST_F(MdiTabsTest, ChildGetsItsTabAndFillsTheFrame)
{
    QWidget *a = child("FormA", "甲");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "甲");
    EXPECT_EQ(DMForm::TabNameAt(1), "ts_FormA");
    EXPECT_EQ(DMForm::TabTagAt(1), DMForm::TabTag(a));
    // Tag 0 marks a tab that belongs to no child.
    EXPECT_EQ(DMForm::TabTagAt(0), 0u);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // The child asked for 300 by 200, but showing it fills the 1000 by 700 placement area.
    EXPECT_EQ(DMForm::MdiWindowOf(a)->geometry(), QRect(0, 0, 1000, 700));
    EXPECT_EQ(DMForm::MdiChildOfTab(1), a);
}

TEST_F(MdiTabsTest, ClosingTheActiveChildBringsItsLeftNeighbourForward)
{
    QWidget *a = child("FormA", "甲");
    child("FormB", "乙");
    QWidget *c = child("FormC", "丙");
    ASSERT_EQ(tabs->currentIndex(), 3);
    DMForm::MdiWindowOf(c)->close();
    settle();
    EXPECT_EQ(tabs->count(), 3);
    // C was at tab 3, so its left neighbour B at tab 2 takes over.
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(area->activeSubWindow()->widget()->objectName(), "FormB");

    // Closing a child left of the selected one keeps the same page selected.
    DMForm::MdiWindowOf(a)->close();
    settle();
    ASSERT_EQ(tabs->count(), 2);
    // B moves from tab 2 to tab 1 when A goes; the index changes but the page does not, which the
    // text confirms.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), "乙");
}

TEST_F(MdiTabsTest, ActivatingAChildSelectsItsTab)
{
    QWidget *a = child("FormA", "甲");
    child("FormB", "乙");
    area->setActiveSubWindow(DMForm::MdiWindowOf(a));
    EXPECT_EQ(tabs->currentIndex(), 1);
    DMForm::ActivateMdiTab(a);
    EXPECT_EQ(tabs->currentIndex(), 1);

    QWidget stranger;
    stranger.setWindowTitle("无此窗口");
    // A widget without a tab must not disturb the selection.
    DMForm::ActivateMdiTab(&stranger);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(MdiTabsTest, PlacementTextsAndCaptionlessForms)
{
    QWidget *a = child("FormA", "甲");
    QMdiSubWindow *w = DMForm::MdiWindowOf(a);
    // Showing the child stretched it over the frame, so it needs a smaller size before it can be
    // centred: (1000-300)/2 = 350 and (700-200)/2 = 250.
    w->resize(300, 200);
    DMForm::PlaceForm(a, "C", "N");
    EXPECT_EQ(w->geometry(), QRect(350, 250, 300, 200));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    DMForm::PlaceForm(a, "LT", "H");
    EXPECT_EQ(w->geometry().topLeft(), QPoint(0, 0));
}

namespace {
class Reluctant : public QWidget {
public:
    bool agree = false;

protected:
    // Ignoring the event makes close() fail, so the widget stays until agree is set.
    void closeEvent(QCloseEvent *e) override { agree ? e->accept() : e->ignore(); }
};
} // namespace

TEST_F(MdiTabsTest, AFormThatRefusesToCloseKeepsItsWindowAndTab)
{
    auto *r = new Reluctant;
    r->setObjectName("FormR");
    r->setWindowTitle("犹豫");
    DMForm::ShowMdiChild(r);
    // Turns null when the form is destroyed, which tells a kept form from a deleted one without
    // touching freed memory.
    QPointer<QWidget> guard(r);
    DMForm::CloseForm(r);
    settle();
    // Stops here if the form is gone, since r is used again below.
    ASSERT_TRUE(guard);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(area->subWindowList().size(), 1);

    r->agree = true;
    DMForm::CloseForm(r);
    settle();
    EXPECT_FALSE(guard);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// A child whose controls are all locked (a bill before 新增) still gets the keys: the window
// itself holds the focus once it is shown, so its hot keys and letters work without a click.
TEST_F(MdiTabsTest, AChildWithNothingToFocusHoldsTheFocusItself)
{
    // Qt reports no focus widget while the application has no active window.
    QApplication::setActiveWindow(&window);
    auto *form = new QWidget;
    auto *locked = new QLineEdit(form);
    locked->setEnabled(false);
    DMForm::ShowMdiChild(form);
    // Focus can settle through events that post further events, so several rounds are run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form);
}
