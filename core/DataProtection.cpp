/*
 * Encrypts texts with libsodium's secretbox under a key kept in a file, and opens them again. A
 * sealed value is kPrefix followed by the base64 of nonce, authentication tag and ciphertext, and
 * both directions rely on that order. protect and unprotect get the key through userKey, which
 * creates one when it finds none and can throw std::runtime_error. A value without the prefix
 * passes through unprotect unchanged.
 */
#include "DataProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <stdexcept>

namespace DataProtection {

QString keyFilePath()
{
    const QByteArray overridden = qgetenv("VELMORA_KEY_FILE");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Velmora/protect.key");
}

static QByteArray userKey()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    const QString path = keyFilePath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = f.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        f.close();
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("the key file cannot be written: " + path.toStdString());
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    out.close();
    return key;
}

bool isProtected(const QString &value) { return value.startsWith(kPrefix); }

QString protect(const QString &plain)
{
    if (plain.isEmpty())
        return plain;
    const QByteArray key = userKey();
    const QByteArray message = plain.toUtf8();
    // 5 bytes of text give a box of 24 + 16 + 5 = 45 bytes, which is 60 characters of base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A fresh random nonce for each call makes equal texts seal to different values, so sealed
    // values cannot be compared for equality.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

QString unprotect(const QString &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (!isProtected(value))
        return value;
    const QByteArray box = QByteArray::fromBase64(value.mid(kPrefix.size()).toLatin1());
    const int headerSize = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A box under 40 bytes has no room for nonce and tag and would give plain a negative size
    // below; exactly 40 can open to an empty text.
    if (box.size() < headerSize) {
        if (ok)
            *ok = false;
        return {};
    }
    const QByteArray key = userKey();
    QByteArray plain(box.size() - headerSize, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The tag is checked first, so a changed value or a different key ends here with ok false
    // instead of garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, box.size() - crypto_secretbox_NONCEBYTES,
                                   nonce, reinterpret_cast<const unsigned char *>(key.constData()))
        != 0) {
        if (ok)
            *ok = false;
        return {};
    }
    return QString::fromUtf8(plain);
}

} // namespace DataProtection
