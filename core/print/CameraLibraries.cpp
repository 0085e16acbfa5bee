/*
 * Wraps three camera libraries that are found and bound at run time, so the program starts without
 * them. Each wrapper's load() opens its library from the one shared folder and resolves the C
 * calls into function pointers; the methods then forward to these and convert texts, records and
 * pixels to Qt types. The dyp and VideoInput wrappers answer with an empty value or do nothing
 * until loaded, and VideoInput also needs create() before its devices can be used. ScanControl
 * loads itself on the first operation and keeps the reason of a failure.
 */
#include "CameraLibraries.h"

#include "DataModule.h"
#include "Gbk.h"
#include "IniFile.h"
#include "ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace TCapture {

namespace {
// Empty means no override, so the folder is worked out afresh on each call.
QString g_folder;

QString libraryPath(const char *name) { return QDir(CameraLibraryFolder()).filePath(QLatin1String(name)); }

// Fn is deduced from the pointer passed in, and the cast checks nothing: the pointer's declared
// signature must match the library's export exactly, or the call corrupts its arguments.
template <typename Fn>
bool resolve(QLibrary &library, const char *name, Fn &fn)
{
    fn = reinterpret_cast<Fn>(library.resolve(name));
    return fn != nullptr;
}
} // namespace

QString CameraLibraryFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    const QString program = BLL_2::ProgramFolder();
    // Without a data module or its settings the simulators are not considered and the program
    // folder is used.
    if (FormDM && FormDM->DefaultIni
        && FormDM->DefaultIni->ReadBool(QStringLiteral("Public"), QStringLiteral("CameraSimulator"), false)) {
        // The simulators come with the program; a copy in the program folder wins.
        const QString own = QDir(program).filePath(QStringLiteral("CameraSimulators"));
        if (QFileInfo::exists(own))
            return own;
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CameraSimulators"));
    }
    return program;
}

void SetCameraLibraryFolder(const QString &folder) { g_folder = folder; }

// ---- dyp -----------------------------------------------------------------------------------------

struct DypLibrary::Calls {
    // The pointers are null until load() fills them, so a call through them has to be guarded by
    // m_loaded.
    int (*listDevices)() = nullptr;
    const char *(*getDeviceName)(int) = nullptr;
    int (*openDevice)(int, DypFormat *) = nullptr;
    void (*closeDevice)(int) = nullptr;
    int (*getSupportedFormats)(int, DypFormat *) = nullptr;
    int (*getWidth)(int) = nullptr;
    int (*getHeight)(int) = nullptr;
    int (*getSize)(int) = nullptr;
    int (*getPreviewImage)(int, unsigned char *, int) = nullptr;
    int (*saveImage)(int, const char *, int) = nullptr;
};

// Calls is incomplete in the header, so the constructor and destructor, which create and delete
// it, are defined here where its body is known.
DypLibrary::DypLibrary() : m_calls(std::make_unique<Calls>()) {}
DypLibrary::~DypLibrary() { unload(); }

bool DypLibrary::load()
{
    if (m_loaded)
        return true;
    m_library.setFileName(libraryPath("dyp"));
    if (!m_library.load())
        return false;
    Calls &c = *m_calls;
    // The chain stops at the first missing call. Pointers resolved before it stay set, but
    // m_loaded remains false, so no method uses them and a later load() starts over.
    m_loaded = resolve(m_library, "dypListDevices", c.listDevices) && resolve(m_library, "dypGetDeviceName", c.getDeviceName)
               && resolve(m_library, "dypOpenDevice", c.openDevice) && resolve(m_library, "dypCloseDevice", c.closeDevice)
               && resolve(m_library, "dypGetSupportedFormats", c.getSupportedFormats)
               && resolve(m_library, "dypGetWidth", c.getWidth) && resolve(m_library, "dypGetHeight", c.getHeight)
               && resolve(m_library, "dypGetSize", c.getSize) && resolve(m_library, "dypGetPreviewImage", c.getPreviewImage)
               && resolve(m_library, "dypSaveImage", c.saveImage);
    if (!m_loaded)
        m_library.unload();
    return m_loaded;
}

void DypLibrary::unload()
{
    if (!m_loaded)
        return;
    // Only the pointers are dropped; m_library itself is left loaded, and a later load() resolves
    // the calls again.
    m_loaded = false;
    *m_calls = Calls();
}

int DypLibrary::listDevices() { return m_loaded ? m_calls->listDevices() : 0; }

QString DypLibrary::deviceName(int index)
{
    const char *name = m_loaded ? m_calls->getDeviceName(index) : nullptr;
    return name ? Gbk::decode(QByteArray(name)) : QString();
}

bool DypLibrary::openDevice(int index, const DypFormat *format)
{
    if (!m_loaded)
        return false;
    // The library takes a non-const pointer, so it gets a copy and the caller's record cannot be
    // changed.
    DypFormat copy{};
    if (format)
        copy = *format;
    // Only an answer of 1 counts as opened; other non-zero values are failures too.
    return m_calls->openDevice(index, format ? &copy : nullptr) == 1;
}

void DypLibrary::closeDevice(int index)
{
    if (m_loaded)
        m_calls->closeDevice(index);
}

QList<DypFormat> DypLibrary::supportedFormats(int index)
{
    QList<DypFormat> formats;
    if (!m_loaded)
        return formats;
    // Two passes: a null buffer asks for the number of formats, then the second call fills records
    // of that size.
    const int count = m_calls->getSupportedFormats(index, nullptr);
    if (count <= 0)
        return formats;
    std::vector<DypFormat> records(static_cast<std::size_t>(count));
    const int filled = m_calls->getSupportedFormats(index, records.data());
    // The smaller number wins. With 3 announced and 5 reported only 3 records exist to read; with
    // 2 reported the third was not filled. A negative answer gives an empty list.
    for (int i = 0; i < std::min(count, filled); ++i)
        formats << records[std::size_t(i)];
    return formats;
}

QImage DypLibrary::previewImage(int index)
{
    if (!m_loaded)
        return {};
    const int width = m_calls->getWidth(index), height = m_calls->getHeight(index);
    // At 640 by 480 the frame needs 640 * 3 * 480 = 921600 bytes; a smaller size would let the
    // copy below read past the buffer.
    const int size = m_calls->getSize(index);
    // The frame must hold every row it promises; a smaller one is no frame.
    if (width <= 0 || height <= 0 || size < width * 3 * height)
        return {};
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
    m_calls->getPreviewImage(index, buffer.data(), 1);
    QImage image(width, height, QImage::Format_RGB888);
    // Source rows are packed without padding, while QImage aligns its lines to 4 bytes: a width of
    // 5 takes 15 bytes here and 16 there. Hence the copy row by row through scanLine().
    const int stride = width * 3;
    for (int y = 0; y < height; ++y) {
        const unsigned char *source = buffer.data() + std::size_t(height - 1 - y) * std::size_t(stride);
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) { // blue, green, red as in a bitmap
            line[x * 3] = source[x * 3 + 2];
            line[x * 3 + 1] = source[x * 3 + 1];
            line[x * 3 + 2] = source[x * 3];
        }
    }
    return image;
}

void DypLibrary::saveImage(int index, const QString &path)
{
    if (m_loaded)
        m_calls->saveImage(index, QFile::encodeName(path).constData(), 0);
}

QString DypLibrary::formatText(const DypFormat &format)
{
    // A name that fills all 16 characters has no terminating zero, so the length is bounded by the
    // field. "MJPG" with 1920 and 1080 gives "MJPG @ 1920 * 1080".
    const QByteArray name(format.name, int(qstrnlen(format.name, sizeof format.name)));
    return QString::fromLatin1(name) + QStringLiteral(" @ ") + QString::number(format.width) + QStringLiteral(" * ")
           + QString::number(format.height);
}

// ---- ScanCtrl ------------------------------------------------------------------------------------

ScanControl::ScanControl() = default;
ScanControl::~ScanControl() = default;

bool ScanControl::load()
{
    // The resolved pointer doubles as the loaded mark; a failed resolve leaves it null, so the
    // next call tries again.
    if (m_invoke)
        return true;
    m_library.setFileName(libraryPath("ScanCtrl"));
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    if (!resolve(m_library, "ScanCtrlInvoke", m_invoke)) {
        // The reason is taken before unload(), since errorString() tells of the library's last
        // operation.
        m_error = m_library.errorString();
        m_library.unload();
        return false;
    }
    return true;
}

// Runs one operation, loading the control first if need be. The outputs are written only on
// success and either may be null; on failure they keep their old values.
bool ScanControl::invoke(int dispatchId, int argument, const QString &text, int *result, QString *textResult)
{
    if (!m_invoke && !load())
        return false;
    constexpr int kTextSize = 256;
    char16_t answer[kTextSize] = {};
    int value = 0;
    const std::u16string argumentText = text.toStdU16String();
    const int rc = m_invoke(dispatchId, argument, argumentText.c_str(), &value, answer, kTextSize);
    // The last unit is forced to zero, so an answer filling all 256 units still ends inside the
    // buffer.
    answer[kTextSize - 1] = u'\0';
    // A non-zero code means failure, and the answer buffer then holds the reason instead of a
    // result.
    if (rc != 0) {
        m_error = QString::fromStdU16String(answer);
        return false;
    }
    if (result)
        *result = value;
    if (textResult)
        *textResult = QString::fromStdU16String(answer);
    return true;
}

// For operations that answer yes or no: the call has to succeed and its answer has to be non-zero.
bool ScanControl::invokeTrue(int dispatchId, int argument)
{
    int answer = 0;
    return invoke(dispatchId, argument, {}, &answer) && answer != 0;
}

bool ScanControl::deviceName(int device, QString &name) { return invoke(41, device, {}, nullptr, &name); }

bool ScanControl::saveImage(const QString &path)
{
    int answer = 0;
    return invoke(9, 0, path, &answer) && answer != 0;
}

// ---- VideoInput ----------------------------------------------------------------------------------

struct VideoInputLibrary::Calls {
    void *(*create)() = nullptr;
    void (*setPreviewWindow)(void *, std::uintptr_t) = nullptr;
    int (*getDeviceCount)(void *) = nullptr;
    void (*getDeviceName)(void *, int, char16_t *, int) = nullptr;
    void (*openDevice)(void *, int) = nullptr;
    void (*startPlayDevice)(void *, int) = nullptr;
    void (*grabToFile)(void *, const char16_t *) = nullptr;
    void (*release)(void *) = nullptr;
};

VideoInputLibrary::VideoInputLibrary() : m_calls(std::make_unique<Calls>()) {}
VideoInputLibrary::~VideoInputLibrary() { unload(); }

bool VideoInputLibrary::load()
{
    if (m_loaded)
        return true;
    m_library.setFileName(libraryPath("VideoInput"));
    if (!m_library.load())
        return false;
    Calls &c = *m_calls;
    m_loaded = resolve(m_library, "CreateVideoInput", c.create) && resolve(m_library, "SetPreviewWindow", c.setPreviewWindow)
               && resolve(m_library, "GetDeviceCount", c.getDeviceCount) && resolve(m_library, "GetDeviceName", c.getDeviceName)
               && resolve(m_library, "OpenDevice", c.openDevice) && resolve(m_library, "StartPlayDevice", c.startPlayDevice)
               && resolve(m_library, "GrabToFile", c.grabToFile) && resolve(m_library, "ReleaseVideoInput", c.release);
    if (!m_loaded)
        m_library.unload();
    return m_loaded;
}

void VideoInputLibrary::unload()
{
    if (!m_loaded)
        return;
    // The input has to be released while the pointers are still set, as the release call is one of
    // those cleared below.
    if (m_handle)
        m_calls->release(m_handle);
    m_handle = nullptr;
    m_loaded = false;
    *m_calls = Calls();
}

void VideoInputLibrary::create()
{
    // At most one input exists at a time: a second create() keeps the first handle, which would
    // otherwise be lost unreleased.
    if (m_loaded && !m_handle)
        m_handle = m_calls->create();
}

void VideoInputLibrary::setPreviewWindow(std::uintptr_t window)
{
    if (m_handle)
        m_calls->setPreviewWindow(m_handle, window);
}

// A handle exists only while the library is loaded, so testing the handle covers both conditions
// here and in the methods below.
int VideoInputLibrary::deviceCount() { return m_handle ? m_calls->getDeviceCount(m_handle) : 0; }

QString VideoInputLibrary::deviceName(int device)
{
    if (!m_handle)
        return {};
    char16_t buffer[256] = {};
    // The library is told 255 units of the 256, which keeps the last one for the terminator.
    m_calls->getDeviceName(m_handle, device, buffer, 255);
    buffer[255] = u'\0';
    return QString::fromStdU16String(buffer);
}

void VideoInputLibrary::openDevice(int device)
{
    if (m_handle)
        m_calls->openDevice(m_handle, device);
}

void VideoInputLibrary::startPlayDevice(int device)
{
    if (m_handle)
        m_calls->startPlayDevice(m_handle, device);
}

void VideoInputLibrary::grabToFile(const QString &path)
{
    // The temporary UTF-16 text lives until the call returns; the pointer is not valid after that.
    if (m_handle)
        m_calls->grabToFile(m_handle, path.toStdU16String().c_str());
}

} // namespace TCapture
