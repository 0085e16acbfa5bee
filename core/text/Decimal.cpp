/*
 * Does the rounding, conversion and text work of Decimal on whole millionths. Products, quotients
 * and rounding all pass through divideRounded, so they treat halves alike. Doubles and variants
 * become units on entry, and what is no finite number becomes 0.
 */
#include "Decimal.h"

#include <cmath>

namespace {

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// a / b rounded half away from zero.
__int128 divideRounded(__int128 a, __int128 b)
{
    // The sign is set aside and magnitudes are divided: -5 / 2 gives 2 remainder 1, goes up to 3
    // and returns -3.
    const bool negative = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    __int128 q = a / b;
    if ((a % b) * 2 >= b)
        ++q;
    return negative ? -q : q;
}

} // namespace

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    return fromUnits(std::int64_t(std::llround(value * double(kUnit))));
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Decimal();
}

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    const std::int64_t a = negative ? -m_units : m_units;
    QString text = QString::number(a / kUnit);
    std::int64_t fraction = a % kUnit;
    if (fraction != 0) {
        // The leading zeros of the fraction must be restored before the trailing ones go: 50000
        // units are "050000", then ".05".
        QString digits = QString::number(fraction).rightJustified(kScale, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    const std::int64_t step = pow10(kScale - (decimals < 0 ? 0 : decimals));
    // 1.005 at 2 places is 1005000 / 10000 = 100.5, rounded to 101 steps, so 1.01.
    return fromUnits(std::int64_t(divideRounded(m_units, step)) * step);
}

Decimal Decimal::truncated(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    const std::int64_t step = pow10(kScale - (decimals < 0 ? 0 : decimals));
    // Integer division cuts toward zero, so -1.239 at 2 places gives -1.23.
    return fromUnits(m_units / step * step);
}

Decimal operator*(Decimal a, Decimal b)
{
    // The raw product counts millionths of millionths and needs 128 bits: 10,000 times 10,000 is
    // already 10^20 here, beyond 64 bits.
    return Decimal::fromUnits(std::int64_t(divideRounded(__int128(a.m_units) * b.m_units, Decimal::kUnit)));
}

Decimal operator/(Decimal a, Decimal b)
{
    if (b.m_units == 0)
        return {};
    return Decimal::fromUnits(std::int64_t(divideRounded(__int128(a.m_units) * Decimal::kUnit, b.m_units)));
}
