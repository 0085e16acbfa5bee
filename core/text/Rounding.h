#pragma once
// The program's rounding: half away from zero on the double value, with the range limit of the
// money and quantity fields.

#include <QString>

namespace DMForm {

/// Value rounded to `decimals` places, half away from zero; -1 truncates toward zero, below -1
/// leaves the value as it is. A result too long for a numeric field (more than 11 characters
/// without a point, more than 16 with one, or not finite) gives 0 and, when `caption` is not
/// empty, the message "[caption]的值[result]超出允许范围！".
double RoundTo(int decimals, const QString &caption, double value);

/// RoundTo with 2 decimals.
double RoundMoney(const QString &caption, double value);

/// The value as the range rule writes it: at most 15 significant digits, no exponent from 1e-5 up.
QString GeneralFloatText(double value);

} // namespace DMForm
