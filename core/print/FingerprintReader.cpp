/*
 * Drives the fingerprint reader through vendor libraries loaded at run time, and turns a finger
 * into template text or into a yes or no against a stored template. programLibraries picks the
 * folder and hands out its shared set; a FingerprintCapture borrows that set, and its run() loads
 * it, opens the reader and goes from password to image to template, reporting through the Events
 * callbacks. verify() is a run followed by a match call. The reader stays open between runs until
 * closeReader or the destructor, so the library object must outlive the capture.
 */
#include "FingerprintReader.h"

#include "DataModule.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <QThread>

#include <exception>
#include <memory>

namespace {

// The vendor's C calls.
using OpenDeviceEx = int (*)(void **, int, int, int, int, int);
using CloseDeviceEx = int (*)(void *);
using VfyPwd = int (*)(void *, int, unsigned char *);
using GetImage = int (*)(void *, int);
using UpImage = int (*)(void *, int, unsigned char *, int *);
using ImgData2BMP = int (*)(unsigned char *, const char *);
using GenChar = int (*)(void *, int, int);
using UpChar = int (*)(void *, int, int, unsigned char *, int *);
using MatchCall = int (*)(unsigned char *, unsigned char *);

// The wrappers call their function pointers unchecked, so load() must have returned true before
// any of them is used.
class VendorLibraries : public FingerprintReaderLibrary {
public:
    explicit VendorLibraries(const QString &folder) : m_folder(folder) {}

    bool load() override
    {
        // Two threads asking at once must not replace the QLibrary objects and pointers under each
        // other.
        const QMutexLocker lock(&m_mutex);
        if (m_loaded)
            return true;
        // A QLibrary keeps a failed load; fresh ones find libraries installed since.
        auto library = [this](const char *name) {
            return std::make_unique<QLibrary>(QDir(m_folder).filePath(QLatin1String(name)));
        };
        m_reader = library("ZAZAPIt");
        m_arth = library("ARTH_DLL");
        m_ealg = library("eAlgDLL");
        // A failure leaves m_loaded false, so the next call starts over with new objects instead
        // of giving up for good.
        if (!m_reader->load() || !m_arth->load() || !m_ealg->load())
            return false;
        m_open = reinterpret_cast<OpenDeviceEx>(m_reader->resolve("ZAZOpenDeviceEx"));
        m_close = reinterpret_cast<CloseDeviceEx>(m_reader->resolve("ZAZCloseDeviceEx"));
        m_vfyPwd = reinterpret_cast<VfyPwd>(m_reader->resolve("ZAZVfyPwd"));
        m_getImage = reinterpret_cast<GetImage>(m_reader->resolve("ZAZGetImage"));
        m_upImage = reinterpret_cast<UpImage>(m_reader->resolve("ZAZUpImage"));
        m_toBmp = reinterpret_cast<ImgData2BMP>(m_reader->resolve("ZAZImgData2BMP"));
        m_genChar = reinterpret_cast<GenChar>(m_reader->resolve("ZAZGenChar"));
        m_upChar = reinterpret_cast<UpChar>(m_reader->resolve("ZAZUpChar"));
        m_match2Fp = reinterpret_cast<MatchCall>(m_arth->resolve("Match2Fp"));
        m_charMatch = reinterpret_cast<MatchCall>(m_ealg->resolve("CharMatch"));
        // One missing call makes the whole set unusable, which is what lets the wrappers do
        // without null checks.
        m_loaded = m_open && m_close && m_vfyPwd && m_getImage && m_upImage && m_toBmp && m_genChar && m_upChar
                   && m_match2Fp && m_charMatch;
        return m_loaded;
    }
    bool isLoaded() const override { return m_loaded; }

    int ZAZOpenDeviceEx(void **h, int type, int port, int baud, int package, int number) override
    {
        return m_open(h, type, port, baud, package, number);
    }
    int ZAZCloseDeviceEx(void *h) override { return m_close(h); }
    int ZAZVfyPwd(void *h, int address, unsigned char *password) override { return m_vfyPwd(h, address, password); }
    int ZAZGetImage(void *h, int address) override { return m_getImage(h, address); }
    int ZAZUpImage(void *h, int address, unsigned char *image, int *length) override
    {
        return m_upImage(h, address, image, length);
    }
    int ZAZImgData2BMP(unsigned char *image, const char *file) override { return m_toBmp(image, file); }
    int ZAZGenChar(void *h, int address, int buffer) override { return m_genChar(h, address, buffer); }
    int ZAZUpChar(void *h, int address, int buffer, unsigned char *tpl, int *length) override
    {
        return m_upChar(h, address, buffer, tpl, length);
    }
    int Match2Fp(unsigned char *a, unsigned char *b) override { return m_match2Fp(a, b); }
    int CharMatch(unsigned char *a, unsigned char *b) override { return m_charMatch(a, b); }

private:
    QString m_folder;
    QMutex m_mutex;
    std::unique_ptr<QLibrary> m_reader, m_arth, m_ealg;
    bool m_loaded = false;
    OpenDeviceEx m_open = nullptr;
    CloseDeviceEx m_close = nullptr;
    VfyPwd m_vfyPwd = nullptr;
    GetImage m_getImage = nullptr;
    UpImage m_upImage = nullptr;
    ImgData2BMP m_toBmp = nullptr;
    GenChar m_genChar = nullptr;
    UpChar m_upChar = nullptr;
    MatchCall m_match2Fp = nullptr;
    MatchCall m_charMatch = nullptr;
};

constexpr int kTemplateBytes = 256;
// Room for the largest image of the vendor's readers (256 x 360 pixels, one byte each).
constexpr int kImageBytes = 256 * 512;
// ZAZGenChar fills this buffer inside the reader and ZAZUpChar fetches it, so both must be given
// the same number.
constexpr int kCharacterBuffer = 2;

} // namespace

std::shared_ptr<FingerprintReaderLibrary> FingerprintReaderLibrary::inFolder(const QString &folder)
{
    return std::make_shared<VendorLibraries>(folder);
}

QString FingerprintReaderLibrary::simulatorFolder()
{
    const QString own = FormDM->programPath(QStringLiteral("FingerprintSimulators"));
    if (QFileInfo::exists(own))
        return own;
    // Not checked for existence; if this folder is missing too, load() fails later.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("FingerprintSimulators"));
}

std::shared_ptr<FingerprintReaderLibrary> FingerprintReaderLibrary::programLibraries()
{
    const bool simulated =
        FormDM->DefaultIni && FormDM->DefaultIni->ReadBool(QStringLiteral("Public"), QStringLiteral("FingerprintSimulator"), false);
    const QString folder = simulated ? simulatorFolder() : FormDM->programPath(QStringLiteral("Fingerprint"));
    // Loaded libraries stay loaded: a folder keeps its set once it was asked for.
    static QMutex mutex;
    // The sets are shared and kept even when loading failed, because load() itself tries again.
    // The mutex guards only this table, and the reference into it is used only while the lock is
    // held.
    static QHash<QString, std::shared_ptr<FingerprintReaderLibrary>> sets;
    const QMutexLocker lock(&mutex);
    std::shared_ptr<FingerprintReaderLibrary> &set = sets[folder];
    if (!set)
        set = inFolder(folder);
    return set;
}

// ---- capture -----------------------------------------------------------------------------------

FingerprintCapture::FingerprintCapture(FingerprintReaderLibrary &library, QByteArray accessPassword, QString imageFile)
    : m_library(library), m_password(std::move(accessPassword)), m_imageFile(std::move(imageFile))
{
    // The library gets a bare pointer without a length, so the array is made exactly 4 bytes: "12"
    // is filled up with two zero bytes, "12345" is cut to "1234".
    m_password = m_password.leftJustified(4, '\0', true);
}

FingerprintCapture::~FingerprintCapture() { closeReader(); }

// The common end of a failed step: it shows the text, asks for closing and returns the empty
// string that run() passes on. progress and closeAfter are called untested here, so both must be
// set; only idle and error may be left empty.
QString FingerprintCapture::fail(const Events &events, const QString &text)
{
    events.progress(text);
    events.closeAfter(kCloseDelayMs);
    return {};
}

// Tries 18 combinations in a fixed order and keeps the first that opens: types 0 and 2 on port 0,
// then type 1 on ports 1 to 16. With no reader present all 18 are tried before it gives up.
bool FingerprintCapture::openReader()
{
    struct Attempt {
        int type, port, baud;
    };
    std::vector<Attempt> attempts = {{0, 0, 1}, {2, 0, 1}};
    for (int port = 1; port <= 16; ++port)
        attempts.push_back({1, port, 6});
    for (const Attempt &a : attempts) {
        void *handle = nullptr;
        // The handle is stored only on success, so a failed attempt leaves nothing to close.
        if (m_library.ZAZOpenDeviceEx(&handle, a.type, a.port, a.baud, 2, 0) == 0) {
            m_handle = handle;
            m_open = true;
            return true;
        }
    }
    return false;
}

// May be called repeatedly. m_open, not the handle's value, tells whether there is something to
// close, as the handle belongs to the library and has no meaning here.
void FingerprintCapture::closeReader()
{
    if (m_open && m_library.isLoaded())
        m_library.ZAZCloseDeviceEx(m_handle);
    m_open = false;
    m_handle = nullptr;
}

QString FingerprintCapture::run(const Events &events)
{
    // Cleared first, so that a run failing at any step cannot leave the previous finger's template
    // in capturedTemplate().
    m_template.clear();
    if (!m_library.load())
        return fail(events, QStringLiteral("打开接口失败!"));
    // A reader still open from an earlier run is used again; the failures below leave it open as
    // well.
    if (!m_open && !openReader())
        return fail(events, QStringLiteral("打开设备失败，请检查连接!"));
    events.progress(QStringLiteral("打开设备成功!"));
    try {
        if (m_library.ZAZVfyPwd(m_handle, kDeviceAddress, reinterpret_cast<unsigned char *>(m_password.data())) != 0)
            return fail(events, QStringLiteral("较验密码失败!"));
        events.progress(QStringLiteral("请将手指压在指纹仪上..."));
        bool image = false;
        // Each failed attempt sleeps 1 ms and then lets the caller handle its events, so the wait
        // lasts at least 300 ms plus the time of the library calls. When idle returns false the
        // loop stops and the run ends with the same text as a wait that ran out.
        for (int i = 0; i < kImageAttempts && !image; ++i) {
            image = m_library.ZAZGetImage(m_handle, kDeviceAddress) == 0;
            if (!image) {
                QThread::msleep(1);
                if (events.idle && !events.idle())
                    break;
            }
        }
        if (!image)
            return fail(events, QStringLiteral("生成指纹图出错!"));
        // The buffer's size is not passed to the library, so it must be large enough beforehand:
        // 131072 bytes, against 92160 for an image of 256 x 360.
        QByteArray imageData(kImageBytes, '\0');
        int imageLength = 0;
        if (m_library.ZAZUpImage(m_handle, kDeviceAddress, reinterpret_cast<unsigned char *>(imageData.data()),
                                 &imageLength)
            != 0)
            return fail(events, QStringLiteral("下指纹图出错!"));
        // Kept in a variable because the library receives a pointer into it, in the encoding the
        // system uses for file names.
        const QByteArray file = QFile::encodeName(m_imageFile);
        if (m_library.ZAZImgData2BMP(reinterpret_cast<unsigned char *>(imageData.data()), file.constData()) != 0)
            return fail(events, QStringLiteral("载入指纹图片失败!"));
        // The receiving buffer has twice the template's size, 512 bytes; only the first 256 are
        // kept, which makes 512 hexadecimal digits.
        QByteArray tpl(2 * kTemplateBytes, '\0');
        int tplLength = 0;
        if (m_library.ZAZGenChar(m_handle, kDeviceAddress, kCharacterBuffer) != 0
            || m_library.ZAZUpChar(m_handle, kDeviceAddress, kCharacterBuffer,
                                   reinterpret_cast<unsigned char *>(tpl.data()), &tplLength)
                   != 0)
            return fail(events, QStringLiteral("生成指纹特征码失败!"));
        m_template = templateText(tpl.left(kTemplateBytes));
    } catch (const std::exception &e) {
        m_template.clear();
        // An exception goes to the error callback instead of the progress text, and no closing is
        // requested.
        if (events.error)
            events.error(QString::fromLocal8Bit(e.what()));
        return {};
    }
    events.progress(QStringLiteral("采集指纹特征码完成!"));
    events.closeAfter(kCloseDelayMs);
    return m_template;
}

// The captured template goes first and the stored one second in both match calls, and the captured
// one alone decides which call is used.
bool FingerprintCapture::verify(const QString &storedTemplate, const Events &events)
{
    const QString captured = run(events);
    if (captured.isEmpty())
        return false;
    QByteArray a, b;
    if (!templateBytes(captured, storedTemplate, a, b))
        return false;
    auto *pa = reinterpret_cast<unsigned char *>(a.data());
    auto *pb = reinterpret_cast<unsigned char *>(b.data());
    // The first byte is 3 when the captured text begins with "03". A score of exactly 50 is not a
    // match.
    const int score = pa[0] == 3 ? m_library.Match2Fp(pa, pb) : m_library.CharMatch(pa, pb);
    return score > 50;
}

QString FingerprintCapture::templateText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool FingerprintCapture::templateBytes(const QString &captured, const QString &stored, QByteArray &capturedBytes,
                                       QByteArray &storedBytes)
{
    capturedBytes = QByteArray(kTemplateBytes, '\0');
    storedBytes = QByteArray(kTemplateBytes, '\0');
    // Digit pair i sits at positions 2i and 2i+1, so "0A" at the start gives byte 10. For full
    // texts of 512 digits the last round is i = 255, where 2 * 255 + 2 = 512 still fits; a single
    // digit left over at the end is not read.
    for (int i = 0; i < kTemplateBytes && 2 * i + 2 <= captured.size() && 2 * i + 2 <= stored.size(); ++i) {
        bool okA = false, okB = false;
        capturedBytes[i] = char(captured.mid(2 * i, 2).toUInt(&okA, 16));
        storedBytes[i] = char(stored.mid(2 * i, 2).toUInt(&okB, 16));
        if (!okA || !okB)
            return false;
    }
    return true;
}
