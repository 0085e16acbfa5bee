#pragma once
// The MD5 digest of RFC 1321 as the system uses it: operator and administrator password digests,
// log-in passwords of hosted databases, the exchange database password.

#include <QChar>
#include <QString>

namespace MD5 {

/// The digest of the GBK bytes of `text` (no terminating zero) as 32 upper-case hexadecimal
/// digits. Mode 'Q' gives them as a quoted SQL literal; any other mode the digits alone.
QString Md5Hex(const QString &text, QChar mode = QLatin1Char('N'));

} // namespace MD5
