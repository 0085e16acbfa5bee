#pragma once
// Exact decimal amounts for the money of bills: a value is a count of millionths held in a
// 64-bit integer, so sums and products of quantities, prices and rates carry no binary error, and
// every rounding is the system's rule (half away from zero, as DMForm::RoundTo) applied to the
// exact value. Values enter from the database's numeric columns (at most six decimals), which the
// nearest millionth recovers exactly from their double form.

#include <QString>
#include <QVariant>

#include <cstdint>

class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kUnit = 1000000;

    constexpr Decimal() = default;
    /// The nearest millionth of `value` (numeric columns have at most six decimals).
    static Decimal fromDouble(double value);
    /// A stored value: null and non-numbers are 0.
    static Decimal fromVariant(const QVariant &value);
    static constexpr Decimal fromUnits(std::int64_t units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }
    static constexpr Decimal fromInt(std::int64_t value) { return fromUnits(value * kUnit); }

    std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(kUnit); }
    /// Plain decimal text without exponent ("-12.5", "3").
    QString toString() const;

    /// Rounded to `decimals` (0 to 6) places, half away from zero.
    Decimal rounded(int decimals) const;
    /// Cut toward zero at `decimals` places.
    Decimal truncated(int decimals) const;

    bool isZero() const { return m_units == 0; }

    friend Decimal operator+(Decimal a, Decimal b) { return fromUnits(a.m_units + b.m_units); }
    friend Decimal operator-(Decimal a, Decimal b) { return fromUnits(a.m_units - b.m_units); }
    Decimal operator-() const { return fromUnits(-m_units); }
    /// The exact product, rounded half away from zero to the millionth.
    friend Decimal operator*(Decimal a, Decimal b);
    /// The quotient rounded half away from zero to the millionth; 0 for a divisor of 0.
    friend Decimal operator/(Decimal a, Decimal b);
    Decimal &operator+=(Decimal b)
    {
        m_units += b.m_units;
        return *this;
    }
    Decimal &operator-=(Decimal b)
    {
        m_units -= b.m_units;
        return *this;
    }
    friend auto operator<=>(Decimal a, Decimal b) = default;
    friend bool operator==(Decimal a, Decimal b) = default;

private:
    std::int64_t m_units = 0;
};
