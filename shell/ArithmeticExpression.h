#pragma once
// The arithmetic of the analyser's calculator, evaluated here in the program: numbers, + - * / %,
// unary signs and brackets with the usual precedence. Any other text is refused, so what an
// operator types as a calculation never reaches the database.

#include <QString>

namespace ArithmeticExpression {

struct Result {
    bool ok = false;
    double value = 0;
    /// Why the text was refused; empty when ok.
    QString error;
};

/// Evaluates the text. Numbers are decimal ("12", "1.5", ".5", "2e3"); "/" divides exactly
/// (7/2 is 3.5); "%" is the remainder. Division by zero, a result out of range, a text that is
/// not arithmetic or is incomplete, and brackets nested deeper than 100 are refused.
Result Evaluate(const QString &text);

/// The value as the calculator shows it: whole numbers without decimals ("84"), others with up
/// to 15 significant digits ("3.5", "0.333333333333333").
QString Format(double value);

} // namespace ArithmeticExpression
