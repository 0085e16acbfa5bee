#pragma once
// A fingerprint reader library for the tests: every call answers as set, and the calls are
// recorded.

#include "FingerprintReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>

class FakeFingerprintReader : public FingerprintReaderLibrary {
public:
    bool loadable = true;
    /// The (type, port) at which the reader answers; {-1, -1}: nowhere.
    int readerType = 2, readerPort = 0;
    int vfyResult = 0, genCharResult = 0, upCharResult = 0, upImageResult = 0, bmpResult = 0;
    /// The attempt at which ZAZGetImage first succeeds (1 = the first); 0: never.
    int imageAfter = 1;
    QByteArray tpl = defaultTemplate();
    int score = 80;

    // What was called.
    QStringList opens;
    int imageCalls = 0;
    int closes = 0;
    void *closedHandle = nullptr;
    QByteArray password;
    int vfyAddress = 0;
    QString bmpFile;
    QString matchedWith; ///< "Match2Fp" or "CharMatch"
    QByteArray matchedCaptured, matchedStored;

    static QByteArray defaultTemplate()
    {
        QByteArray t(256, '\0');
        for (int i = 0; i < 256; ++i)
            t[i] = char((i * 7 + 1) & 0xFF);
        return t;
    }

    bool load() override
    {
        m_loaded = loadable;
        return loadable;
    }
    bool isLoaded() const override { return m_loaded; }
    int ZAZOpenDeviceEx(void **handle, int type, int port, int baud, int package, int number) override
    {
        opens << QStringLiteral("%1/%2/%3/%4/%5").arg(type).arg(port).arg(baud).arg(package).arg(number);
        if (type != readerType || port != readerPort)
            return -1;
        *handle = &m_device;
        return 0;
    }
    int ZAZCloseDeviceEx(void *handle) override
    {
        ++closes;
        closedHandle = handle;
        return 0;
    }
    int ZAZVfyPwd(void *, int address, unsigned char *pwd) override
    {
        vfyAddress = address;
        password = QByteArray(reinterpret_cast<const char *>(pwd), 4);
        return vfyResult;
    }
    int ZAZGetImage(void *, int) override
    {
        ++imageCalls;
        return imageAfter > 0 && imageCalls >= imageAfter ? 0 : 2;
    }
    int ZAZUpImage(void *, int, unsigned char *image, int *length) override
    {
        std::memset(image, 0x55, 100);
        *length = 100;
        return upImageResult;
    }
    int ZAZImgData2BMP(unsigned char *, const char *file) override
    {
        bmpFile = QString::fromLocal8Bit(file);
        return bmpResult;
    }
    int ZAZGenChar(void *, int, int buffer) override { return buffer == 2 ? genCharResult : -1; }
    int ZAZUpChar(void *, int, int buffer, unsigned char *out, int *length) override
    {
        if (buffer != 2)
            return -1;
        std::memcpy(out, tpl.constData(), size_t(tpl.size()));
        *length = int(tpl.size());
        return upCharResult;
    }
    int Match2Fp(unsigned char *a, unsigned char *b) override { return match("Match2Fp", a, b); }
    int CharMatch(unsigned char *a, unsigned char *b) override { return match("CharMatch", a, b); }

private:
    int match(const char *name, unsigned char *a, unsigned char *b)
    {
        matchedWith = QLatin1String(name);
        matchedCaptured = QByteArray(reinterpret_cast<const char *>(a), 256);
        matchedStored = QByteArray(reinterpret_cast<const char *>(b), 256);
        return score;
    }

    bool m_loaded = false;
    int m_device = 0;
};
