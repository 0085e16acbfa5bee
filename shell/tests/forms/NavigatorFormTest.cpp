// The navigator in the main window's first tab: its pages, the section switch, and links that
// run the main window's handlers with the menu items' rights.
#include "forms/NavigatorForm.h"

#include "forms/MdiTabs.h"
#include "forms/MainForm.h"

#include "MainWindowHooks.h"
#include "NavigatorArchive.h"
#include "TestEnv.h"
#include "UrlOpener.h"
#include "WindowRegistry.h"
#include "ModalWatch.h"
#include "forms/ChangePassForm.h"
#include "forms/SessionWindows.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using vmtest::DbTest;

namespace {

// Drives the real main window and its navigator tab with synthetic mouse events, then checks what
// the pages show, which handlers run and which addresses leave the program. Tests call open() to
// build the window and navigator() to fetch the form from it; clickLink and cellColour work on the
// rendered document rather than on HTML text. Side effects are caught by two members: opener
// records web addresses, passwordDialogs counts and closes password dialogs. SetUp puts both in
// place before a window exists, and TearDown takes them away together with the global
// registrations.
class FakeOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        // Only records the address and reports success, so no browser starts and a test can
        // compare the list.
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

void settle()
{
    // Objects given to deleteLater() need this explicit call: processEvents() alone does not
    // deliver DeferredDelete events when no event loop is running. It goes first so that whatever
    // the deletions post is handled by the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    // `buttons` is the state after the event, which is why a press passes LeftButton and a release
    // NoButton. The global position is worked out from `at`, so both positions name the same spot.
    QMouseEvent e(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

// Clicks the link of `frame` whose address is `href` where the operator would: on its first
// character or picture. False when the frame shows no such link.
bool clickLink(QTextBrowser *frame, const QString &href)
{
    QTextDocument *doc = frame->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The address must match as a whole, and the first matching fragment in document order
            // decides the result; later links to the same address are not tried.
            if (!f.isValid() || f.charFormat().anchorHref() != href)
                continue;
            QTextCursor c(doc);
            c.setPosition(f.position());
            // Scrolling has to come before the rectangles are read: cursorRect() answers in
            // viewport coordinates, which shift when the frame scrolls.
            frame->setTextCursor(c);
            frame->ensureCursorVisible();
            const QRect before = frame->cursorRect(c);
            c.setPosition(f.position() + 1);
            const QRect after = frame->cursorRect(c);
            // Halfway between the caret positions before and after the first character: carets at
            // x=40 and x=52 give x=46, inside the glyph and not on its edge.
            const QPoint at((before.left() + after.left()) / 2, before.center().y());
            // Asks the frame itself what lies under the point, so a link that is found in the
            // document but not reachable there counts as not clickable.
            if (frame->anchorAt(at) != href)
                return false;
            // The viewport receives the events because `at` is in its coordinates. Both are
            // needed, as QTextBrowser follows a link on release after a press.
            mouse(frame->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
            mouse(frame->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
            return true;
        }
    }
    return false;
}

// The background of the table cell that holds `text`.
QColor cellColour(QTextBrowser *frame, const QString &text)
{
    // Text that is missing, or that stands outside a table, gives an invalid colour; callers must
    // check isValid() before comparing.
    const QTextCursor c = frame->document()->find(text);
    QTextTable *table = c.isNull() ? nullptr : c.currentTable();
    return table ? table->cellAt(c).format().background().color() : QColor();
}

} // namespace

class TFormNavigatorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without an environment there is nothing to install. GoogleTest still runs TearDown after
        // this, so the steps there have to cope with empty members.
        if (!env)
            return;
        opener = std::make_shared<FakeOpener>();
        UrlOpener::setCurrent(opener);
        SessionWindows::Register();
        // Must exist before a link is clicked: the dialog's modal loop would hold the test until
        // something closed it, and the watch's timer fires inside that loop.
        passwordDialogs = std::make_unique<ModalWatch<TFormChangePass>>();
    }
    void TearDown() override
    {
        // The order matters: the watch stops, the window goes, and settle() carries out deferred
        // deletions while the registry and the opener are still in place. The registry, hooks and
        // opener are global, so entries left behind would reach the next test.
        passwordDialogs.reset();
        main.reset();
        settle();
        WindowRegistry::instance().remove("XT_ChangePass");
        WindowRegistry::instance().remove("Navigator");
        WindowRegistry::instance().remove("Help_Rjyl");
        MainWindowHooks::instance().clearStartupHooks();
        UrlOpener::setCurrent(nullptr);
        DbTest::TearDown();
    }
    TFormMain &open()
    {
        main = std::make_unique<TFormMain>();
        // Link positions depend on the layout, hence a fixed size, show() before the navigator
        // comes up, and settle() before anyone measures.
        main->resize(1200, 800);
        main->show();
        main->ShowNavigator();
        settle();
        return *main;
    }
    // Looks the form up afresh on each call and gives null once it is closed. Usable only after
    // open(), since it dereferences main.
    TFormNavigator *navigator() const { return qobject_cast<TFormNavigator *>(main->instance("Navigator")); }

    std::shared_ptr<FakeOpener> opener;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<ModalWatch<TFormChangePass>> passwordDialogs; // the program's own 密码修改
};

TEST_P(TFormNavigatorTest, ShowsTheSalesSectionBesideTheSectionListWithItsHelpBlock)
{
    TFormMain &m = open();
    TFormNavigator *n = navigator();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->windowTitle(), "导航窗口");
    EXPECT_EQ(DMForm::TabTagAt(0), DMForm::TabTag(n));
    EXPECT_EQ(m.tabBar()->currentIndex(), 0);
    EXPECT_TRUE(NavigatorArchive::IsCurrent(env->folder()));

    EXPECT_EQ(n->leftFrame()->width(), 158);
    EXPECT_EQ(n->leftFrame()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QString list = n->leftFrame()->toPlainText();
    for (const char *section : {"采购管理", "销售管理", "仓库管理", "收款付款", "收入支出", "账务管理", "GSP 管理", "辅助功能", "系统维护"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(section))) << section;
    for (const char *help : {"<<短信群发>>", "<<公司网站>>", "<<联系电话>>"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(help))) << help;
    EXPECT_TRUE(list.contains("http://www." + env->dm().InstallSettings.MakerDomain[1]));
    EXPECT_TRUE(n->helpBlock().contains("ShowForm0999"));

    EXPECT_EQ(n->currentPage(), "xsgl.htm");
    EXPECT_TRUE(n->mainFrame()->toPlainText().contains(">> 销售管理"));
    // The two colours are compared with each other, not with fixed values. The validity check
    // keeps a missing cell from passing as a different colour.
    const QColor plain = cellColour(n->leftFrame(), "采购管理");
    const QColor focused = cellColour(n->leftFrame(), "销售管理");
    ASSERT_TRUE(plain.isValid());
    EXPECT_NE(plain, focused);

    // A section of the list opens its page on the right and takes the highlight.
    ASSERT_TRUE(clickLink(n->leftFrame(), "xtwh.htm"));
    EXPECT_EQ(n->currentPage(), "xtwh.htm");
    EXPECT_TRUE(n->mainFrame()->toPlainText().contains(">> 系统维护"));
    EXPECT_EQ(cellColour(n->leftFrame(), "系统维护"), focused);
    EXPECT_EQ(cellColour(n->leftFrame(), "销售管理"), plain);
    EXPECT_TRUE(n->leftFrame()->toPlainText().contains("<<短信群发>>")); // the help block stays
}

TEST_P(TFormNavigatorTest, ACommandLinkRunsTheItemsHandlerWithTheItemsRight)
{
    TFormMain &m = open();
    TFormNavigator *n = navigator();
    ASSERT_NE(n, nullptr);
    ASSERT_TRUE(clickLink(n->leftFrame(), "xtwh.htm"));

    ASSERT_TRUE(clickLink(n->mainFrame(), "ShowForm9302"));
    // The count can be read at once: the click does not return until the watch has rejected the
    // modal dialog.
    EXPECT_EQ(passwordDialogs->shown(), 1);
    EXPECT_EQ(n->currentPage(), "xtwh.htm"); // the link did not navigate

    // An operator without the item: the link is drawn dead at once and, reached all the same,
    // opens nothing, as the disabled menu item would.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.Name = "张三";
    // 'XT_ChangePassword' merely begins like the item's own name, XT_ChangePass, so this list also
    // proves that rights are matched by whole names and not by prefix.
    s.QX_CD = "'XT_ReLogin','XT_ChangePassword'";
    m.RefreshMenuRights();
    env->prompter().clear();
    EXPECT_FALSE(clickLink(n->mainFrame(), "ShowForm9302"));
    EXPECT_TRUE(n->mainFrame()->toHtml().contains("images/xt_changepass.png?disabled"));
    // Calling the handler directly goes past the drawn page and tests its own rights check. It
    // returns true when the frame should load the address and false when it should not.
    EXPECT_FALSE(n->WebBrowser1BeforeNavigate2(QUrl("ShowForm9302")));
    EXPECT_EQ(passwordDialogs->shown(), 1);
    EXPECT_TRUE(env->prompter().empty());

    // Numbers of windows that are not there are no links either; the help block's SMS link neither.
    EXPECT_FALSE(clickLink(n->mainFrame(), "ShowForm9101"));
    EXPECT_FALSE(clickLink(n->leftFrame(), "ShowForm0999"));
    EXPECT_TRUE(n->leftFrame()->toPlainText().contains("<<短信群发>>"));
    EXPECT_TRUE(n->WebBrowser1BeforeNavigate2(QUrl("xsgl.htm"))); // page links stay
    ASSERT_TRUE(clickLink(n->leftFrame(), "xtwh.htm"));
    EXPECT_TRUE(env->prompter().empty());
    EXPECT_TRUE(opener->opened.isEmpty());
    // An address with the command prefix but no number is swallowed: it neither loads as a page
    // nor runs anything.
    EXPECT_FALSE(n->WebBrowser1BeforeNavigate2(QUrl("ShowFormX12")));
    EXPECT_EQ(n->currentPage(), "xtwh.htm");

    // The right given back: the link is live again.
    s.QX_CD = "'XT_ChangePass'";
    m.RefreshMenuRights();
    ASSERT_TRUE(clickLink(n->mainFrame(), "ShowForm9302"));
    // The count runs on from the first click: 1 + 1 = 2, so the dead attempts in between added
    // none.
    EXPECT_EQ(passwordDialogs->shown(), 2);
}

TEST_P(TFormNavigatorTest, ADeadLinksPictureIsDrawnGreyed)
{
    open();
    TFormNavigator *n = navigator();
    ASSERT_NE(n, nullptr);
    // A frame hands a picture over as its file's bytes or as an image.
    const auto picture = [n](const char *address) {
        const QVariant v = n->mainFrame()->loadResource(QTextDocument::ImageResource, QUrl(address));
        return v.typeId() == QMetaType::QImage ? v.value<QImage>() : QImage::fromData(v.toByteArray());
    };
    const QImage live = picture("images/cg_rkd.png");
    const QImage dead = picture("images/cg_rkd.png?disabled");
    // A null picture has no rows or columns, and the loops below would pass without looking at a
    // single pixel.
    ASSERT_FALSE(live.isNull());
    ASSERT_EQ(dead.size(), live.size());
    // Converted first because images of different formats can compare unequal even when they look
    // the same.
    EXPECT_NE(dead, live.convertToFormat(dead.format()));
    // Greyed: no pixel keeps a colour of its own.
    for (int y = 0; y < dead.height(); y += 7)
        for (int x = 0; x < dead.width(); x += 7) {
            const QColor c = dead.pixelColor(x, y);
            // The spread between the strongest and weakest channel: (120,126,130) gives 10 and
            // passes, (200,120,90) gives 110 and fails. The margin of 12 allows for a slight tint.
            EXPECT_LE(std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}), 12);
        }
    // Pictures outside the pages folder are not read, greyed or not.
    EXPECT_FALSE(n->mainFrame()->loadResource(QTextDocument::ImageResource, QUrl("../x.png?disabled")).isValid());
}

TEST_P(TFormNavigatorTest, WebAddressesGoToTheBrowser)
{
    open();
    TFormNavigator *n = navigator();
    ASSERT_NE(n, nullptr);
    const QString web = "http://www." + env->dm().InstallSettings.MakerDomain[1];
    ASSERT_TRUE(clickLink(n->leftFrame(), web));
    // Comparing the whole list also shows that the address was passed on exactly once.
    EXPECT_EQ(opener->opened, QStringList{web});
    EXPECT_EQ(n->currentPage(), "xsgl.htm");
}

TEST_P(TFormNavigatorTest, WithoutItsPagesTheWindowSaysSo)
{
    // An ordinary file of this name keeps a folder of the same name from being created, so it has
    // to be there before open() builds the window.
    QFile blocker(env->dm().programPath("Navigator"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFormMain &m = open();
    TFormNavigator *n = navigator();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->mainFrame()->toPlainText().contains("无法显示该网页"));
    EXPECT_FALSE(n->leftFrame()->isVisible());
    EXPECT_TRUE(m.menuItem("Help_About")->isEnabled()); // the menus work as usual
}

TEST_P(TFormNavigatorTest, TheFirstTabHidesTheOtherWindowsAndBringsANewNavigator)
{
    TFormMain &m = open();
    m.Help_RjylClick();
    QWidget *tips = m.instance("Help_Rjyl");
    ASSERT_NE(tips, nullptr);
    DMForm::CloseForm(navigator());
    // Lets the deferred deletion happen; the lookup by name is expected to be null only after
    // that.
    settle();
    EXPECT_EQ(navigator(), nullptr);

    // setCurrentIndex() emits nothing when the tab is already current, so a mouse release inside
    // the first tab follows, as in a real click.
    m.tabBar()->setCurrentIndex(0);
    mouse(m.tabBar(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    settle();
    TFormNavigator *n = navigator();
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(DMForm::MdiWindowOf(tips)->isVisible());
    EXPECT_EQ(m.mdiArea()->activeSubWindow()->widget(), n);
    // The tips window and the new navigator: the tips window was hidden, not closed, and selecting
    // its tab shows it again.
    EXPECT_EQ(m.mdiChildCount(), 2);
    m.tabBar()->setCurrentIndex(1);
    EXPECT_TRUE(DMForm::MdiWindowOf(tips)->isVisible());
}

TEST_P(TFormNavigatorTest, TheWindowCannotBeDraggedByItsCaption)
{
    open();
    TFormNavigator *n = navigator();
    ASSERT_NE(n, nullptr);
    QMdiSubWindow *w = DMForm::MdiWindowOf(n);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    const QRect before = w->geometry();
    // Middle of the width, and half the height above the form's top edge: a form starting at y=30
    // gives y=15, within the caption.
    const QPoint caption(w->width() / 2, n->mapTo(w, QPoint(0, 0)).y() / 2);
    mouse(w, QEvent::MouseMove, caption, Qt::NoButton); // the window learns what the mouse is over
    mouse(w, QEvent::MouseButtonPress, caption, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, caption + QPoint(120, 90), Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, caption + QPoint(120, 90), Qt::NoButton);
    // A double click on a caption normally maximizes a subwindow, so it is tried as well as the
    // drag.
    mouse(w, QEvent::MouseButtonDblClick, caption, Qt::LeftButton);
    settle();
    EXPECT_EQ(w->geometry(), before);
    EXPECT_FALSE(w->isMaximized());
}

VM_INSTANTIATE_DB_TEST(TFormNavigatorTest);
