/*
 * Parses and calculates in a single pass: each grammar rule is a method that reads its part of the
 * text from `m_pos` and returns its value. Precedence comes from the call order, `sum` over
 * `product` over `unary` over `primary`. Errors travel in `m_error` rather than as exceptions, so
 * the loops test `failed` before going on, and `run` decides at the end whether the value counts.
 */
#include "ArithmeticExpression.h"

#include <cmath>

namespace ArithmeticExpression {

namespace {

// Bounds the recursion, so a long row of brackets or signs cannot exhaust the stack. Both share
// one counter: "(-(2))" reaches depth 3.
constexpr int kMaxDepth = 100;

// Recursive descent over the grammar
//   sum     := product (("+" | "-") product)*
//   product := unary (("*" | "/" | "%") unary)*
//   unary   := ("+" | "-") unary | primary
//   primary := number | "(" sum ")"
class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) {}

    Result run()
    {
        Result r;
        skipBlanks();
        if (atEnd()) {
            r.error = QStringLiteral("表达式为空");
            return r;
        }
        const double v = sum();
        skipBlanks();
        // A complete sum may be followed by more text, as in "1 2", where `sum` stops after the 1;
        // the rest makes the whole text invalid.
        if (m_error.isEmpty() && !atEnd())
            fail(QStringLiteral("不是算术表达式"));
        // Catches overflow from the calculation itself: in "1e308*10" both numbers are valid but
        // the product is infinite.
        if (m_error.isEmpty() && !std::isfinite(v))
            fail(QStringLiteral("结果超出范围"));
        if (!m_error.isEmpty()) {
            r.error = m_error;
            return r;
        }
        r.ok = true;
        r.value = v == 0 ? 0 : v; // no "-0"
        return r;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives a null character, which matches no operator, digit or bracket, so
    // callers can compare without testing `atEnd` first.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void skipBlanks()
    {
        while (!atEnd() && peek().isSpace())
            ++m_pos;
    }
    // Keeps the first reason, so the follow-up errors of the outer rules do not hide it. The
    // returned 0 is only a filler.
    double fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return 0;
    }
    bool failed() const { return !m_error.isEmpty(); }

    // Works from left to right: "7-2-1" gives 5, then 4. For "2+3*4" the right side is fetched
    // through `product`, so 12 is added to 2.
    double sum()
    {
        double v = product();
        for (;;) {
            skipBlanks();
            if (failed() || (peek() != QLatin1Char('+') && peek() != QLatin1Char('-')))
                return v;
            const QChar op = peek();
            ++m_pos;
            const double rhs = product();
            v = op == QLatin1Char('+') ? v + rhs : v - rhs;
        }
    }

    double product()
    {
        double v = unary();
        for (;;) {
            skipBlanks();
            const QChar op = peek();
            if (failed() || (op != QLatin1Char('*') && op != QLatin1Char('/') && op != QLatin1Char('%')))
                return v;
            ++m_pos;
            const double rhs = unary();
            // After a failure `rhs` is the filler 0, which must not be taken for a divisor.
            if (failed())
                return v;
            if (op == QLatin1Char('*')) {
                v *= rhs;
                continue;
            }
            if (rhs == 0)
                return fail(QStringLiteral("除数不能为零"));
            // The remainder takes the sign of the left operand: "-7%3" is -1, as the sign is
            // applied before the "%".
            v = op == QLatin1Char('/') ? v / rhs : std::fmod(v, rhs);
        }
    }

    double unary()
    {
        skipBlanks();
        if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
            const bool negative = peek() == QLatin1Char('-');
            ++m_pos;
            if (++m_depth > kMaxDepth)
                return fail(QStringLiteral("括号或符号嵌套过深"));
            const double v = unary();
            --m_depth;
            return negative ? -v : v;
        }
        return primary();
    }

    double primary()
    {
        skipBlanks();
        if (atEnd())
            return fail(QStringLiteral("表达式不完整"));
        if (peek() == QLatin1Char('(')) {
            ++m_pos;
            if (++m_depth > kMaxDepth)
                return fail(QStringLiteral("括号或符号嵌套过深"));
            const double v = sum();
            --m_depth;
            skipBlanks();
            if (failed())
                return v;
            if (peek() != QLatin1Char(')'))
                return fail(atEnd() ? QStringLiteral("表达式不完整") : QStringLiteral("不是算术表达式"));
            ++m_pos;
            return v;
        }
        return number();
    }

    // Requires at least one digit around the point, so ".5" passes and "." does not, and at least
    // one after an "e", so "2e" is refused. A leading sign never arrives here, because `unary` has
    // consumed it.
    double number()
    {
        const qsizetype start = m_pos;
        auto digits = [this] {
            qsizetype n = 0;
            while (!atEnd() && peek() >= QLatin1Char('0') && peek() <= QLatin1Char('9')) {
                ++m_pos;
                ++n;
            }
            return n;
        };
        qsizetype count = digits();
        if (peek() == QLatin1Char('.')) {
            ++m_pos;
            count += digits();
        }
        if (count == 0)
            return fail(QStringLiteral("不是算术表达式"));
        if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
            ++m_pos;
            if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
                ++m_pos;
            if (digits() == 0)
                return fail(QStringLiteral("不是算术表达式"));
        }
        bool ok = false;
        const double v = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return fail(QStringLiteral("结果超出范围"));
        return v;
    }

    // A reference, not a copy: the text must outlive the parser, as it does in `Evaluate`.
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

} // namespace

Result Evaluate(const QString &text) { return Parser(text).run(); }

QString Format(double value)
{
    // Below 1e15 the value fits a qint64 and prints in full. From there on the general format
    // takes over and 1e15 shows as "1e+15".
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace ArithmeticExpression
