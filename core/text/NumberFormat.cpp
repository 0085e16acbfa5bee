/*
 * Formats numbers with fixed decimals and fits texts into fixed-width columns. FormatNumber
 * decides whether a zero is shown and leaves the digits to fixedText, which rounds on a string of
 * digits and not on the binary value. PadText measures in GBK bytes, so it works character by
 * character to avoid cutting one in half.
 */
#include "NumberFormat.h"

#include "Gbk.h"
#include "NumberEntry.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace DMForm {

namespace {

// Fixed-point text as the old formatter writes it: 18 significant digits of the value, then
// rounded half away from zero at the last decimal (printf would round an exact half to even).
QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::max(decimals, 0);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    // The buffer holds one digit, a point, 17 digits, "e" and the exponent, so the digits sit at 0
    // and 2 to 18 and the exponent starts at 20.
    QString digits = QString::fromLatin1(buffer, 1) + QString::fromLatin1(buffer + 2, 17);
    const int exponent = QString::fromLatin1(buffer + 20).toInt();
    // digits[i] has the place value 10^(exponent - i); keep those down to 10^-decimals.
    int keep = exponent + 1 + decimals;
    QString kept;
    // A negative count means the value lies wholly below the place that decides the rounding:
    // 0.001 at 1 decimal keeps nothing and becomes "0.0".
    if (keep < 0) {
        kept = QString();
    } else {
        kept = digits.left(keep);
        if (kept.size() < keep)
            kept += QString(keep - kept.size(), QLatin1Char('0'));
        // The first dropped digit decides. 0.125 at 2 decimals keeps "12", sees 5 and gives "13",
        // later "0.13". With nothing kept the carry still works: 0.05 at 1 decimal becomes "1",
        // then "0.1".
        if (keep < digits.size() && digits.at(keep) >= QLatin1Char('5')) {
            int i = int(kept.size()) - 1;
            for (; i >= 0; --i) {
                if (kept[i] == QLatin1Char('9')) {
                    kept[i] = QLatin1Char('0');
                } else {
                    kept[i] = QChar(kept[i].unicode() + 1);
                    break;
                }
            }
            // The carry ran through all kept digits, as when 9.99 at 1 decimal turns "99" into
            // "00" and needs a 1 in front for "10.0".
            if (i < 0) {
                kept.prepend(QLatin1Char('1'));
                ++keep;
            }
        }
    }
    // kept now holds the digits down to 10^-decimals; split off the decimals.
    if (kept.size() < decimals + 1)
        kept = QString(decimals + 1 - kept.size(), QLatin1Char('0')) + kept;
    QString whole = kept.left(kept.size() - decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString text = decimals > 0 ? whole + QLatin1Char('.') + kept.right(decimals) : whole;
    // A negative value that rounds to zero loses its sign: -0.001 at 2 decimals is "0.00".
    const bool zero = std::all_of(kept.cbegin(), kept.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

// The characters of a text, a surrogate pair kept whole.
QStringList characters(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        out << text.mid(i, n);
        i += n - 1;
    }
    return out;
}

} // namespace

QString FormatNumber(int width, int decimals, bool always, double value)
{
    Q_UNUSED(width);
    // Only an exact zero is left blank; 0.001 at 2 decimals still shows "0.00".
    if (value == 0 && !always)
        return QString();
    return fixedText(value, decimals);
}

QString FormatNumberText(const QString &text, int width, int decimals, bool always)
{
    // Empty or invalid text counts as 0, so it comes out blank unless always is set.
    return FormatNumber(width, decimals, always, StrToFloatOr(text, 0));
}

QString PadText(const QString &text, int width, const QString &align)
{
    if (width <= 0)
        return text;
    QString out;
    int used = 0;
    if (align == QLatin1String("L")) {
        for (const QString &ch : characters(text)) {
            const int w = Gbk::byteWidth(ch);
            // A two-byte character that no longer fits is left out and its room filled with
            // spaces: "中文" in width 3 becomes "中" and one space.
            if (used + w > width)
                break;
            out += ch;
            used += w;
        }
        return out + QString(width - used, QLatin1Char(' '));
    }
    // Any alignment but "L" is filled from the end, so a text that is too long loses its
    // beginning.
    const QStringList chars = characters(text);
    for (auto it = chars.crbegin(); it != chars.crend(); ++it) {
        const int w = Gbk::byteWidth(*it);
        if (used + w > width)
            break;
        out.prepend(*it);
        used += w;
    }
    return QString(width - used, QLatin1Char(' ')) + out;
}

QString ReplaceAll(const QString &s, const QString &oldPattern, const QString &newPattern)
{
    // QString::replace would insert the new text between the characters if the pattern were empty.
    if (oldPattern.isEmpty())
        return s;
    QString result = s;
    return result.replace(oldPattern, newPattern);
}

} // namespace DMForm
