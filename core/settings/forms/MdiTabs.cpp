/*
 * Keeps the main window's tab bar and its MDI children in step through one shared frame record,
 * which has to be published before a child can be shown. Showing a form wraps it in a sub-window,
 * tags a tab with the form's address and hooks up activation, closing and destruction. Activating
 * the window then selects the tab, and closing it removes the tab and brings the selected
 * neighbour forward. Tab changes made here block the bar's signals, so they don't come back as
 * user clicks.
 */
#include "forms/MdiTabs.h"

#include <QEvent>
#include <QMainWindow>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVariantMap>

namespace DMForm {

namespace {

// The one frame record behind all these functions. Its widget pointers are null before publication
// and turn null again when the widgets are destroyed, which is why users test them first.
TMainFrame &frame()
{
    static TMainFrame f;
    return f;
}

const QString kName = QStringLiteral("name");
const QString kTag = QStringLiteral("tag");

QMdiSubWindow *childOfTag(quintptr tag)
{
    QMdiArea *area = frame().Area;
    // Tag 0 has to be refused here: a sub-window without a widget also yields tag 0 and would
    // match.
    if (!area || tag == 0)
        return nullptr;
    for (QMdiSubWindow *w : area->subWindowList())
        if (TabTag(w->widget()) == tag)
            return w;
    return nullptr;
}

void restore(QMdiSubWindow *w)
{
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    w->show();
    if (QMdiArea *area = frame().Area)
        area->setActiveSubWindow(w);
}

// Closes an MDI child the way the frame wants it: the form is asked first; when it agrees, its
// tab goes before the MDI area picks another window, so the tab's neighbour comes forward.
class ChildCloser : public QObject {
public:
    ChildCloser(QWidget *form, QMdiSubWindow *window) : QObject(window), m_form(form), m_window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once the form is gone there is nobody to ask, and the sub-window handles its close event
        // itself.
        if (watched != m_window || event->type() != QEvent::Close || !m_form)
            return false;
        // Runs the form's own close handling. A refusal is passed on by ignoring the event, and
        // window and tab both stay.
        if (!m_form->close()) {
            event->ignore();
            return true;
        }
        RemoveMdiTab(m_form);
        m_window->hide();
        // The event is swallowed, so the sub-window's own close handling doesn't run and hiding
        // and deletion are done here. Deletion is deferred because the window is still in the
        // middle of receiving this event.
        m_window->deleteLater();
        event->accept();
        return true;
    }

private:
    QPointer<QWidget> m_form;
    QPointer<QMdiSubWindow> m_window;
};

// Can run twice for one form, on closing and again on destruction; the second call finds no such
// tag and changes nothing.
void removeTabOfTag(quintptr tag)
{
    QTabBar *tabs = frame().Tabs;
    if (!tabs || tag == 0)
        return;
    if (TabTagAt(0) == tag) {
        // The first page stays; it only forgets the window it showed.
        QVariantMap data = tabs->tabData(0).toMap();
        data.insert(kTag, QVariant::fromValue(quintptr(0)));
        tabs->setTabData(0, data);
        return;
    }
    const int active = tabs->currentIndex();
    bool found = false;
    // Stops at index 1, so the first page can't be removed.
    for (int i = tabs->count() - 1; i >= 1 && !found; --i) {
        if (TabTagAt(i) != tag)
            continue;
        const QSignalBlocker block(tabs);
        tabs->removeTab(i);
        tabs->setCurrentIndex(FormPlacement::ActiveIndexAfterRemoval(active, i));
        found = true;
    }
    if (!found || tabs->currentIndex() <= 0)
        return;
    // The bar's signals were blocked during the removal, so the child of the tab now selected is
    // brought forward explicitly. Index 0 or an empty bar returned above.
    restore(childOfTag(TabTagAt(tabs->currentIndex())));
}

} // namespace

void PublishMainFrame(const TMainFrame &f) { frame() = f; }

const TMainFrame &MainFrame() { return frame(); }

quintptr TabTag(const QWidget *form) { return reinterpret_cast<quintptr>(form); }

quintptr TabTagAt(int index)
{
    QTabBar *tabs = frame().Tabs;
    if (!tabs || index < 0 || index >= tabs->count())
        return 0;
    return tabs->tabData(index).toMap().value(kTag).value<quintptr>();
}

QString TabNameAt(int index)
{
    QTabBar *tabs = frame().Tabs;
    if (!tabs || index < 0 || index >= tabs->count())
        return {};
    return tabs->tabData(index).toMap().value(kName).toString();
}

void AddMdiTab(QWidget *form)
{
    QTabBar *tabs = frame().Tabs;
    if (!tabs || !form)
        return;
    const QSignalBlocker block(tabs);
    const int i = tabs->addTab(form->windowTitle());
    QVariantMap data;
    data.insert(kName, QStringLiteral("ts_") + form->objectName());
    data.insert(kTag, QVariant::fromValue(TabTag(form)));
    tabs->setTabData(i, data);
}

void RemoveMdiTab(QWidget *form) { removeTabOfTag(TabTag(form)); }

void ActivateMdiTab(QWidget *form)
{
    QTabBar *tabs = frame().Tabs;
    if (!tabs || !form)
        return;
    // Matches by caption, not by tag, from the right: with the same caption at 1 and 3, tab 3 is
    // selected. Without a match the window isn't restored either.
    for (int i = tabs->count() - 1; i >= 0; --i) {
        if (tabs->tabText(i) != form->windowTitle())
            continue;
        {
            const QSignalBlocker block(tabs);
            tabs->setCurrentIndex(i);
        }
        if (QMdiSubWindow *w = MdiWindowOf(form); w && w->isMinimized())
            w->showNormal();
        return;
    }
}

void PlaceForm(QWidget *form, const QString &placement, const QString &caption)
{
    if (!form)
        return;
    // For an MDI child the sub-window is moved and sized, not the form inside it.
    QWidget *window = MdiWindowOf(form);
    if (!window)
        window = form;
    if (caption == QLatin1String("N"))
        window->setWindowFlag(Qt::FramelessWindowHint, true);
    const QRect bounds =
        FormPlacement::Bounds(frame().Placement, placement, window->width(), window->height(), window->geometry());
    window->setGeometry(bounds);
}

QMdiSubWindow *MdiWindowOf(const QWidget *form)
{
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

QWidget *MdiChildOfTab(int index)
{
    QMdiSubWindow *w = childOfTag(TabTagAt(index));
    return w ? w->widget() : nullptr;
}

QMdiSubWindow *ShowMdiChild(QWidget *form, bool onFirstPage)
{
    QMdiArea *area = frame().Area;
    if (!area || !form)
        return nullptr;
    QMdiSubWindow *w = area->addSubWindow(form);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowIcon(form->windowIcon());
    PlaceForm(form, QStringLiteral("F"), QStringLiteral("H"));
    if (onFirstPage) {
        if (QTabBar *tabs = frame().Tabs; tabs && tabs->count() > 0) {
            QVariantMap data = tabs->tabData(0).toMap();
            // Only the tag changes; the first page keeps its name and caption.
            data.insert(kTag, QVariant::fromValue(TabTag(form)));
            tabs->setTabData(0, data);
        }
    } else {
        AddMdiTab(form);
    }
    QPointer<QWidget> guarded(form);
    QObject::connect(w, &QMdiSubWindow::windowStateChanged, form,
                     [guarded](Qt::WindowStates before, Qt::WindowStates now) {
                         // Reacts only when the window becomes active, not to other state changes
                         // such as maximizing an active window.
                         if (guarded && now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                             ActivateMdiTab(guarded);
                     });
    w->installEventFilter(new ChildCloser(form, w));
    const quintptr tag = TabTag(form);
    // Covers a form deleted without being closed. The tag is captured as a number because the form
    // is already being destroyed by then; it is compared, never turned back into a pointer.
    QObject::connect(form, &QObject::destroyed, [tag] { removeTabOfTag(tag); });
    w->show();
    area->setActiveSubWindow(w);
    ActivateMdiTab(form);
    // A window whose controls are all locked until 新增 (a bill) has nothing to take the focus,
    // and its keys would go nowhere: the window itself takes them then.
    const QWidget *focused = QApplication::focusWidget();
    if (!focused || (focused != form && !form->isAncestorOf(focused)))
        form->setFocus(Qt::OtherFocusReason);
    return w;
}

void CloseForm(QWidget *form)
{
    if (!form)
        return;
    if (QMdiSubWindow *w = MdiWindowOf(form))
        w->close();
    else
        form->close();
}

void BringMdiChildForward(QWidget *form)
{
    restore(MdiWindowOf(form));
    ActivateMdiTab(form);
}

} // namespace DMForm
