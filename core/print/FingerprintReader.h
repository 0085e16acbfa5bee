#pragma once
// The fingerprint reader of the dialog kind ("设备(1)"): the vendor's three libraries in the
// folder "Fingerprint" below the program folder (ZAZAPIt for the reader, ARTH_DLL and eAlgDLL
// for matching), and the capture and verification run over them. A simulator of the three, built
// into "FingerprintSimulators" beside the program, stands in for a reader with
// Public/FingerprintSimulator=1 in Default.ini.
//
// A template is the reader's 256 bytes, kept as 512 upper-case hexadecimal digits in reader
// order.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

/// The calls of the vendor libraries, under the vendor's names. Every reader call returns 0 on
/// success; the two match calls return a score (above 50 is the same finger).
class FingerprintReaderLibrary {
public:
    virtual ~FingerprintReaderLibrary() = default;
    /// Loads the libraries unless they are loaded; false when any of them, or any call used,
    /// is missing. Loaded libraries stay loaded.
    virtual bool load() = 0;
    virtual bool isLoaded() const = 0;

    virtual int ZAZOpenDeviceEx(void **handle, int deviceType, int port, int baudIndex, int packageSize,
                                int deviceNumber) = 0;
    virtual int ZAZCloseDeviceEx(void *handle) = 0;
    virtual int ZAZVfyPwd(void *handle, int address, unsigned char *password) = 0;
    virtual int ZAZGetImage(void *handle, int address) = 0;
    virtual int ZAZUpImage(void *handle, int address, unsigned char *image, int *length) = 0;
    virtual int ZAZImgData2BMP(unsigned char *image, const char *fileName) = 0;
    virtual int ZAZGenChar(void *handle, int address, int bufferId) = 0;
    virtual int ZAZUpChar(void *handle, int address, int bufferId, unsigned char *tpl, int *length) = 0;
    virtual int Match2Fp(unsigned char *captured, unsigned char *stored) = 0;
    virtual int CharMatch(unsigned char *captured, unsigned char *stored) = 0;

    /// The vendor libraries of `folder` ("ZAZAPIt", "ARTH_DLL", "eAlgDLL" with the platform's
    /// library prefix and suffix), not loaded yet.
    static std::shared_ptr<FingerprintReaderLibrary> inFolder(const QString &folder);
    /// The libraries of the program folder's "Fingerprint", or of the simulators' folder with
    /// Public/FingerprintSimulator on; the setting is read at every call, and each folder has one
    /// set for the process.
    static std::shared_ptr<FingerprintReaderLibrary> programLibraries();
    /// Where the simulated reader is: the program folder's "FingerprintSimulators" when there is
    /// one (a copy there wins), else the one beside the running program.
    static QString simulatorFolder();
};

/// One capture on the reader, as the fingerprint dialog runs it: load the libraries, find and
/// open the reader, check its access password, wait for a finger, read the image (written to
/// `imageFile` as a bitmap) and the template. Every step reports its text; every failure and
/// the success ask for the dialog to close after 2 seconds.
class FingerprintCapture {
public:
    struct Events {
        /// A progress or failure text for the dialog's memo.
        std::function<void(const QString &)> progress;
        /// Close the dialog after this many milliseconds.
        std::function<void(int)> closeAfter;
        /// Runs between two image attempts (window messages); false stops the wait.
        std::function<bool()> idle;
        /// An unexpected error inside the capture, shown in a box with an OK button.
        std::function<void(const QString &)> error;
    };

    /// `accessPassword` is the reader's 4 bytes.
    FingerprintCapture(FingerprintReaderLibrary &library, QByteArray accessPassword, QString imageFile);
    ~FingerprintCapture();
    FingerprintCapture(const FingerprintCapture &) = delete;
    FingerprintCapture &operator=(const FingerprintCapture &) = delete;

    /// Runs the capture; the template text, empty when none was captured.
    QString run(const Events &events);
    /// The template of the last run; empty when it failed.
    QString capturedTemplate() const { return m_template; }
    /// Closes the reader when it was opened (the dialog's closing).
    void closeReader();

    /// Runs a capture and compares it with the stored template: Match2Fp when the first byte of
    /// the captured one is 3, CharMatch otherwise. True when the score is above 50. False when
    /// nothing was captured or a template is not hexadecimal text.
    bool verify(const QString &storedTemplate, const Events &events);

    /// The template's text: two upper-case hexadecimal digits per byte.
    static QString templateText(const QByteArray &bytes);
    /// The pair's bytes for matching: two digits per byte, at most 256 bytes each, as far as both
    /// texts go; the rest of each 256-byte buffer is 0. False when a digit pair is not
    /// hexadecimal.
    static bool templateBytes(const QString &captured, const QString &stored, QByteArray &capturedBytes,
                              QByteArray &storedBytes);

    /// The reader calls' address of "all devices".
    static constexpr int kDeviceAddress = -1;
    static constexpr int kCloseDelayMs = 2000;
    static constexpr int kImageAttempts = 300;

private:
    bool openReader();
    QString fail(const Events &events, const QString &text);

    FingerprintReaderLibrary &m_library;
    QByteArray m_password;
    QString m_imageFile;
    void *m_handle = nullptr;
    bool m_open = false;
    QString m_template;
};
