#pragma once
// The counter's voice: an amount announced as a word ("总计", "收款", "找零") followed by the
// amount read out in Chinese capitals, one sound file per character, from the folder "Sound"
// beside the program. Announcements queue on one worker thread, so the counter never waits for
// the sound and two announcements never play at once. A computer without an audio output plays
// nothing, and the program's end stops the worker within a second, whatever the sound does.

#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>

namespace PlaySound {

/// Plays one sound file to its end (on the worker thread).
using Player = std::function<void(const QString &file)>;

/// The files of one announcement in playing order, the ones missing from `folder` left out.
QStringList AnnouncementFiles(const QString &folder, const QString &word, double amount);

/// The folder "Sound" beside the program.
QString SoundFolder();

/// Replaces the player (null brings back Qt Multimedia's) and the sound folder (empty brings back
/// the program's); tests listen through these.
void SetPlayer(Player player, const QString &folder = {});

/// Plays one file through Qt Multimedia on the calling thread and returns at its end; a file that
/// does not load plays nothing.
void PlayFile(const QString &file);

/// Blocks until every queued announcement has played.
void WaitUntilIdle();

/// Drops what is queued and ends the worker, interrupting the file that plays; returns within
/// `waitMs` even when the sound device never answers (the worker is then left to the process's
/// end). Registered to run when the application object goes; a later announcement starts anew.
void Stop(int waitMs = 1000);

} // namespace PlaySound

/// Queues the announcement of `amount` after `word`; an amount of 0 is not announced.
void PlayAmountSound(const QString &word, double amount);

/// The worker that plays the queued announcements in order, one at a time. A stopped worker is
/// never started again: the next announcement gets a new one.
class TPlaySoundThread : public QThread {
    Q_OBJECT
public:
    struct State;
    explicit TPlaySoundThread(std::shared_ptr<State> state);

protected:
    void run() override;

private:
    std::shared_ptr<State> m;
};
