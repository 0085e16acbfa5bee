// The picture capture without windows: the camera kinds, storing a photo into a row or a file,
// the capture file, and the document cameras' libraries over their simulators.
#include "TestEnv.h"

#include "CameraLibraries.h"
#include "DataModule.h"
#include "IniFile.h"
#include "PictureCapture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLibrary>
#include <QTemporaryDir>

using namespace TCapture;

namespace {

// Width and height differ, so a size check of 40 by 30 would also notice swapped dimensions.
QImage redImage()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Counts the calls of the callback handed to StorePicture. The function captures this, so the Sent
// object must stay alive and in place as long as the callback can be called.
struct Sent {
    int count = 0;
    std::function<void()> fn() { return [this] { ++count; }; }
};

class PictureStoreTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        // The base set-up can skip the test, and a skip returns from the base method only. That is
        // why IsSkipped is asked before the rows are filled.
        vmtest::DbTest::SetUp();
        if (IsSkipped())
            return;
        rows.appendRow();
        rows.setValue("YPBM", "YP001");
        // The dialog hooks are shared by the whole process, so each test starts from empty ones.
        Dialogs() = {};
    }
    void TearDown() override
    {
        // The tests install lambdas that capture their own locals by reference. Those locals are
        // gone once the test body ends, so the hooks are cleared here before the next test could
        // call them.
        Dialogs() = {};
        vmtest::DbTest::TearDown();
    }
    MapRowSet rows;
    Sent sent;
};

} // namespace

TEST(PictureCapture, CameraKindsFollowTheSetting)
{
    const struct {
        const char *setting;
        CameraKind kind;
    } cases[] = {
        {"普通摄像头", CameraKind::Webcam},
        {"远程审方专用高拍仪(1)", CameraKind::DocumentCamera1},
        {"远程审方专用高拍仪(2)", CameraKind::DocumentCamera2},
        {"远程审方专用高拍仪(3)", CameraKind::DocumentCamera3},
        {"远程审方专用高拍仪(4)", CameraKind::None},
        {"", CameraKind::None},
    };
    // The way back from kind to text is checked for the known cameras only. CameraKind::None is
    // reached from several texts, here the one with (4) and the empty one, so it has no single
    // setting to return to.
    for (const auto &c : cases) {
        EXPECT_EQ(CameraKindOf(QString::fromUtf8(c.setting)), c.kind) << c.setting;
        if (c.kind != CameraKind::None) {
            EXPECT_EQ(CameraName(c.kind), QString::fromUtf8(c.setting));
        }
    }
}

TEST_P(PictureStoreTest, AMissingCameraSettingIsTheWebcam)
{
    // A missing key and an unknown value differ: without the key the webcam is used, while a text
    // that names no camera gives None and does not fall back to the webcam.
    env->dm().DefaultIni->DeleteKey("Public", "CaptureDevice");
    EXPECT_EQ(ConfiguredCamera(), CameraKind::Webcam);
    env->dm().DefaultIni->WriteString("Public", "CaptureDevice", "扫描仪");
    EXPECT_EQ(ConfiguredCamera(), CameraKind::None);
}

TEST_P(PictureStoreTest, ModeZeroFillsThePictureColumnAndSendsOnlyWithoutASuffix)
{
    const struct {
        const char *suffix;
        const char *column;
        int sends;
    } cases[] = {{"", "PIC", 1}, {"1", "PIC1", 0}, {"2", "PIC2", 0}};
    // The cases share one row, and each fills its own column: suffix 1 goes to PIC1 and leaves PIC
    // as the first case stored it.
    for (const auto &c : cases) {
        // A fresh counter per case, so the expected count is 1 or 0 and not a running total.
        Sent s;
        EXPECT_TRUE(StorePicture(redImage(), c.suffix, 0, {&rows, "YPBM", s.fn()}));
        const QByteArray jpeg = rows.value(c.column).toByteArray();
        // FF D8 are the bytes that start a JPEG stream. Decoding it in the next check shows that
        // the whole picture arrived.
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8")) << c.column << ": a JPEG";
        EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(40, 30));
        EXPECT_EQ(s.count, c.sends) << c.suffix;
    }
}

TEST_P(PictureStoreTest, NoPictureStoresNothing)
{
    // A null image is refused in both modes before anything is stored: the result is false, PIC
    // stays null and the callback is not called.
    EXPECT_FALSE(StorePicture(QImage(), "", 0, {&rows, "YPBM", sent.fn()}));
    EXPECT_FALSE(StorePicture(QImage(), "", 1, {&rows, "YPBM", sent.fn()}));
    EXPECT_TRUE(rows.value("PIC").isNull());
    EXPECT_EQ(sent.count, 0);
}

TEST_P(PictureStoreTest, ModeOneWritesTheFileAndKeepsItsNameAsTheAccountSetNeedsIt)
{
    QString folder, proposed;
    // Stands in for the save dialog. It notes the folder and the name it was offered and answers
    // with a different name, so the checks below can tell the proposal YP001 from the chosen
    // YP001-1.JPG.
    Dialogs().save = [&](const QString &f, const QString &p) {
        folder = f;
        proposed = p;
        return QDir(f).filePath("YP001-1.JPG");
    };
    EXPECT_TRUE(StorePicture(redImage(), "", 1, {&rows, "YPBM", sent.fn()}));
    EXPECT_EQ(folder, env->dm().programPath("Picture"));
    EXPECT_EQ(proposed, "YP001") << "the first column proposes the name";
    const QString file = QDir(folder).filePath("YP001-1.JPG");
    EXPECT_EQ(QImageReader(file).format(), "jpeg");
    const QString stored = rows.text("FileName");
    // On PostgreSQL the row keeps the bare file name, on the other database the absolute path.
    // PictureFilePath must lead from either form back to the same file, which the next check
    // verifies.
    EXPECT_EQ(stored, GetParam() == Db::Kind::PostgreSQL ? QString("YP001-1.JPG") : QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(QFileInfo(PictureFilePath(stored)).absoluteFilePath(), QFileInfo(file).absoluteFilePath())
        << "found again from what was kept";
    EXPECT_EQ(sent.count, 1);
}

TEST_P(PictureStoreTest, ModeOneStoresNothingOnCancelOrAnUnwritableFile)
{
    // An empty path from the dialog means the user cancelled. That ends quietly, so the one
    // message expected below belongs to the failed write that follows.
    Dialogs().save = [](const QString &, const QString &) { return QString(); };
    EXPECT_FALSE(StorePicture(redImage(), "", 1, {&rows, "YPBM", sent.fn()}));
    Dialogs().save = [](const QString &, const QString &) { return QStringLiteral("/nonexistent-folder/x.jpg"); };
    EXPECT_FALSE(StorePicture(redImage(), "", 1, {&rows, "YPBM", sent.fn()}));
    EXPECT_TRUE(rows.value("FileName").isNull());
    EXPECT_EQ(sent.count, 0);
    // One record after two refused calls: the cancel added none. The ASSERT also guards back(),
    // which must not be called on an empty list.
    ASSERT_EQ(env->prompter().records().size(), 1u);
    EXPECT_EQ(env->prompter().records().back().text, "保存照片失败：/nonexistent-folder/x.jpg");
}

TEST_P(PictureStoreTest, ANameAloneLiesInThePictureFolder)
{
    EXPECT_EQ(PictureFilePath("a.jpg"), QDir(env->dm().programPath("Picture")).filePath("a.jpg"));
    EXPECT_EQ(PictureFilePath("/data/pics/a.jpg"), "/data/pics/a.jpg");
    // A Windows path is returned unchanged even where the backslash is no separator. Taken for a
    // bare name, it would be joined to the picture folder.
    EXPECT_EQ(PictureFilePath("D:\\pics\\a.jpg"), "D:\\pics\\a.jpg");
}

TEST_P(PictureStoreTest, TheCaptureFileIsReadAndDeleted)
{
    EXPECT_TRUE(TakeCaptureFile().isNull()) << "no file, no photo";
    ASSERT_TRUE(redImage().save(CaptureFile(), "BMP"));
    EXPECT_EQ(CaptureFile(), env->dm().programPath("Capture.bmp"));
    // Reading the photo also removes the file, so a second call cannot deliver the same photo
    // again.
    EXPECT_EQ(TakeCaptureFile().size(), QSize(40, 30));
    EXPECT_FALSE(QFileInfo::exists(CaptureFile()));
}

VM_INSTANTIATE_DB_TEST(PictureStoreTest);

// ---- the libraries over the simulators -----------------------------------------------------------

namespace {

class CameraLibrariesTest : public testing::Test {
protected:
    // The library folder is a process-wide setting. It is pointed at the simulators here and reset
    // in TearDown, so that other tests do not load them.
    void SetUp() override { SetCameraLibraryFolder(VM_CAMERA_SIMULATORS); }
    void TearDown() override { SetCameraLibraryFolder({}); }

    // The simulator behind a library, for its log and its switches.
    static QString logOf(QLibrary &sim)
    {
        // A library without the log function gives an empty text instead of a call through a null
        // pointer.
        auto log = reinterpret_cast<const char *(*)()>(sim.resolve("vmsim_log"));
        return log ? QString::fromUtf8(log()) : QString();
    }
    // The simulator must be loaded before this call, because the resolved address is called
    // directly. Its log and switches live in the loaded library and outlast a single test, so the
    // tests that read the log reset it first.
    static void reset(QLibrary &sim) { reinterpret_cast<void (*)()>(sim.resolve("vmsim_reset"))(); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CameraLibrariesTest, DypListsOpensAndReadsFramesBottomUp)
{
    // QLibrary adds the platform's prefix and suffix to the plain name, so "dyp" finds libdyp.so.
    // Loading the same file as DypLibrary gives access to the same log.
    QLibrary sim(QDir(VM_CAMERA_SIMULATORS).filePath("dyp"));
    ASSERT_TRUE(sim.load());
    reset(sim);
    DypLibrary dyp;
    ASSERT_TRUE(dyp.load());
    EXPECT_EQ(dyp.listDevices(), 2);
    EXPECT_EQ(dyp.deviceName(1), "DYP-2000");
    EXPECT_TRUE(dyp.openDevice(0, nullptr));
    const QList<DypFormat> formats = dyp.supportedFormats(0);
    ASSERT_EQ(formats.size(), 6);
    EXPECT_EQ(DypLibrary::formatText(formats.at(4)), "YUY2 @ 1600 * 1200");
    // A format the device does not list is refused, while a null format above and a listed one
    // below both open the device.
    DypFormat unknown{"NONE", 1, 1};
    EXPECT_FALSE(dyp.openDevice(0, &unknown));
    EXPECT_TRUE(dyp.openDevice(0, &formats.at(4)));
    const QImage frame = dyp.previewImage(0);
    ASSERT_EQ(frame.size(), QSize(64, 48));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(200, 20, 20)) << "device 0 is red";
    EXPECT_EQ(frame.pixelColor(0, 47), QColor(255, 255, 255)) << "the first row of the buffer is the bottom line";
    const QString photo = dir.filePath("Capture.bmp");
    dyp.saveImage(0, photo);
    EXPECT_EQ(QImage(photo).pixelColor(5, 5), QColor(200, 20, 20));
    // The formats are fetched in two calls, first with null and then with an array to fill.
    EXPECT_TRUE(logOf(sim).contains("dypGetSupportedFormats(0,null)\ndypGetSupportedFormats(0,array)"));
}

TEST_F(CameraLibrariesTest, ALibraryLackingACallIsNotLoaded)
{
    SetCameraLibraryFolder(dir.path());
    DypLibrary missing;
    EXPECT_FALSE(missing.load());
    // Another vendor's library under the name "dyp" lacks its calls.
    ASSERT_TRUE(QFile::copy(QDir(VM_CAMERA_SIMULATORS).filePath("libVideoInput.so"), dir.filePath("libdyp.so")));
    DypLibrary wrong;
    EXPECT_FALSE(wrong.load());
    // After the failed load the object counts as not loaded, and listDevices answers 0 rather than
    // calling a function that was not found.
    EXPECT_FALSE(wrong.isLoaded());
    EXPECT_EQ(wrong.listDevices(), 0);
    ScanControl control;
    // The folder holds no library for the scan control either. Its calls then return false and
    // leave a text in error().
    int count = -1;
    EXPECT_FALSE(control.deviceCount(count));
    EXPECT_FALSE(control.error().isEmpty());
}

TEST_F(CameraLibrariesTest, TheScanControlAnswersByDispatchIdAndReportsItsFailures)
{
    QLibrary sim(QDir(VM_CAMERA_SIMULATORS).filePath("ScanCtrl"));
    ASSERT_TRUE(sim.load());
    reset(sim);
    ScanControl control;
    int value = 0;
    ASSERT_TRUE(control.deviceCount(value));
    EXPECT_EQ(value, 2);
    QString name;
    ASSERT_TRUE(control.deviceName(1, name));
    EXPECT_EQ(name, "SCAN-B");
    ASSERT_TRUE(control.resolutionWidth(1, value));
    EXPECT_EQ(value, 2048);
    EXPECT_TRUE(control.saveImage(dir.filePath("Capture.bmp")));
    EXPECT_FALSE(QImage(dir.filePath("Capture.bmp")).isNull());
    // Makes the simulator fail call 40, the one behind deviceCount. The same request that
    // succeeded above must now return false, with the failure text in error().
    reinterpret_cast<void (*)(const char *)>(sim.resolve("vmsim_fail"))("ScanCtrlInvoke40");
    EXPECT_FALSE(control.deviceCount(value));
    EXPECT_EQ(control.error(), "设备未连接");
    // The log shows the calls in the order made: 40 for the device count, 41 for the name, 6 for
    // the width. Only the start is compared, since saving the image and the failing call follow.
    EXPECT_TRUE(logOf(sim).startsWith("ScanCtrlInvoke(40,0)\nScanCtrlInvoke(41,1)\nScanCtrlInvoke(6,1)\n"));
}

TEST_F(CameraLibrariesTest, VideoInputNeedsItsHandle)
{
    QLibrary sim(QDir(VM_CAMERA_SIMULATORS).filePath("VideoInput"));
    ASSERT_TRUE(sim.load());
    reset(sim);
    VideoInputLibrary input;
    ASSERT_TRUE(input.load());
    EXPECT_EQ(input.deviceCount(), 0) << "nothing before the input is created";
    input.create();
    EXPECT_EQ(input.deviceCount(), 2);
    EXPECT_EQ(input.deviceName(1), "VI-Top");
    // The device is opened and started before a frame is grabbed from it. Green is the picture of
    // device 1.
    input.openDevice(1);
    input.startPlayDevice(1);
    input.grabToFile(dir.filePath("Capture.bmp"));
    EXPECT_EQ(QImage(dir.filePath("Capture.bmp")).pixelColor(5, 5), QColor(20, 200, 20));
    // Unloading must release the input as its last call. The log can still be read afterwards
    // because sim holds its own reference to the library.
    input.unload();
    EXPECT_TRUE(logOf(sim).endsWith("ReleaseVideoInput()\n"));
}
