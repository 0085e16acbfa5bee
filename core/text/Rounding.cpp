#include "Rounding.h"

#include "TextNotices.h"

#include <cmath>
#include <cstdio>

namespace DMForm {

namespace {

// The division by 10^-d is done in extended precision on the double as stored, so 1.005 (a little
// less than 1.005 in binary) gives 1.00 while an exact half such as 1.125 goes up. 10^-d is the
// reciprocal of the exact power (the library's pow may land one unit above, which sends halves down).
long double roundMagnitude(int decimals, long double value)
{
    if (decimals >= 0) {
        long double power = 1;
        for (int i = 0; i < decimals; ++i)
            power *= 10;
        const long double unit = 1 / power;
        return std::trunc(value / unit + 0.5L) * unit;
    }
    if (decimals == -1)
        return std::trunc(value);
    return value;
}

bool outOfRange(double result)
{
    if (!std::isfinite(result))
        return true;
    const QString text = GeneralFloatText(result);
    return text.contains(QLatin1Char('.')) ? text.size() > 16 : text.size() > 11;
}

} // namespace

QString GeneralFloatText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value)); // d.dddddddddddddde±x
    QString digits = QString::fromLatin1(buffer, 1) + QString::fromLatin1(buffer + 2, 14);
    const int exponent = QString::fromLatin1(buffer + 17).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString text;
    if (std::fabs(value) < 1e-5) {
        // Tiny values keep the scientific form of the general format.
        text = digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        text += QStringLiteral("E%1").arg(exponent);
    } else if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else {
        // Large values are written out in full, so that they fail the length test.
        if (digits.size() <= exponent + 1)
            text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        else
            text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

double RoundTo(int decimals, const QString &caption, double value)
{
    double result = value > 0 ? static_cast<double>(roundMagnitude(decimals, value))
                              : -static_cast<double>(roundMagnitude(decimals, -static_cast<long double>(value)));
    result += 0.0; // no negative zero: it would print as "-0"
    // At most four decimals and ten digits before the point always fit: the text test is spared.
    const bool fits = decimals >= 0 && decimals <= 4 && std::fabs(result) < 1e10;
    if (!fits && outOfRange(result)) {
        if (!caption.isEmpty())
            Text::inform(
                QStringLiteral("[%1]的值[%2]超出允许范围！").arg(caption, GeneralFloatText(result)));
        return 0;
    }
    return result;
}

double RoundMoney(const QString &caption, double value)
{
    return RoundTo(2, caption, value);
}

} // namespace DMForm
