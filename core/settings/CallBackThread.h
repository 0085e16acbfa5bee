#pragma once
// A worker that only waits: after its delay it hands the callback to the main thread and ends.
// The reminders window refreshes through it 500 ms after it opens, so that it is painted before
// the slow counting queries run.

#include <QObject>
#include <QThread>

#include <functional>

/// A callback that takes the sender (always null from the thread).
using TNotifyCallback = std::function<void(QObject *sender)>;

class TCallBackThread : public QThread {
    Q_OBJECT
public:
    /// The fields are set before the thread starts; it frees itself when it has ended.
    TCallBackThread(int delayMs, TNotifyCallback callback);

protected:
    void run() override;

private:
    int m_delayMs; ///< 0 or less: no wait
    TNotifyCallback m_callback;
};

namespace BLL_1 {

/// Starts a TCallBackThread that waits Delay milliseconds and then runs Callback(nullptr) on the
/// main thread (through the application's event loop).
void StartCallBackThread(int Delay, TNotifyCallback Callback);

} // namespace BLL_1
