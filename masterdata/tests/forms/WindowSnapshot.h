#pragma once
// A picture of a window under test, for a look at it.

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QWidget>

/// With VM_SCREENSHOT_DIR set, saves `<dir>/<name>.png` of the shown window; nothing otherwise.
inline void snapshot(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("VM_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w.show();
    QCoreApplication::processEvents();
    w.grab().save(dir + "/" + name + ".png");
}
