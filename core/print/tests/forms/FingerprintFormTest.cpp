// The fingerprint dialog as the process's fingerprint device ("设备(1)"): registering shows it and
// it closes itself after the capture; verifying runs it unseen; a missing library fails both.
#include "TestEnv.h"

#include "../FakeFingerprintReader.h"
#include "Fingerprint.h"
#include "FingerprintDevice.h"
#include "forms/FingerprintForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Each test gets a new environment and fake reader, and SetUp installs the dialog as the device
// before the test body runs. The tests then call BLL_2 as the program would and check what the
// watcher saw on screen and what the fake reader counted.
class TFormFingerprintTest : public testing::Test {
protected:
    void SetUp() override
    {
        env.dm().DefaultIni->WriteString("Public", "Fingerprint", "设备(1)");
        TFormFingerprint::InstallAsDevice(reader);
    }
    // Takes the device out again so that none stays installed for the next test.
    void TearDown() override { FingerprintDevice::install(nullptr); }

    // Watches the modal dialogs shown while `work` runs.
    void watch(const std::function<void()> &work)
    {
        // work() blocks while a modal dialog is open, so the dialog can only be seen from a timer
        // that its own event loop keeps firing. If no such dialog becomes the active modal window,
        // title and memo stay empty.
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<TFormFingerprint *>(QApplication::activeModalWidget())) {
                // Each tick overwrites the last, so after work() these hold the dialog's text as
                // last seen before it closed.
                title = d->windowTitle();
                memo = d->Memo1->toPlainText();
                if (closeEarly)
                    d->close();
            }
        });
        timer.start();
        work();
    }

    vmtest::TestEnv env{Db::Kind::SQLite};
    std::shared_ptr<FakeFingerprintReader> reader = std::make_shared<FakeFingerprintReader>();
    QString title, memo;
    bool closeEarly = false;
};

} // namespace

TEST_F(TFormFingerprintTest, RegisteringShowsTheStepsAndClosesAfterTwoSeconds)
{
    QString tpl;
    QElapsedTimer clock;
    clock.start();
    watch([&] { tpl = BLL_2::RegisterFingerprint(); });
    // Only a lower bound, 100 ms under the two seconds, so a slow machine cannot fail it.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(tpl, QString::fromLatin1(FakeFingerprintReader::defaultTemplate().toHex().toUpper()));
    EXPECT_EQ(title, "注册指纹信息");
    EXPECT_EQ(memo, "打开设备成功!\n\n请将手指压在指纹仪上...\n\n采集指纹特征码完成!\n");
    EXPECT_EQ(reader->password, QByteArray(4, '\0')) << "the installation's reader password";
    EXPECT_EQ(reader->bmpFile, env.dm().programPath("finger.bmp"));
    EXPECT_EQ(reader->closes, 1) << "closing the dialog closes the reader";
}

TEST_F(TFormFingerprintTest, ClosingTheDialogEarlyGivesNoTemplate)
{
    reader->imageAfter = 0; // no finger
    closeEarly = true;
    // Starts as "x" so that an empty result must come from the call.
    QString tpl = "x";
    watch([&] { tpl = BLL_2::RegisterFingerprint(); });
    EXPECT_EQ(tpl, "");
    EXPECT_EQ(reader->closes, 1);
    // Fewer attempts than the limit shows that closing ended the capture, not running out of
    // tries.
    EXPECT_LT(reader->imageCalls, FingerprintCapture::kImageAttempts);
}

TEST_F(TFormFingerprintTest, VerifyingRunsTheDialogUnseen)
{
    env.dm().InstallSettings.FingerprintReaderPassword = "0A0B0C0D";
    const QString stored = QString::fromLatin1(FakeFingerprintReader::defaultTemplate().toHex().toUpper());
    bool match = false;
    watch([&] { match = BLL_2::VerifyFingerprint(stored); });
    EXPECT_TRUE(match);
    EXPECT_EQ(title, "") << "no window is shown";
    // The setting is read as hex pairs: "0A0B0C0D" gives the four bytes 0A, 0B, 0C and 0D.
    EXPECT_EQ(reader->password, QByteArray("\x0A\x0B\x0C\x0D", 4));
    EXPECT_EQ(reader->closes, 1);

    reader->score = 50;
    EXPECT_FALSE(BLL_2::VerifyFingerprint(stored));
    // Built directly with mode "2", because the watcher cannot read the title of a dialog that is
    // never shown.
    TFormFingerprint verifier(nullptr, "2", reader);
    EXPECT_EQ(verifier.windowTitle(), "验证指纹信息");
}

TEST_F(TFormFingerprintTest, MissingLibrariesFailBothWays)
{
    reader->loadable = false;
    QString tpl = "x";
    watch([&] { tpl = BLL_2::RegisterFingerprint(); });
    EXPECT_EQ(tpl, "");
    EXPECT_EQ(memo, "打开接口失败!\n");
    EXPECT_FALSE(BLL_2::VerifyFingerprint(QString(512, QLatin1Char('0'))));
    EXPECT_TRUE(reader->opens.isEmpty());
}
