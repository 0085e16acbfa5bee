// The delayed callback: it waits its time and runs on the main thread.
#include "CallBackThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

TEST(CallBackThread, RunsOnTheMainThreadAfterTheDelay)
{
    QEventLoop loop;
    QElapsedTimer clock;
    QThread *ranOn = nullptr;
    QObject *sender = reinterpret_cast<QObject *>(1);
    int calls = 0;
    clock.start();
    BLL_1::StartCallBackThread(150, [&](QObject *s) {
        ranOn = QThread::currentThread();
        sender = s;
        ++calls;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(sender, nullptr);
}

TEST(CallBackThread, FreesItself)
{
    bool called = false;
    QPointer<TCallBackThread> thread = new TCallBackThread(10, [&](QObject *) { called = true; });
    thread->start();
    QElapsedTimer clock;
    clock.start();
    while ((thread || !called) && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(called);
    EXPECT_TRUE(thread.isNull());
}

TEST(CallBackThread, NoDelayRunsAtOnce)
{
    // A delay of 0 or less is no wait, not a wait without end.
    for (int delay : {0, -1}) {
        SCOPED_TRACE(delay);
        QEventLoop loop;
        int calls = 0;
        BLL_1::StartCallBackThread(delay, [&](QObject *) {
            ++calls;
            loop.quit();
        });
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(calls, 1);
    }
}
