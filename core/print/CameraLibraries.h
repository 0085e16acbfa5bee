#pragma once
// The libraries of the three document cameras (高拍仪), loaded at run time from the camera
// library folder and used through the vendors' calls: "dyp" (camera 1), the scanning control
// "ScanCtrl" (camera 2, its operations by dispatch id through one C call) and "VideoInput"
// (camera 3). A library lacking one of the calls counts as not loadable. Each comes with a
// simulator of ours (print/tests/simulators), built into "CameraSimulators" beside the program;
// Public/CameraSimulator=1 in Default.ini loads those instead. A library once loaded stays loaded
// for the process (as the card readers' do); closing a window only lets go of its calls.

#include <QImage>
#include <QLibrary>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace TCapture {

/// The folder the camera libraries are loaded from: the program folder, or the simulators'.
QString CameraLibraryFolder();
/// Tests point the layer at the simulators; an empty folder restores the rule above.
void SetCameraLibraryFolder(const QString &folder);

/// A format record of "dyp": 16 single-byte name characters, the width and the height.
struct DypFormat {
    char name[16];
    std::int32_t width;
    std::int32_t height;
};
static_assert(sizeof(DypFormat) == 24);

/// Document camera (1), "dyp".
class DypLibrary {
public:
    DypLibrary();
    ~DypLibrary();
    DypLibrary(const DypLibrary &) = delete;
    DypLibrary &operator=(const DypLibrary &) = delete;

    /// False when the library or one of its calls is missing.
    bool load();
    bool isLoaded() const { return m_loaded; }
    void unload();

    int listDevices();
    QString deviceName(int index);
    /// True when the device opened; `format` null opens it without one.
    bool openDevice(int index, const DypFormat *format);
    void closeDevice(int index);
    QList<DypFormat> supportedFormats(int index);
    /// One preview frame (24-bit pixels in rows from the bottom up); null when none came.
    QImage previewImage(int index);
    /// Writes the photo to `path` as a bitmap file.
    void saveImage(int index, const QString &path);

    /// The format's text in the choice: name + " @ " + width + " * " + height.
    static QString formatText(const DypFormat &format);

private:
    struct Calls;
    QLibrary m_library;
    std::unique_ptr<Calls> m_calls;
    bool m_loaded = false;
};

/// Document camera (2), the scanning control: one call runs an operation by dispatch id.
class ScanControl {
public:
    ScanControl();
    ~ScanControl();
    ScanControl(const ScanControl &) = delete;
    ScanControl &operator=(const ScanControl &) = delete;

    /// False with error() set when the control cannot be created.
    bool load();
    /// The reason of the last failure.
    QString error() const { return m_error; }

    /// Each returns false (error() set) when the control fails; `result` takes the answer.
    bool deviceCount(int &result) { return invoke(40, 0, {}, &result); }
    bool deviceName(int device, QString &name);
    bool selectDevice(int device) { return invokeTrue(42, device); }
    bool resolutionCount(int &result) { return invoke(5, 0, {}, &result); }
    bool resolutionWidth(int resolution, int &result) { return invoke(6, resolution, {}, &result); }
    bool resolutionHeight(int resolution, int &result) { return invoke(7, resolution, {}, &result); }
    bool selectResolution(int resolution) { return invokeTrue(10, resolution); }
    bool sizeClass(int &result) { return invoke(8, 0, {}, &result); }
    bool selectSize(int size) { return invokeTrue(11, size); }
    bool startLive() { return invoke(3, 0, {}, nullptr); }
    bool stopLive() { return invoke(4, 0, {}, nullptr); }
    bool saveImage(const QString &path);

private:
    bool invoke(int dispatchId, int argument, const QString &text, int *result, QString *textResult = nullptr);
    bool invokeTrue(int dispatchId, int argument);

    using Invoke = int (*)(int, int, const char16_t *, int *, char16_t *, int);
    QLibrary m_library;
    Invoke m_invoke = nullptr;
    QString m_error;
};

/// Document camera (3), "VideoInput".
class VideoInputLibrary {
public:
    VideoInputLibrary();
    ~VideoInputLibrary();
    VideoInputLibrary(const VideoInputLibrary &) = delete;
    VideoInputLibrary &operator=(const VideoInputLibrary &) = delete;

    bool load();
    bool isLoaded() const { return m_loaded; }
    /// Releases the input (when created) and lets go of the library's calls.
    void unload();

    void create();
    void setPreviewWindow(std::uintptr_t window);
    int deviceCount();
    QString deviceName(int device);
    void openDevice(int device);
    void startPlayDevice(int device);
    void grabToFile(const QString &path);

private:
    struct Calls;
    QLibrary m_library;
    std::unique_ptr<Calls> m_calls;
    void *m_handle = nullptr;
    bool m_loaded = false;
};

} // namespace TCapture
