// The camera windows over the simulators of the document cameras' libraries, the webcam window
// without a camera (photos from files), and TakePicture choosing the window of the setting.
#include "TestEnv.h"

#include "DataModule.h"
#include "IniFile.h"
#include "forms/CaptureForm.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLibrary>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace TCapture;

namespace {

QStringList itemsOf(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Runs the real windows against simulator libraries and replaceable dialogs. The library folder
// and the dialogs are global to the process, so they are set before and reset after each test.
class TFormCaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCameraLibraryFolder(VM_CAMERA_SIMULATORS);
        Dialogs() = {};
    }
    void TearDown() override
    {
        // Also drops dialog functions that captured local variables of the finished test.
        SetCameraLibraryFolder({});
        Dialogs() = {};
    }

    // The simulator of a library, reset, for its log and switches.
    std::unique_ptr<QLibrary> simulator(const char *name)
    {
        // QLibrary objects for the same file share one loaded library, so the log and switches
        // reached through this handle are those of the window's own calls. Take the simulator
        // before opening a window, since the reset would otherwise wipe the calls made on opening.
        auto sim = std::make_unique<QLibrary>(QDir(VM_CAMERA_SIMULATORS).filePath(name));
        EXPECT_TRUE(sim->load());
        reinterpret_cast<void (*)()>(sim->resolve("vmsim_reset"))();
        return sim;
    }
    // One call per line, each ended by a newline, which is why the tests compare with endsWith and
    // contains.
    static QString logOf(QLibrary &sim) { return QString::fromUtf8(reinterpret_cast<const char *(*)()>(sim.resolve("vmsim_log"))()); }
    // Makes the named call fail from now on; the name may include a command number, as in
    // ScanCtrlInvoke40.
    static void fail(QLibrary &sim, const char *call) { reinterpret_cast<void (*)(const char *)>(sim.resolve("vmsim_fail"))(call); }
    static void devices(QLibrary &sim, int n) { reinterpret_cast<void (*)(int)>(sim.resolve("vmsim_devices"))(n); }

    // Shows the window without a modal loop, so the test goes on and can click its buttons
    // directly. Pending events are processed first, so that work waiting on the show is done
    // before the checks.
    template <typename Window>
    std::unique_ptr<Window> open()
    {
        // The callback holds the fixture's pointer; a window kept in a test body is destroyed
        // before the fixture, so the pointer stays valid.
        auto w = std::make_unique<Window>(nullptr, [this](const QImage &image) {
            ++stores;
            stored = image;
        });
        w->show();
        QApplication::processEvents();
        return w;
    }

    vmtest::TestEnv env{Db::Kind::SQLite};
    int stores = 0;
    QImage stored;
};

} // namespace

TEST_F(TFormCaptureTest, DocumentCameraOneOpensTheFifthFormatAndTakesThePhoto)
{
    auto sim = simulator("dyp");
    // Written before the window is opened, because the box takes its state from the setting at
    // that time.
    env.dm().DefaultIni->WriteBool("FormCapture2", "Capture_Stretch", true);
    auto w = open<TFormCapture2>();
    EXPECT_EQ(w->windowTitle(), "拍照");
    EXPECT_TRUE(w->cbStretch->isChecked()) << "the window's stretch setting";
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsVideo);
    EXPECT_EQ(itemsOf(w->cbSource), (QStringList{"DYP-1000", "DYP-2000"}));
    EXPECT_EQ(w->cbFormat->count(), 6);
    EXPECT_EQ(w->cbFormat->currentText(), "YUY2 @ 1600 * 1200");
    EXPECT_EQ(w->openDevice(), 0);
    // The device is opened without a format just to ask for its formats, first with null and then
    // with an array. It is then closed and opened again with the chosen 1600x1200, so the order of
    // these calls matters.
    EXPECT_TRUE(logOf(*sim).contains("dypOpenDevice(0,null)\ndypGetSupportedFormats(0,null)\ndypGetSupportedFormats(0,array)\n"
                                      "dypCloseDevice(0)\ndypOpenDevice(0,1600x1200)\n"));
    EXPECT_TRUE(w->tmPreview->isActive());
    EXPECT_EQ(w->tmPreview->interval(), 1000);

    w->btnCapture->click();
    // The checks that follow read the photo, so a missing one ends the test here.
    ASSERT_FALSE(w->photo().isNull());
    EXPECT_EQ(w->photo().size(), QSize(64, 48));
    EXPECT_FALSE(QFileInfo::exists(CaptureFile())) << "the bitmap is deleted once read";
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsPhoto);

    // Changing the source moves the open device to 1 but keeps the photo already taken, which is
    // what Save hands over below.
    w->cbSource->setCurrentIndex(1);
    EXPECT_EQ(w->openDevice(), 1);
    w->btnSave->click();
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(stored.size(), QSize(64, 48));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // Device 1 must be closed, not the device 0 the window started with.
    EXPECT_TRUE(logOf(*sim).endsWith("dypCloseDevice(1)\n")) << "closing closes the device";
    EXPECT_FALSE(w->tmPreview->isActive());
}

TEST_F(TFormCaptureTest, TheStretchBoxIsWrittenAtOnce)
{
    auto sim = simulator("dyp");
    auto w = open<TFormCapture2>();
    EXPECT_FALSE(w->cbStretch->isChecked());
    w->cbStretch->setChecked(true);
    // Read while the window is still open, so the value cannot come from a save on closing.
    EXPECT_TRUE(env.dm().DefaultIni->ReadBool("FormCapture2", "Capture_Stretch", false));
}

TEST_F(TFormCaptureTest, ACameraLibraryThatCannotBeLoadedDisablesTakingAndSaving)
{
    // An existing but empty folder makes loading fail for every library name.
    QTemporaryDir empty;
    SetCameraLibraryFolder(empty.path());
    // The functions return the base type so that one loop can treat windows of different classes
    // alike.
    const struct {
        std::function<std::unique_ptr<TFormCaptureBase>()> make;
        const char *message;
        const char *caption;
    } cases[] = {
        {[this] { return std::unique_ptr<TFormCaptureBase>(open<TFormCapture2>()); },
         "打开【远程审方专用高拍仪(1)】接口(dyp.dll)失败！", "提示"},
        {[this] { return std::unique_ptr<TFormCaptureBase>(open<TFormCapture4>()); },
         "打开【远程审方专用高拍仪(3)】接口(VideoInput.dll)失败！", "提示"},
    };
    for (const auto &c : cases) {
        // Clears the prompts of the previous window, so the count of 1 below belongs to this one.
        env.prompter().clear();
        auto w = c.make();
        ASSERT_EQ(env.prompter().records().size(), 1u) << c.message;
        EXPECT_EQ(env.prompter().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(env.prompter().lastRecord()->caption, QString::fromUtf8(c.caption));
        EXPECT_FALSE(w->btnCapture->isEnabled());
        EXPECT_FALSE(w->btnSave->isEnabled());
        // Leaving must still work with both other buttons disabled, and it stores nothing.
        w->btnExit->click();
        EXPECT_EQ(stores, 0);
    }
}

TEST_F(TFormCaptureTest, DocumentCameraTwoFillsItsChoicesAndStartsTheLivePicture)
{
    auto sim = simulator("ScanCtrl");
    auto w = open<TFormCapture3>();
    EXPECT_TRUE(env.prompter().empty());
    EXPECT_EQ(itemsOf(w->cbSource), (QStringList{"SCAN-A", "SCAN-B"}));
    EXPECT_EQ(itemsOf(w->cbResolution), (QStringList{"2592*1944", "2048*1536", "1600*1200"}));
    EXPECT_EQ(itemsOf(w->cbSize), (QStringList{"全部", "A3", "A4", "A5", "A6", "A7", "名片", "身份证", "自定义"}));
    // These are the last calls made on opening, in this order. The second argument of 11 is the
    // index in the size list: choosing A4, index 2, sends 11 with 2 below.
    EXPECT_TRUE(logOf(*sim).endsWith("ScanCtrlInvoke(10,0)\nScanCtrlInvoke(11,0)\nScanCtrlInvoke(3,0)\n"));
    w->cbSize->setCurrentIndex(2);
    EXPECT_TRUE(logOf(*sim).endsWith("ScanCtrlInvoke(11,2)\n"));
    w->cbSource->setCurrentIndex(1);
    // Looks anywhere in the log, since changing the device may be followed by further calls.
    EXPECT_TRUE(logOf(*sim).contains("ScanCtrlInvoke(42,1)\n"));
    w->btnCapture->click();
    ASSERT_FALSE(w->photo().isNull());
    // The picture's colour tells the devices apart, so this fails if the first device is still the
    // one in use.
    EXPECT_GT(w->photo().pixelColor(5, 5).green(), 150) << "the chosen device's picture";
    w->btnExit->click();
    EXPECT_TRUE(logOf(*sim).endsWith("ScanCtrlInvoke(4,0)\n")) << "closing stops the live picture";
}

TEST_F(TFormCaptureTest, DocumentCameraTwoWithoutDevicesOrFailingSaysSoAndDisablesTaking)
{
    auto sim = simulator("ScanCtrl");
    // Must come after simulator(), whose reset would undo it, and before the window asks for the
    // devices.
    devices(*sim, 0);
    {
        // The scope destroys the first window before the switches change for the second.
        auto w = open<TFormCapture3>();
        EXPECT_TRUE(env.prompter().empty()) << "no devices is no failure";
        EXPECT_FALSE(w->btnOpen->isEnabled());
        EXPECT_FALSE(w->btnCapture->isEnabled());
        EXPECT_FALSE(w->btnSave->isEnabled());
    }
    // With the devices back, the prompt below can only come from the failing call and not from an
    // empty list.
    devices(*sim, 2);
    fail(*sim, "ScanCtrlInvoke40");
    auto w = open<TFormCapture3>();
    ASSERT_EQ(env.prompter().records().size(), 1u);
    EXPECT_EQ(env.prompter().last(), "打开【远程审方专用高拍仪(2)】失败！原因：设备未连接");
    EXPECT_EQ(env.prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(env.prompter().lastRecord()->kind, PromptKind::Warn);
    EXPECT_FALSE(w->btnOpen->isEnabled());
    EXPECT_FALSE(w->btnCapture->isEnabled());
}

TEST_F(TFormCaptureTest, DocumentCameraThreeOpensTheStoredDeviceAndKeepsTheChoice)
{
    auto sim = simulator("VideoInput");
    const struct {
        // With two devices, a stored index of 1 is used as it is, while 5 is out of range and
        // falls back to 0.
        int stored, chosen;
    } cases[] = {{1, 1}, {5, 0}};
    for (const auto &c : cases) {
        env.dm().DefaultIni->WriteInteger("FormCapture4", "DeviceIndex", c.stored);
        auto w = open<TFormCapture4>();
        EXPECT_EQ(itemsOf(w->cbSource), (QStringList{"VI-Front", "VI-Top"}));
        EXPECT_EQ(w->cbSource->currentIndex(), c.chosen);
        // arg replaces both places of %1, so the opened and the started device must be the same.
        // The log runs on over both cases, hence the check of its end only.
        EXPECT_TRUE(logOf(*sim).endsWith(QString("OpenDevice(%1)\nStartPlayDevice(%1)\n").arg(c.chosen)));
        w->btnCapture->click();
        ASSERT_FALSE(w->photo().isNull());
        // In the first case index 1 is already current; in the second the choice moves from 0 to
        // 1. Either way 1 is stored on leaving, replacing the 5 of the second case.
        w->cbSource->setCurrentIndex(1);
        w->btnExit->click();
        EXPECT_TRUE(logOf(*sim).endsWith("ReleaseVideoInput()\n"));
        EXPECT_EQ(env.dm().DefaultIni->ReadInteger("FormCapture4", "DeviceIndex", -1), 1);
    }
}

TEST_F(TFormCaptureTest, TheWebcamWindowWithoutACameraTakesThePhotoFromAFile)
{
    auto w = open<TFormCapture1>();
    // The window itself decides whether it works from files; with a real camera the steps below
    // would not apply.
    if (!w->usesFiles())
        GTEST_SKIP() << "this computer has a camera";
    EXPECT_FALSE(w->btnFormat->isEnabled());
    EXPECT_FALSE(w->stNoCamera->isHidden()); // the window says why a file is asked for
    QTemporaryDir dir;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("p.png")));
    QString answer = dir.filePath("p.png");
    // Captures answer by reference, so each later change of the variable is what the next click
    // gets from the dialog.
    Dialogs().open = [&](const QString &, const QString &) { return answer; };
    w->btnCapture->click();
    EXPECT_EQ(w->photo().size(), QSize(30, 20));
    EXPECT_TRUE(env.prompter().empty());
    answer = dir.filePath("missing.png");
    w->btnCapture->click();
    EXPECT_EQ(env.prompter().last(), "拍照片失败");
    EXPECT_EQ(w->photo().size(), QSize(30, 20)) << "a failed frame keeps the previous photo";
    env.prompter().clear();
    // An empty file name is how the dialog reports cancelling; unlike a missing file it must raise
    // no message.
    answer.clear();
    w->btnCapture->click();
    EXPECT_TRUE(env.prompter().empty()) << "cancelling the file is no failure";
}

TEST_F(TFormCaptureTest, TakePictureRunsTheConfiguredCameraAndStoresIntoTheRow)
{
    auto sim = simulator("dyp");
    MapRowSet rows;
    rows.appendRow();
    rows.setValue("YPBM", "YP001");
    int sends = 0;
    // The row set that receives the picture, its key field, and a function called after a picture
    // is stored, counted here.
    const PictureTarget target{&rows, "YPBM", [&] { ++sends; }};

    QString shown;
    // TakePicture blocks in the modal window until it closes, so the clicks have to come from a
    // timer that fires inside that window's event loop.
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *w = qobject_cast<TFormCaptureBase *>(QApplication::activeModalWidget());
        // Ticks that find no capture window on top do nothing; the next one, 20 ms later, tries
        // again.
        if (!w)
            return;
        // Noted now because the window is gone when TakePicture returns.
        shown = w->objectName();
        if (w->btnCapture->isEnabled())
            w->btnCapture->click();
        w->btnSave->click();
    });
    timer.start();

    env.dm().DefaultIni->WriteString("Public", "CaptureDevice", "远程审方专用高拍仪(1)");
    // The second argument is appended to the field name: an empty one fills PIC, "1" fills PIC1.
    TakePicture(nullptr, "", 0, target);
    EXPECT_EQ(shown, "FormCapture2");
    EXPECT_FALSE(rows.value("PIC").toByteArray().isEmpty());
    EXPECT_EQ(sends, 1);

    // Emptied so that the name left by the first window cannot hide that no window opened.
    shown.clear();
    env.dm().DefaultIni->WriteString("Public", "CaptureDevice", "其它摄像头");
    TakePicture(nullptr, "1", 0, target);
    EXPECT_EQ(shown, "") << "no window for an unknown camera";
    EXPECT_TRUE(rows.value("PIC1").isNull());

    env.dm().DefaultIni->DeleteKey("Public", "CaptureDevice");
    Dialogs().open = [](const QString &, const QString &) { return QString(); }; // no camera: no file chosen
    TakePicture(nullptr, "1", 0, target);
    EXPECT_EQ(shown, "FormCapture1") << "the webcam without a setting";
    // Still the 1 of the first call: neither the unknown camera nor the cancelled file stored
    // anything.
    EXPECT_EQ(sends, 1);
}
