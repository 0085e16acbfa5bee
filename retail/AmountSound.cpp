#include "AmountSound.h"

#include "AmountInCapitals.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QWaitCondition>

#include <deque>

namespace {

// Plays one file through Qt Multimedia and waits for its end; a file that does not load, or a
// computer without sound, is passed over.
void playWithMultimedia(const QString &file)
{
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
    bool stopping = false;
    PlaySound::Player player;
    QString folder;
};

TPlaySoundThread::TPlaySoundThread() : m(std::make_unique<State>()) {}

TPlaySoundThread::~TPlaySoundThread()
{
    {
        QMutexLocker lock(&m->mutex);
        m->stopping = true;
        m->queue.clear();
        m->wake.wakeAll();
    }
    wait();
}

TPlaySoundThread &TPlaySoundThread::instance()
{
    static TPlaySoundThread worker;
    return worker;
}

void TPlaySoundThread::enqueue(const QString &word, double amount)
{
    {
        QMutexLocker lock(&m->mutex);
        m->queue.push_back({word, amount});
        m->wake.wakeOne();
    }
    if (!isRunning())
        start();
}

void TPlaySoundThread::waitUntilIdle()
{
    QMutexLocker lock(&m->mutex);
    while (m->busy || !m->queue.empty())
        m->idle.wait(&m->mutex);
}

void TPlaySoundThread::setPlayer(PlaySound::Player player, const QString &folder)
{
    QMutexLocker lock(&m->mutex);
    m->player = std::move(player);
    m->folder = folder;
}

void TPlaySoundThread::run()
{
    for (;;) {
        State::Announcement next;
        PlaySound::Player player;
        QString folder;
        {
            QMutexLocker lock(&m->mutex);
            while (m->queue.empty() && !m->stopping)
                m->wake.wait(&m->mutex);
            if (m->stopping)
                return;
            next = m->queue.front();
            m->queue.pop_front();
            m->busy = true;
            player = m->player;
            folder = m->folder.isEmpty() ? PlaySound::SoundFolder() : m->folder;
        }
        for (const QString &file : PlaySound::AnnouncementFiles(folder, next.word, next.amount)) {
            if (player)
                player(file);
            else
                playWithMultimedia(file);
        }
        QMutexLocker lock(&m->mutex);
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

void SetPlayer(Player player, const QString &folder) { TPlaySoundThread::instance().setPlayer(std::move(player), folder); }

void WaitUntilIdle() { TPlaySoundThread::instance().waitUntilIdle(); }

} // namespace PlaySound

void PlayAmountSound(const QString &word, double amount)
{
    if (amount == 0)
        return;
    TPlaySoundThread::instance().enqueue(word, amount);
}
