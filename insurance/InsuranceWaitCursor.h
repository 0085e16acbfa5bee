#pragma once
// The hourglass while an insurer's request is out, where there is a screen.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

struct InsuranceWaitCursor {
    InsuranceWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            on = true;
        }
    }
    ~InsuranceWaitCursor()
    {
        if (on)
            QGuiApplication::restoreOverrideCursor();
    }
    InsuranceWaitCursor(const InsuranceWaitCursor &) = delete;
    InsuranceWaitCursor &operator=(const InsuranceWaitCursor &) = delete;
    bool on = false;
};
