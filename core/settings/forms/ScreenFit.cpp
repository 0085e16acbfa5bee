#include "forms/ScreenFit.h"

#include "FormPlacement.h"
#include "forms/MdiTabs.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace DMForm {

namespace {

bool fitsKind(const QWidget *w)
{
    if (qobject_cast<const QMdiSubWindow *>(w))
        return true;
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

// The decoration the window manager puts round a window: known only once a window is mapped,
// so a window not yet shown takes that of one that is (they all get the same).
QMargins decoration(const QWidget *window)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const QWindow *handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->windowHandle()
            && !other->windowFlags().testFlag(Qt::FramelessWindowHint) && !other->windowHandle()->frameMargins().isNull())
            return other->windowHandle()->frameMargins();
    return {};
}

// A size no smaller than the window allows: the layout's minimum gives way to the room, so the
// window fits and what is too wide (a grid) scrolls inside.
void allowSize(QWidget *w, const QSize &size)
{
    const QSize least = w->minimumSize();
    if (least.width() > size.width() || least.height() > size.height())
        w->setMinimumSize(least.boundedTo(size));
}

void fitSubWindow(QMdiSubWindow *sub)
{
    QMdiArea *area = sub->mdiArea();
    if (!area || sub->isMaximized())
        return;
    const QRect room = area->viewport()->rect();
    if (room.isEmpty())
        return;
    const QRect fitted = FormPlacement::FitInside(sub->geometry(), room);
    if (fitted == sub->geometry())
        return;
    if (QWidget *form = sub->widget()) {
        const QMargins frame(sub->contentsMargins());
        allowSize(form, fitted.size().shrunkBy(frame));
    }
    allowSize(sub, fitted.size());
    sub->setGeometry(fitted);
}

void fitTopLevel(QWidget *w)
{
    if (w->isMaximized() || w->isFullScreen())
        return;
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QMargins frame = decoration(w);
    const QRect outer = w->geometry().marginsAdded(frame);
    const QRect fitted = FormPlacement::FitInside(outer, room);
    if (fitted == outer)
        return;
    const QRect inner = fitted.marginsRemoved(frame);
    allowSize(w, inner.size());
    // A window nobody placed is placed by the window manager, inside the screen once it fits.
    if (w->testAttribute(Qt::WA_Moved))
        w->setGeometry(inner);
    else if (inner.size() != w->size())
        w->resize(inner.size());
}

class ScreenFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            FitWindowInside(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void FitWindowInside(QWidget *window)
{
    if (!window || !fitsKind(window))
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window))
        fitSubWindow(sub);
    else
        fitTopLevel(window);
}

int WindowRoomWidth(bool child)
{
    if (child)
        if (QMdiArea *area = MainFrame().Area; area && area->viewport()->width() > 0)
            return area->viewport()->width();
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 0;
}

void InstallScreenFit()
{
    static QPointer<ScreenFitter> installed;
    if (installed || !qApp)
        return;
    installed = new ScreenFitter(qApp);
    qApp->installEventFilter(installed);
}

} // namespace DMForm
