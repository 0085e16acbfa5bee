#pragma once
// Expressions of templates: what stands between [ and ] in a text, a group condition, a
// barcode's content. Numbers, 'text' (or "text"), names (`JE`, `MX.JE`, `MX."JE"`, `PAGE#`),
// + - * / with parentheses, = <> < <= > >=, and / or / not, and the functions
// IIF, FormatFloat, FormatDateTime, Round, Trunc, Abs, Trim, UpperCase, LowerCase, Copy,
// Length and the aggregates SUM, COUNT, AVG, MIN, MAX over the master rows.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Report {

/// A syntax fault (thrown by parse) or a fault while evaluating (unknown name, text where
/// a number is needed); the message is shown to the user.
class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The master rows an aggregate runs over. Default: the band's own (page bands the page,
/// group bands the group, master rows their innermost group, title and summary the report).
/// Running: from the first row through the current one (page bands: through the page's last).
enum class AggregateScope { Default, Page, Group, Report, Running };

/// Rows [begin, end) of the master dataset.
struct RowRange {
    int begin = 0;
    int end = 0;
};

/// What an expression reads while it is evaluated; the layout supplies it.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    /// The value of a name; `dataset` is empty for a plain name. Throws ExpressionError for a
    /// name nothing knows.
    virtual QVariant reference(const QString &dataset, const QString &field) = 0;
    virtual RowRange aggregateRange(AggregateScope scope) = 0;
    /// The current master row (-1 for none); aggregates move it and put it back.
    virtual int row() const = 0;
    virtual void setRow(int row) = 0;

    /// Partial results of aggregates, so a running or repeated total is not summed again.
    struct Accumulator {
        int end = 0;
        double sum = 0;
        int count = 0;
        QVariant min;
        QVariant max;
    };
    QHash<QPair<const void *, int>, Accumulator> aggregateCache;
};

class Expression {
public:
    struct Node;

    Expression() = default;
    /// Throws ExpressionError with the position of a syntax fault.
    static Expression parse(const QString &source);
    QVariant evaluate(EvalContext &context) const;
    bool isNull() const { return !m_root; }
    const QString &source() const { return m_source; }

private:
    std::shared_ptr<const Node> m_root;
    QString m_source;
};

/// Ordering of two values: numbers as numbers, dates as dates, anything else as text.
int compareValues(const QVariant &a, const QVariant &b);

/// A text with expressions in [ ] (a "[" without its "]" is literal text). Nested brackets
/// inside an expression group like parentheses, so `[SUM([MX."JE"])]` reads as written.
class TextTemplate {
public:
    TextTemplate() = default;
    /// Never throws: an expression with a syntax fault prints as written and is in errors().
    static TextTemplate parse(const QString &text);

    /// The text with every expression's value written by valueText with `format`. A fault
    /// while evaluating prints that expression as the empty text and adds to `problems`.
    QString evaluate(EvalContext &context, const QString &format, QStringList *problems) const;
    /// A text that is one expression and nothing else gives that expression's value as it
    /// is (a picture's bytes); any other text gives evaluate().
    QVariant evaluateValue(EvalContext &context, QStringList *problems) const;

    bool isLiteral() const;
    QStringList errors() const { return m_errors; }

private:
    struct Part {
        QString literal;
        Expression expression;
    };
    std::vector<Part> m_parts;
    QStringList m_errors;
};

} // namespace Report
