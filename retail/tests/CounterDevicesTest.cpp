// The counter's customer display (speed, command family, bytes of each message, the port it opens)
// and its voice (the files of an announcement, one announcement at a time, in order).
#include "TestEnv.h"

#include "AmountSound.h"
#include "CustomerDisplay.h"
#include "IniFile.h"
#include "../../core/print/tests/FilePorts.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

namespace {

// Checks the customer display and the spoken amounts without real devices. The display's static
// functions go through tables of cases, and then whole display objects run over FilePorts, which
// records the opened ports and the bytes sent to them. The sound tests put in a player of their
// own with SetPlayer, queue amounts with PlayAmountSound and call WaitUntilIdle before they read
// what was played. The player outlives a single test, so the sound fixture resets it. Control
// bytes are written as hex text and joined to the amount's plain text.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

using Family = CustomerDisplay::Family;

TEST(CustomerDisplay, SpeedAndFamilyOfEachType)
{
    // A type must match as a whole: "LED8" occurs inside two supported names and still gives speed
    // 0 and no family. In the table speed 0 and Family::None come together.
    const struct {
        const char *type;
        int speed;
        Family family;
    } cases[] = {
        {"DIY PD-LED8", 2400, Family::A},   {"VT-LED8CV", 2400, Family::A}, {"HK-VC110", 9600, Family::A},
        {"LANPOS IC-851", 9600, Family::B}, {"LED8", 0, Family::None},      {"", 0, Family::None},
        {"无顾显", 0, Family::None},
    };
    for (const auto &c : cases) {
        const QString type = QString::fromUtf8(c.type);
        EXPECT_EQ(CustomerDisplay::SpeedOf(type), c.speed) << c.type;
        EXPECT_EQ(CustomerDisplay::FamilyOf(type), c.family) << c.type;
    }
}

TEST(CustomerDisplay, PortNumberIsTheWholeTrailingNumber)
{
    // "COM10" must give 10, which reading only the last digit would miss. The prefix may be in
    // lower case, and a name without digits gives 0.
    const struct {
        const char *name;
        int number;
    } cases[] = {{"COM1", 1}, {"COM3", 3}, {"COM10", 10}, {"com12", 12}, {"COM", 0}, {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(CustomerDisplay::PortNumber(QString::fromLatin1(c.name)), c.number) << c.name;
}

TEST(CustomerDisplay, BytesOfEachMessage)
{
    // Amounts carry two decimals, so 1234567.89 is ten characters long and loses its first two. In
    // family A an unlisted kind such as 9 still sends the amount, but without the bytes that
    // follow it for 2 to 4. Kind 5 is a single byte in family A and an ordinary 0.00 in family B.
    const struct {
        Family family;
        int kind;
        double value;
        QByteArray bytes;
    } cases[] = {
        {Family::A, 2, 86.5, hex("1B5141") + "86.50" + hex("0D1B7332")},
        {Family::A, 2, 12.5, hex("1B5141") + "12.50" + hex("0D1B7332")},
        {Family::A, 3, 100, hex("1B5141") + "100.00" + hex("0D1B7333")},
        {Family::A, 4, 0, hex("1B5141") + "0.00" + hex("0D1B7334")},
        {Family::A, 5, 0, hex("0C")},
        {Family::A, 9, 1.2, hex("1B5141") + "1.20" + hex("0D")},
        // Only the last 8 characters: the highest digits are cut.
        {Family::A, 2, 1234567.89, hex("1B5141") + "34567.89" + hex("0D1B7332")},
        {Family::A, 2, -3.5, hex("1B5141") + "-3.50" + hex("0D1B7332")},
        {Family::B, 2, 12.5, hex("1B0C1B7302011B0C1B730500") + hex("1B5141") + "12.50" + hex("0D")},
        {Family::B, 3, 20, hex("1B5141") + "20.00" + hex("0D")},
        {Family::B, 4, 7.5, hex("1B0C1B7305011B0C1B730200") + hex("1B5141") + "7.50" + hex("0D")},
        {Family::B, 5, 0, hex("1B5141") + "0.00" + hex("0D")},
        {Family::None, 2, 12.5, QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomerDisplay::CustomerDisplayMessage(c.family, c.kind, c.value).toHex(' '), c.bytes.toHex(' '))
            << int(c.family) << " kind " << c.kind << " value " << c.value;
}

class CustomerDisplayPort : public testing::Test {
protected:
    // Has to run before open(), which takes the type and the port from these settings.
    void configure(const QString &type, const QString &port)
    {
        env.dm().DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("GXType"), type);
        env.dm().DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("GXPort"), port);
    }
    // The order of these members matters: the ports write into the environment's folder and the
    // scope installs the ports. Destruction runs backwards, so the scope ends while both still
    // exist.
    vmtest::TestEnv env{Db::Kind::SQLite};
    std::shared_ptr<FilePorts> ports = std::make_shared<FilePorts>(env.folder());
    PortsScope scope{ports};
};

TEST_F(CustomerDisplayPort, OpensTheNumberedPortAtTheTypesSpeedAndSendsEachMessageOnce)
{
    configure(QStringLiteral("DIY PD-LED8"), QStringLiteral("COM3"));
    CustomerDisplay display;
    display.open();
    display.open(); // opened once per screen
    ASSERT_TRUE(display.isOpen());
    // Two calls of open() leave one opened port; the second neither reopens it nor reports a
    // failure.
    ASSERT_EQ(ports->opened.size(), 1u);
    EXPECT_EQ(ports->opened[0].name, QStringLiteral("COM3"));
    EXPECT_EQ(ports->opened[0].baud, 2400);
    display.show(CustomerDisplay::Total, 86.5);
    display.show(CustomerDisplay::Clear, 0);
    display.close();
    // The total's bytes are followed directly by the one byte of Clear, so neither opening nor
    // closing adds bytes of its own.
    EXPECT_EQ(ports->bytes(QStringLiteral("COM3")).toHex(' '),
              (hex("1B5141") + "86.50" + hex("0D1B7332") + hex("0C")).toHex(' '));
    EXPECT_TRUE(env.prompter().empty());
}

TEST_F(CustomerDisplayPort, TwoDigitPortNumberAndLanposSpeed)
{
    // Takes the two-digit number through to the port actually opened, where the table test above
    // checks only the parsing.
    configure(QStringLiteral("LANPOS IC-851"), QStringLiteral("COM10"));
    CustomerDisplay display;
    display.open();
    ASSERT_EQ(ports->opened.size(), 1u);
    EXPECT_EQ(ports->opened[0].name, QStringLiteral("COM10"));
    EXPECT_EQ(ports->opened[0].baud, 9600);
}

TEST_F(CustomerDisplayPort, NothingOpensOrIsSentWithoutADrivableType)
{
    // Each row lacks one thing: a type, a display at all, a port, or a type that is known. show()
    // on the display that stayed closed must do nothing.
    const struct {
        const char *type, *port;
    } cases[] = {{"", "COM1"}, {"无顾显", "COM1"}, {"DIY PD-LED8", ""}, {"OTHER-LED", "COM1"}};
    for (const auto &c : cases) {
        configure(QString::fromUtf8(c.type), QString::fromLatin1(c.port));
        CustomerDisplay display;
        display.open();
        display.show(CustomerDisplay::Total, 12.5);
        EXPECT_FALSE(display.isOpen()) << c.type;
    }
    // The recorded ports add up over all four cases, so this one check after the loop covers each
    // of them.
    EXPECT_TRUE(ports->opened.empty());
    EXPECT_TRUE(env.prompter().empty());
}

TEST_F(CustomerDisplayPort, APortThatDoesNotOpenIsReportedAndNothingIsSent)
{
    configure(QStringLiteral("HK-VC110"), QStringLiteral("COM2"));
    // The refusal must be in place before open() is called.
    ports->refused.insert(QStringLiteral("COM2"));
    CustomerDisplay display;
    display.open();
    EXPECT_FALSE(display.isOpen());
    // An ASSERT, because the record is dereferenced below for its caption.
    ASSERT_NE(env.prompter().lastRecord(), nullptr);
    EXPECT_EQ(env.prompter().last(), QStringLiteral("打开COM2端口(顾显)失败！"));
    EXPECT_EQ(env.prompter().lastRecord()->caption, QStringLiteral("提示："));
    display.show(CustomerDisplay::Total, 1);
    EXPECT_TRUE(ports->bytes(QStringLiteral("COM2")).isEmpty());
}

// Fills a temporary folder with empty .wav files. Their content does not matter, since file
// selection looks only at which names exist and the playing tests use their own player. The names
// cover 总计 12.5 and 收款 20 completely.
class AmountSound : public testing::Test {
protected:
    AmountSound()
    {
        for (const char *name : {"总计", "收款", "壹", "拾", "贰", "元", "伍", "角", "整"}) {
            QFile f(QDir(dir.path()).filePath(QString::fromUtf8(name) + QStringLiteral(".wav")));
            f.open(QIODevice::WriteOnly);
        }
    }
    // Removes the test's player before the folder goes, so that no lambda referring to a finished
    // test's locals stays installed for the next one.
    ~AmountSound() override { PlaySound::SetPlayer(nullptr); }
    QString file(const char *name) const { return QDir(dir.path()).filePath(QString::fromUtf8(name) + QStringLiteral(".wav")); }
    QTemporaryDir dir;
};

TEST_F(AmountSound, WordThenEachCapitalCharacterSkippingMissingFiles)
{
    // 12.5 is read as 壹拾贰元伍角整, one file for each character after the word. 3 would be 找零 叁 元 整,
    // and the two missing files are left out without an error.
    EXPECT_EQ(PlaySound::AnnouncementFiles(dir.path(), QStringLiteral("总计"), 12.5),
              QStringList({file("总计"), file("壹"), file("拾"), file("贰"), file("元"), file("伍"), file("角"),
                           file("整")}));
    // 找零 and 叁 have no file here.
    EXPECT_EQ(PlaySound::AnnouncementFiles(dir.path(), QStringLiteral("找零"), 3),
              QStringList({file("元"), file("整")}));
}

TEST_F(AmountSound, AnnouncementsPlayOneAtATimeInOrderOffTheCallersThread)
{
    QMutex mutex;
    QStringList played;
    // The player runs on another thread, hence the atomics here and the mutex around the list.
    std::atomic<int> playing{0};
    std::atomic<bool> overlapped{false}, onCaller{false};
    QThread *caller = QThread::currentThread();
    PlaySound::SetPlayer(
        [&](const QString &f) {
            // The counter goes above 1 only if a second file starts before the first has finished.
            if (++playing > 1)
                overlapped = true;
            if (QThread::currentThread() == caller)
                onCaller = true;
            // Keeps each file "playing" for a moment, so that an overlap has time to show.
            QThread::msleep(2);
            {
                QMutexLocker lock(&mutex);
                played << QFileInfo(f).completeBaseName();
            }
            --playing;
        },
        dir.path());
    PlayAmountSound(QStringLiteral("总计"), 12.5);
    PlayAmountSound(QStringLiteral("收款"), 0); // not announced
    PlayAmountSound(QStringLiteral("收款"), 20);
    // The player refers to this function's locals, so the queue must be empty before they are read
    // or go out of scope.
    PlaySound::WaitUntilIdle();
    // The exact order shows that the second announcement starts after the last file of the first,
    // and that the zero amount added nothing, not even its word.
    EXPECT_EQ(played.join(QLatin1Char(' ')), QStringLiteral("总计 壹 拾 贰 元 伍 角 整 收款 贰 拾 元 整"));
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(onCaller);
}

// The program's end must not wait on the sound: a device that never reports the end of a file
// (the worker waits in its event loop) and one that blocks inside a call both give way within the
// second, the rest of the queue is dropped, and a later announcement plays on a new worker.
TEST_F(AmountSound, StopGivesWayWithinASecondWhateverTheDeviceDoes)
{
    const struct {
        const char *device;
        std::function<void()> play;
    } cases[] = {
        {"never reports the end",
         [] {
             QEventLoop loop;
             // Only an upper bound for the test: the loop would run for a minute unless Stop()
             // ends it.
             QTimer::singleShot(60000, &loop, &QEventLoop::quit);
             loop.exec();
         }},
        {"blocks in a call", [] { QThread::sleep(3); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.device);
        std::atomic<int> started{0};
        PlaySound::SetPlayer(
            [&started, play = c.play](const QString &) {
                ++started;
                play();
            },
            dir.path());
        // Queues 8 files and then 5, of which only the first may ever start.
        PlayAmountSound(QStringLiteral("总计"), 12.5);
        PlayAmountSound(QStringLiteral("收款"), 20);
        QElapsedTimer waited;
        waited.start();
        // Waits until the worker is inside the first file, for at most five seconds. Otherwise
        // Stop() might meet a worker that has not begun, and the case would prove nothing.
        while (started == 0 && waited.elapsed() < 5000)
            QThread::msleep(5);
        ASSERT_EQ(started, 1);
        QElapsedTimer stopping;
        stopping.start();
        PlaySound::Stop();
        // The second device blocks for three seconds, so a Stop() that waited for the call to
        // return would fail here.
        EXPECT_LT(stopping.elapsed(), 1500);
        PlaySound::WaitUntilIdle(); // nothing is left queued
        // Still 1: the other 12 files were dropped and not merely postponed.
        EXPECT_EQ(started, 1);
    }

    QMutex mutex;
    QStringList played;
    PlaySound::SetPlayer(
        [&](const QString &f) {
            QMutexLocker lock(&mutex);
            played << QFileInfo(f).completeBaseName();
        },
        dir.path());
    PlayAmountSound(QStringLiteral("收款"), 20);
    PlaySound::WaitUntilIdle();
    // Only the new announcement is heard, with nothing left over from the stopped queues.
    EXPECT_EQ(played.join(QLatin1Char(' ')), QStringLiteral("收款 贰 拾 元 整"));
}

// Without an audio output nothing is queued, so nothing can hold the program.
TEST_F(AmountSound, NothingIsQueuedWithoutAnAudioOutput)
{
    // The case exists only on a computer without an output, such as a build server, so others skip
    // it.
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this computer has an audio output";
    // No player of the test's own is set, but the folder does hold the files, so an empty queue
    // cannot be put down to missing recordings.
    PlaySound::SetPlayer(nullptr, dir.path());
    PlayAmountSound(QStringLiteral("总计"), 12.5);
    QElapsedTimer idle;
    idle.start();
    PlaySound::WaitUntilIdle();
    EXPECT_LT(idle.elapsed(), 100);
}

TEST(AmountSoundFiles, ShippedRecordingsCoverEveryCapitalCharacter)
{
    // A missing recording is skipped silently when an amount is read, so a gap in the shipped set
    // would be heard as a wrong amount. This test makes it visible.
    const QDir shipped(QString::fromUtf8(VM_RETAIL_SOUNDS));
    QStringList names{QStringLiteral("总计"), QStringLiteral("收款"), QStringLiteral("找零")};
    // Each character is the name of its own file.
    for (const QChar c : QStringLiteral("负零壹贰叁肆伍陆柒捌玖分角元拾佰仟万亿整"))
        names << QString(c);
    for (const QString &name : names)
        EXPECT_TRUE(shipped.exists(name + QStringLiteral(".wav"))) << name.toStdString();
}

} // namespace
