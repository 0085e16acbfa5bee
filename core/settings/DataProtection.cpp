/*
 * Seals texts with libsodium's secretbox and opens them again, both under the key that userKey
 * reads from the key file or creates when none is usable. The stored form is the prefix followed
 * by Base64 of nonce, authentication tag and ciphertext in that order, and protect and unprotect
 * both depend on this layout. The key is not cached: a call that needs it reads the file again.
 */
#include "DataProtection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>
#include <unistd.h>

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

static QByteArray readKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = f.readAll();
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

static QByteArray userKey()
{
    // Has to come before the random and secretbox calls; it returns 1 when the library is already
    // initialised, so repeated calls pass.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    const QString path = keyFilePath();
    QByteArray key = readKey(path);
    if (!key.isEmpty())
        return key;
    // Two programs may start at once: the key is written whole to a file of its own and then
    // linked into place, so nobody reads half a key and the first one written wins.
    QDir().mkpath(QFileInfo(path).absolutePath());
    key = QByteArray(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    const QString temp = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    {
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("the key file cannot be written: " + path.toStdString());
        // Set before the key bytes are written; the link made below names the same file, so the
        // mode carries over.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (out.write(key) != key.size() || !out.flush())
            throw std::runtime_error("the key file cannot be written: " + path.toStdString());
    }
    // Unlike a rename, link fails when the name exists. A rename would replace a key that another
    // process has already used to seal values.
    const bool linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
    QFile::remove(temp);
    if (linked)
        return key;
    // A key file of the wrong length also ends here: it blocks the link, is rejected again and
    // leads to the exception, so it is not overwritten.
    key = readKey(path);
    if (key.isEmpty())
        throw std::runtime_error("the key file cannot be read: " + path.toStdString());
    return key;
}

bool isProtected(const QString &value) { return value.startsWith(kPrefix); }

QString protect(const QString &plain)
{
    if (plain.isEmpty())
        return plain;
    const QByteArray key = userKey();
    const QByteArray message = plain.toUtf8();
    // 24 bytes of nonce, 16 of tag, then the message: 10 bytes of UTF-8 make a box of 50 bytes, or
    // 68 Base64 characters after the prefix.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A new nonce each time, so sealing the same text twice gives different results; protected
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
    // Keeps the sizes computed below from going negative. A box of exactly 40 bytes passes and
    // holds an empty message.
    if (box.size() < headerSize) {
        if (ok)
            *ok = false;
        return {};
    }
    // Trouble with the key file throws here instead of clearing `ok`; only damaged text or a
    // different key is reported through `ok`.
    const QByteArray key = userKey();
    QByteArray plain(box.size() - headerSize, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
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
