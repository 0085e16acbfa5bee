#include "CardPassword.h"

#include "MD5.h"
#include "Database.h"

#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

namespace CardPassword {

namespace {

bool isDigest(const QString &s) { return s.startsWith(QLatin1String("$argon2")); }

bool isMd5(const QString &s)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(s).hasMatch();
}

void initialise()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString Hash(const QString &password)
{
    if (password.isEmpty())
        return {};
    initialise();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a card password");
    return QString::fromLatin1(out);
}

bool Matches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (isDigest(stored)) {
        initialise();
        const QByteArray s = stored.toLatin1();
        const QByteArray t = typed.toUtf8();
        return crypto_pwhash_str_verify(s.constData(), t.constData(), quint64(t.size())) == 0;
    }
    if (isMd5(stored) && MD5::Md5Hex(typed).compare(stored, Qt::CaseInsensitive) == 0)
        return true;
    return stored == typed;
}

bool IsOlderForm(const QString &stored) { return !stored.isEmpty() && !isDigest(stored); }

bool VerifyCard(Db::Connection &db, const QString &card, const QString &typed)
{
    const Db::Row row = db.first(QStringLiteral("select MM from HY_CARD where CARD=?"), {card});
    if (row.count() == 0)
        return false;
    const QString stored = row.text(QStringLiteral("MM"));
    if (!Matches(stored, typed))
        return false;
    if (IsOlderForm(stored))
        db.exec(QStringLiteral("update HY_CARD set MM=? where CARD=? and MM=?"), {Hash(typed), card, stored});
    return true;
}

} // namespace CardPassword
