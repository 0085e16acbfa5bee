#include "CallBackThread.h"

#include <QCoreApplication>

TCallBackThread::TCallBackThread(int delayMs, TNotifyCallback callback)
    : m_delayMs(delayMs), m_callback(std::move(callback))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TCallBackThread::run()
{
    if (m_delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(m_delayMs));
    // The callback touches forms and the database, so it runs on the main thread only.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [callback = m_callback] { callback(nullptr); }, Qt::QueuedConnection);
}

namespace BLL_1 {

void StartCallBackThread(int Delay, TNotifyCallback Callback)
{
    auto *thread = new TCallBackThread(Delay, std::move(Callback));
    thread->start();
}

} // namespace BLL_1
