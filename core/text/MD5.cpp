#include "MD5.h"

#include "Gbk.h"

#include <QCryptographicHash>

namespace MD5 {

QString Md5Hex(const QString &text, QChar mode)
{
    // Digests stored by older installations were taken over the GBK bytes, never UTF-8.
    const QString hex = QString::fromLatin1(
        QCryptographicHash::hash(Gbk::encode(text), QCryptographicHash::Md5).toHex().toUpper());
    if (mode == QLatin1Char('Q'))
        return QLatin1Char('\'') + hex + QLatin1Char('\''); // hexadecimal digits hold no quote to double
    return hex;
}

} // namespace MD5
