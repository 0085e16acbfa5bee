#include "AmountSound.h"

#include "AmountInCapitals.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QMutex>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QWaitCondition>

#include <deque>
#include <utility>

namespace {

// Plays one file through Qt Multimedia and waits for its end; a file that does not load is passed
// over. The wait is an event loop of the worker thread, so stopping the worker ends it.
void playWithMultimedia(const QString &file)
{
    if (QThread::currentThread()->isInterruptionRequested())
        return;
    QSoundEffect effect;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Ready)
            effect.play();
        else if (effect.status() == QSoundEffect::Error)
            loop.quit();
    });
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect.isPlaying())
            loop.quit();
    });
    effect.setSource(QUrl::fromLocalFile(file));
    if (effect.status() == QSoundEffect::Error)
        return;
    if (effect.status() == QSoundEffect::Ready)
        effect.play();
    guard.start(10000); // a device that never reports the end must not stop the queue
    loop.exec();
}

// Asked on the caller's thread before anything is queued: without an output there is nothing to
// play, and a sound system with no device may never report the end of a file.
bool audioOutputAvailable() { return !QMediaDevices::defaultAudioOutput().isNull(); }

} // namespace

void PlaySound::PlayFile(const QString &file) { playWithMultimedia(file); }

struct TPlaySoundThread::State {
    struct Announcement {
        QString word;
        double amount;
    };
    QMutex mutex;
    QWaitCondition wake, idle;
    std::deque<Announcement> queue;
    bool busy = false; // an announcement is playing
    PlaySound::Player player;
    QString folder;
};

namespace {

// The queue and the current worker; touched by the program's own thread only.
struct Voice {
    std::shared_ptr<TPlaySoundThread::State> state = std::make_shared<TPlaySoundThread::State>();
    TPlaySoundThread *worker = nullptr;
    bool stopRegistered = false;
    void stop(int waitMs);
    ~Voice() { stop(1000); }
};

void Voice::stop(int waitMs)
{
    TPlaySoundThread *stopping = std::exchange(worker, nullptr);
    {
        QMutexLocker lock(&state->mutex);
        state->queue.clear();
        state->busy = false;
        if (stopping)
            stopping->requestInterruption();
        state->wake.wakeAll();
        state->idle.wakeAll();
    }
    if (!stopping)
        return;
    stopping->exit(); // ends the event loop a file is waiting in
    // A worker stuck in the sound system is left running: destroying a running thread would
    // abort the program, and the process's end takes it anyway.
    if (stopping->wait(QDeadlineTimer(waitMs)))
        delete stopping;
}

Voice &voice()
{
    static Voice v;
    return v;
}

void stopAtExit() { PlaySound::Stop(); }

} // namespace

TPlaySoundThread::TPlaySoundThread(std::shared_ptr<State> state) : m(std::move(state)) {}

void TPlaySoundThread::run()
{
    for (;;) {
        State::Announcement next;
        PlaySound::Player player;
        QString folder;
        {
            QMutexLocker lock(&m->mutex);
            while (m->queue.empty() && !isInterruptionRequested())
                m->wake.wait(&m->mutex);
            if (isInterruptionRequested())
                return;
            next = m->queue.front();
            m->queue.pop_front();
            m->busy = true;
            player = m->player;
            folder = m->folder.isEmpty() ? PlaySound::SoundFolder() : m->folder;
        }
        for (const QString &file : PlaySound::AnnouncementFiles(folder, next.word, next.amount)) {
            if (isInterruptionRequested())
                break;
            if (player)
                player(file);
            else
                playWithMultimedia(file);
        }
        QMutexLocker lock(&m->mutex);
        // A stopped worker no longer owns the queue's state: a newer worker may.
        if (isInterruptionRequested())
            return;
        m->busy = false;
        m->idle.wakeAll();
    }
}

namespace PlaySound {

QStringList AnnouncementFiles(const QString &folder, const QString &word, double amount)
{
    QStringList names{word};
    for (const QChar c : DMForm::AmountInChineseCapitals(amount))
        names << QString(c);
    QStringList files;
    const QDir dir(folder);
    for (const QString &name : names) {
        const QString file = dir.filePath(name + QStringLiteral(".wav"));
        if (!name.isEmpty() && QFileInfo::exists(file))
            files << file;
    }
    return files;
}

QString SoundFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Sound")); }

void SetPlayer(Player player, const QString &folder)
{
    TPlaySoundThread::State &s = *voice().state;
    QMutexLocker lock(&s.mutex);
    s.player = std::move(player);
    s.folder = folder;
}

void WaitUntilIdle()
{
    TPlaySoundThread::State &s = *voice().state;
    QMutexLocker lock(&s.mutex);
    while (s.busy || !s.queue.empty())
        s.idle.wait(&s.mutex);
}

void Stop(int waitMs) { voice().stop(waitMs); }

} // namespace PlaySound

void PlayAmountSound(const QString &word, double amount)
{
    if (amount == 0)
        return;
    Voice &v = voice();
    {
        QMutexLocker lock(&v.state->mutex);
        if (!v.state->player && !audioOutputAvailable())
            return;
        v.state->queue.push_back({word, amount});
        v.state->wake.wakeOne();
    }
    if (!v.worker) {
        v.worker = new TPlaySoundThread(v.state);
        v.worker->start();
    }
    if (!v.stopRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(stopAtExit);
        v.stopRegistered = true;
    }
}
