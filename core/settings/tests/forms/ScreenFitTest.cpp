// Windows inside the screen they open on: a dialog wider than the screen (a row of controls, a
// fixed size) is made as wide as the screen, one placed off its edge is moved in, one that fits
// is left where it is; an MDI child stays inside its frame.
#include "forms/ScreenFit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QRect screenRoom() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A dialog whose controls ask for `width` pixels on one row, with a grid above them.
std::unique_ptr<QDialog> wideDialog(int width)
{
    auto d = std::make_unique<QDialog>();
    auto *top = new QVBoxLayout(d.get());
    top->addWidget(new QTableView(d.get()), 1);
    auto *row = new QHBoxLayout;
    auto *panel = new QWidget(d.get());
    panel->setMinimumWidth(width);
    row->addWidget(panel);
    row->addWidget(new QPushButton(QStringLiteral("保存"), d.get()));
    row->addWidget(new QPushButton(QStringLiteral("退出"), d.get()));
    top->addLayout(row);
    return d;
}

} // namespace

TEST(ScreenFit, AWindowIsShownInsideTheScreen)
{
    DMForm::InstallScreenFit();
    const QRect room = screenRoom();
    struct Case {
        const char *what;
        int panelWidth;
        QRect placed; // empty: where Qt puts it
        bool keepsPlace;
    } cases[] = {
        {"wider than the screen", room.width() + 300, {}, false},
        {"off the right edge", 100, QRect(room.right() - 50, room.top() + 20, 300, 200), false},
        {"taller than the screen", 100, QRect(room.left() + 10, room.top() + 10, 300, room.height() + 400), false},
        {"inside", 100, QRect(room.left() + 30, room.top() + 40, 300, 200), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = wideDialog(c.panelWidth);
        if (!c.placed.isEmpty())
            d->setGeometry(c.placed);
        d->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(room.contains(d->frameGeometry())) << d->frameGeometry().width() << "x" << d->frameGeometry().height();
        if (c.keepsPlace) {
            EXPECT_EQ(d->geometry(), c.placed);
        }
    }
}

TEST(ScreenFit, AnMdiChildStaysInsideItsFrame)
{
    DMForm::InstallScreenFit();
    QMainWindow window;
    auto *area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.resize(700, 500);
    window.show();
    QCoreApplication::processEvents();
    auto *form = new QWidget;
    form->setMinimumSize(area->viewport()->width() + 250, 100);
    QMdiSubWindow *sub = area->addSubWindow(form);
    sub->setGeometry(0, 0, area->viewport()->width() + 300, 200);
    sub->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()))
        << sub->geometry().width() << " in " << area->viewport()->width();
}
