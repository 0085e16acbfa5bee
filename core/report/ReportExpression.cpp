/*
 * Turns expression text into a tree and computes its value against an EvalContext. Parser splits
 * the source into tokens in its constructor, then descends through one function per precedence
 * level; Evaluator walks the finished nodes and asks the context for references and row ranges.
 * Aggregates move the context's current row while they run and keep partial results in its cache.
 * TextTemplate builds on this by cutting a text into literals and bracketed expressions. Both
 * stages report problems by throwing ExpressionError, which TextTemplate collects as messages so
 * that one bad part does not stop the others.
 */
#include "ReportExpression.h"

#include "ReportFormat.h"

#include <algorithm>
#include <cmath>

namespace Report {

ExpressionError::ExpressionError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

enum class Function {
    Iif, FormatFloat, FormatDateTime, Round, Trunc, Abs, Trim, UpperCase, LowerCase, Copy, Length,
    Sum, Count, Avg, Min, Max,
};

// The limits count the arguments as written, including an aggregate's optional scope word, which
// is why SUM allows 2.
struct FunctionInfo {
    const char *name;
    Function function;
    int minArgs;
    int maxArgs;
    bool aggregate;
};

// Names stand in upper case because findFunction() folds the name from the source before
// comparing.
const FunctionInfo kFunctions[] = {
    {"IIF", Function::Iif, 3, 3, false},
    {"FORMATFLOAT", Function::FormatFloat, 2, 2, false},
    {"FORMATDATETIME", Function::FormatDateTime, 2, 2, false},
    {"ROUND", Function::Round, 1, 2, false},
    {"TRUNC", Function::Trunc, 1, 1, false},
    {"ABS", Function::Abs, 1, 1, false},
    {"TRIM", Function::Trim, 1, 1, false},
    {"UPPERCASE", Function::UpperCase, 1, 1, false},
    {"LOWERCASE", Function::LowerCase, 1, 1, false},
    {"COPY", Function::Copy, 3, 3, false},
    {"LENGTH", Function::Length, 1, 1, false},
    {"SUM", Function::Sum, 1, 2, true},
    {"COUNT", Function::Count, 0, 2, true},
    {"AVG", Function::Avg, 1, 2, true},
    {"MIN", Function::Min, 1, 2, true},
    {"MAX", Function::Max, 1, 2, true},
};

const FunctionInfo *findFunction(const QString &name)
{
    const QString upper = name.toUpper();
    for (const FunctionInfo &f : kFunctions)
        if (upper == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// The position counts from 0 and fail() shows it from 1; number is filled for Number tokens only.
struct Token {
    enum Type { End, Number, String, Ident, Op, Open, Close, Comma, Dot } type = End;
    QString text;
    double number = 0;
    int position = 0;
};

} // namespace

// One struct serves all kinds, and kind tells which members count: value for Literal, dataset and
// field for Reference (dataset stays empty for a plain name), op for Unary and Binary, function
// for Call and Aggregate, scope for Aggregate. A node owns its operands, kept in source order.
struct Expression::Node {
    enum Kind { Literal, Reference, Unary, Binary, Call, Aggregate } kind = Literal;
    QVariant value;
    QString dataset;
    QString field;
    QString op;
    Function function = Function::Iif;
    AggregateScope scope = AggregateScope::Default;
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = Expression::Node;

// Recursive descent with one token of lookahead. Each level takes its operands from the next
// tighter one, so the chain from parseOr() to parsePrimary() is the precedence table, and a new
// operator belongs at the level where it should bind.
class Parser {
public:
    explicit Parser(const QString &source) : m_source(source) { lex(); }

    std::unique_ptr<Node> parse()
    {
        auto root = parseOr();
        // The grammar functions stop at the first token they cannot use, so without this check "1
        // 2" would evaluate as 1.
        if (peek().type != Token::End)
            fail(QStringLiteral("多余的内容“%1”").arg(peek().text), peek().position);
        return root;
    }

private:
    [[noreturn]] void fail(const QString &what, int position) const
    {
        throw ExpressionError(QStringLiteral("表达式“%1”有误（第%2个字符）：%3").arg(m_source).arg(position + 1).arg(what));
    }

    void lex()
    {
        const QString &s = m_source;
        int i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.position = i;
            // A point opens a number only if a digit follows and the token before is not a name:
            // ".5" alone is 0.5, while in "A.5" the point stays a Dot.
            if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s[i + 1].isDigit() &&
                                (m_tokens.empty() || m_tokens.back().type != Token::Ident))) {
                int j = i;
                while (j < s.size() && s[j].isDigit())
                    ++j;
                if (j < s.size() && s[j] == QLatin1Char('.')) {
                    ++j;
                    while (j < s.size() && s[j].isDigit())
                        ++j;
                }
                if (j < s.size() && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                    // The exponent is taken only when a digit follows the e and its optional sign:
                    // "1.5e-3" is one token, but "2e" gives the number 2 and the name e.
                    int k = j + 1;
                    if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                        ++k;
                    if (k < s.size() && s[k].isDigit()) {
                        j = k;
                        while (j < s.size() && s[j].isDigit())
                            ++j;
                    }
                }
                t.type = Token::Number;
                t.text = s.mid(i, j - i);
                t.number = t.text.toDouble();
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString text;
                int j = i + 1;
                for (;;) {
                    if (j >= s.size())
                        fail(QStringLiteral("引号没有结束"), i);
                    if (s[j] == c) {
                        // A doubled quote stands for one, so 'it''s' gives it's.
                        if (j + 1 < s.size() && s[j + 1] == c) {
                            text += c;
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    text += s[j++];
                }
                t.type = Token::String;
                t.text = text;
                i = j + 1;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i + 1;
                while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                    ++j;
                // A name may go on after "#" ("PAGE#", "JSFS#01", "SFXM#JE"): bills name their
                // own variables with a key after the mark.
                while (j < s.size() && s[j] == QLatin1Char('#')) {
                    ++j;
                    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                        ++j;
                }
                t.type = Token::Ident;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
                // Round and square brackets share their token types, so [JE] inside an expression
                // is simply a grouped name.
                t.type = Token::Open;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
                t.type = Token::Close;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char(',')) {
                t.type = Token::Comma;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('.')) {
                t.type = Token::Dot;
                t.text = c;
                ++i;
            } else {
                // Longer operators come first; with "<" ahead of "<=", the text "a <= b" would
                // split into "<" and "=".
                static const char *const ops[] = {"<=", ">=", "<>", "!=", "==", "=", "<", ">", "+", "-", "*", "/"};
                bool found = false;
                for (const char *op : ops) {
                    const QLatin1String o(op);
                    if (s.mid(i, o.size()) == o) {
                        t.type = Token::Op;
                        t.text = o;
                        i += int(o.size());
                        found = true;
                        break;
                    }
                }
                if (!found)
                    fail(QStringLiteral("无法识别的字符“%1”").arg(c), i);
            }
            m_tokens.push_back(t);
        }
        // The list ends with an End token even for an empty source, and next() does not step past
        // it, so peek() has a token to return at any time.
        Token end;
        end.position = int(s.size());
        m_tokens.push_back(end);
    }

    const Token &peek() const { return m_tokens[m_pos]; }
    Token next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }
    bool isKeyword(const char *word) const
    {
        return peek().type == Token::Ident && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char *op) const { return peek().type == Token::Op && peek().text == QLatin1String(op); }

    static std::unique_ptr<Node> binary(const QString &op, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Binary;
        n->op = op;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword("or")) {
            next();
            left = binary(QStringLiteral("or"), std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword("and")) {
            next();
            left = binary(QStringLiteral("and"), std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        // "not" binds more loosely than a comparison: "not A = B" means not (A = B).
        if (isKeyword("not")) {
            next();
            auto n = std::make_unique<Node>();
            n->kind = Node::Unary;
            n->op = QStringLiteral("not");
            n->args.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseAdditive();
        for (const char *op : {"=", "==", "<>", "!=", "<", "<=", ">", ">="}) {
            // At most one comparison is taken, so "a < b < c" leaves "< c" for parse() to reject.
            // "==" and "!=" are folded into "=" and "<>", the spellings Evaluator tests for.
            if (isOp(op)) {
                QString o = next().text;
                if (o == QLatin1String("=="))
                    o = QStringLiteral("=");
                if (o == QLatin1String("!="))
                    o = QStringLiteral("<>");
                return binary(o, std::move(left), parseAdditive());
            }
        }
        return left;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        auto left = parseMultiplicative();
        // Folding into left groups from the left: 10 - 4 - 3 becomes (10 - 4) - 3 = 3, not 10 - (4
        // - 3) = 9. The loops for "or", "and", "*" and "/" work the same way.
        while (isOp("+") || isOp("-")) {
            const QString op = next().text;
            left = binary(op, std::move(left), parseMultiplicative());
        }
        return left;
    }

    std::unique_ptr<Node> parseMultiplicative()
    {
        auto left = parseUnary();
        while (isOp("*") || isOp("/")) {
            const QString op = next().text;
            left = binary(op, std::move(left), parseUnary());
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary()
    {
        // A sign binds tighter than "*" and "/", whose operands both come from here, so "2 * -3"
        // parses. A plus leaves no node behind and therefore does not require a number.
        if (isOp("-") || isOp("+")) {
            const QString op = next().text;
            auto operand = parseUnary();
            if (op == QLatin1String("+"))
                return operand;
            auto n = std::make_unique<Node>();
            n->kind = Node::Unary;
            n->op = op;
            n->args.push_back(std::move(operand));
            return n;
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        const Token t = next();
        auto n = std::make_unique<Node>();
        switch (t.type) {
        case Token::Number:
            n->value = t.number;
            return n;
        case Token::String:
            n->value = t.text;
            return n;
        case Token::Open: {
            auto inner = parseOr();
            if (peek().type != Token::Close)
                fail(QStringLiteral("缺少右括号"), peek().position);
            next();
            return inner;
        }
        case Token::Ident:
            if (peek().type == Token::Open)
                return parseCall(t);
            n->kind = Node::Reference;
            if (peek().type == Token::Dot) {
                next();
                const Token f = next();
                // The field may be a quoted string, as in BM_WLDW."LXR", which also admits names
                // the lexer would split.
                if (f.type != Token::Ident && f.type != Token::String)
                    fail(QStringLiteral("“.”后应是字段名"), f.position);
                n->dataset = t.text;
                n->field = f.text.trimmed();
            } else {
                n->field = t.text;
            }
            return n;
        case Token::End:
            fail(QStringLiteral("表达式不完整"), t.position);
        default:
            fail(QStringLiteral("此处不应有“%1”").arg(t.text), t.position);
        }
    }

    std::unique_ptr<Node> parseCall(const Token &name)
    {
        const FunctionInfo *info = findFunction(name.text);
        if (!info)
            fail(QStringLiteral("未知的函数%1").arg(name.text), name.position);
        next(); // (
        auto n = std::make_unique<Node>();
        n->kind = info->aggregate ? Node::Aggregate : Node::Call;
        n->function = info->function;
        if (peek().type != Token::Close) {
            for (;;) {
                // Only the aggregate that finds the flag clear resets it. In Sum(Abs(Max(X))) Sum
                // sets it, Abs leaves it alone, and Max finds it set and is rejected by the check
                // after its arguments.
                const bool outer = !m_inAggregate;
                if (info->aggregate)
                    m_inAggregate = true;
                n->args.push_back(parseOr());
                if (info->aggregate && outer)
                    m_inAggregate = false;
                if (peek().type != Token::Comma)
                    break;
                next();
            }
        }
        if (peek().type != Token::Close)
            fail(QStringLiteral("缺少右括号"), peek().position);
        next();
        const int count = int(n->args.size());
        if (count < info->minArgs || count > info->maxArgs)
            fail(QStringLiteral("函数%1的参数个数不对").arg(name.text), name.position);
        if (info->aggregate) {
            // An outermost aggregate has reset the flag by now, so a set flag means another one
            // encloses this call. Testing here rather than in the loop also catches Count(), which
            // has no arguments.
            if (m_inAggregate)
                fail(QStringLiteral("汇总函数不能嵌套"), name.position);
            if (count == 2) {
                // The scope must be a literal word, in upper or lower case, because it is fixed at
                // parse time. Once read it is removed from args, leaving the operand alone.
                const Node &scope = *n->args[1];
                const QString word = scope.kind == Node::Literal ? scope.value.toString().toLower() : QString();
                if (word == QLatin1String("page"))
                    n->scope = AggregateScope::Page;
                else if (word == QLatin1String("group"))
                    n->scope = AggregateScope::Group;
                else if (word == QLatin1String("report"))
                    n->scope = AggregateScope::Report;
                else if (word == QLatin1String("running"))
                    n->scope = AggregateScope::Running;
                else
                    fail(QStringLiteral("汇总范围应是'page'、'group'、'report'或'running'"), name.position);
                n->args.pop_back();
            }
        }
        return n;
    }

    QString m_source;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    bool m_inAggregate = false;
};

// Arithmetic takes its operands through here, so whatever toNumber() refuses becomes an
// ExpressionError instead of counting as 0.
double number(const QVariant &v, const char *what)
{
    double n = 0;
    if (!toNumber(v, n))
        throw ExpressionError(QStringLiteral("%1需要数字，而值是“%2”").arg(QLatin1String(what), v.toString()));
    return n;
}

bool isText(const QVariant &v)
{
    return !v.isNull() && v.typeId() == QMetaType::QString;
}

// The order matters: null is false whatever its type, then booleans and numbers are tested by
// value, and anything left is true unless its text is empty.
bool truth(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0;
    return !v.toString().isEmpty();
}

// An empty string counts like null, so aggregates skip blank cells and FormatDateTime prints
// nothing for them.
bool isEmptyValue(const QVariant &v)
{
    return v.isNull() || !v.isValid() || (isText(v) && v.toString().isEmpty());
}

class Evaluator {
public:
    explicit Evaluator(EvalContext &context) : m_context(context) {}

    QVariant eval(const Node &n)
    {
        switch (n.kind) {
        case Node::Literal:
            return n.value;
        case Node::Reference:
            return m_context.reference(n.dataset, n.field);
        case Node::Unary: {
            const QVariant v = eval(*n.args[0]);
            if (n.op == QLatin1String("not"))
                return !truth(v);
            return -number(v, "负号");
        }
        case Node::Binary:
            return binary(n);
        case Node::Call:
            return call(n);
        case Node::Aggregate:
            return aggregate(n);
        }
        return {};
    }

private:
    QVariant binary(const Node &n)
    {
        const QString &op = n.op;
        // The right operand is evaluated only while the left has not settled the result, so an
        // error in it does not surface otherwise.
        if (op == QLatin1String("and"))
            return truth(eval(*n.args[0])) && truth(eval(*n.args[1]));
        if (op == QLatin1String("or"))
            return truth(eval(*n.args[0])) || truth(eval(*n.args[1]));
        const QVariant a = eval(*n.args[0]);
        const QVariant b = eval(*n.args[1]);
        // Since sums group from the left, 1 + 2 + 'x' adds first and then joins, while 'x' + 1 + 2
        // joins twice.
        if (op == QLatin1String("+")) {
            // Text joins; numbers (and nulls) add.
            if (isText(a) || isText(b) || isDate(a) || isDate(b))
                return valueText(a) + valueText(b);
            return number(a, "加法") + number(b, "加法");
        }
        if (op == QLatin1String("-"))
            return number(a, "减法") - number(b, "减法");
        if (op == QLatin1String("*"))
            return number(a, "乘法") * number(b, "乘法");
        if (op == QLatin1String("/")) {
            // Both operands are converted before the zero test, so a dividend that is no number is
            // reported even when the divisor is 0.
            const double d = number(b, "除法");
            const double q = number(a, "除法");
            // A division by zero prints nothing rather than a wrong figure.
            return d == 0 ? QVariant() : QVariant(q / d);
        }
        const int c = compareValues(a, b);
        if (op == QLatin1String("="))
            return c == 0;
        if (op == QLatin1String("<>"))
            return c != 0;
        if (op == QLatin1String("<"))
            return c < 0;
        if (op == QLatin1String("<="))
            return c <= 0;
        if (op == QLatin1String(">"))
            return c > 0;
        return c >= 0;
    }

    QVariant call(const Node &n)
    {
        // Arguments are evaluated when asked for, so Iif runs only the chosen branch: in Iif(X =
        // '', 0, Round(X)) an empty X never reaches Round.
        auto arg = [&](size_t i) { return eval(*n.args[i]); };
        switch (n.function) {
        case Function::Iif:
            return truth(arg(0)) ? arg(1) : arg(2);
        case Function::FormatFloat: {
            const QVariant v = arg(1);
            return v.isNull() ? QString() : formatFloat(arg(0).toString(), number(v, "FormatFloat"));
        }
        case Function::FormatDateTime: {
            const QString format = arg(0).toString();
            const QVariant v = arg(1);
            if (isEmptyValue(v))
                return QString();
            const QDateTime dt = toDateTime(v);
            if (!dt.isValid())
                throw ExpressionError(QStringLiteral("FormatDateTime需要日期，而值是“%1”").arg(v.toString()));
            return formatDateTime(format, dt);
        }
        case Function::Round: {
            const int decimals = n.args.size() > 1 ? int(number(arg(1), "Round")) : 0;
            // Decimals outside 0 to 15 are pulled to the nearer end, so Round(X, -2) rounds to a
            // whole number.
            return roundHalfAway(number(arg(0), "Round"), std::clamp(decimals, 0, 15));
        }
        case Function::Trunc:
            // std::trunc turns -0.4 into -0.0; adding 0.0 drops the sign.
            return std::trunc(number(arg(0), "Trunc")) + 0.0;
        case Function::Abs:
            return std::fabs(number(arg(0), "Abs"));
        case Function::Trim:
            return valueText(arg(0)).trimmed();
        case Function::UpperCase:
            return valueText(arg(0)).toUpper();
        case Function::LowerCase:
            return valueText(arg(0)).toLower();
        case Function::Copy: {
            const QString s = valueText(arg(0));
            // Positions count from 1: Copy('ABCDE', 2, 3) calls mid(1, 3) and gives "BCD". A start
            // below 1 is taken as 1, a negative count gives no text, and a count past the end
            // stops at the end.
            const int from = std::max(1, int(number(arg(1), "Copy")));
            const int count = std::max(0, int(number(arg(2), "Copy")));
            return s.mid(from - 1, count);
        }
        case Function::Length:
            return double(valueText(arg(0)).size());
        default:
            return {};
        }
    }

    // Folds the rows from begin up to, but not including, end into an accumulator that stays in
    // the context's cache, so a growing range reads only its new rows: after 0 to 3, a range of 0
    // to 5 reads rows 3 and 4. Rows already folded in are not read again, so a cache entry holds
    // only while their data stays the same and the expression tree is alive.
    QVariant aggregate(const Node &n)
    {
        const RowRange range = m_context.aggregateRange(n.scope);
        if (n.function == Function::Count && n.args.empty())
            return double(std::max(0, range.end - range.begin));
        // The key is the node's address and the first row, so two sums in one expression, or one
        // sum over groups that start at different rows, keep separate totals.
        EvalContext::Accumulator &acc = m_context.aggregateCache[{&n, range.begin}];
        // Values cannot be taken back out of a total, so a range that ends before the rows already
        // folded in starts over from its first row.
        if (acc.end > range.end || acc.end < range.begin) {
            acc = EvalContext::Accumulator();
            acc.end = range.begin;
        }
        // The operand reads its fields from the context's current row, which is therefore moved
        // along and put back on both ways out. Otherwise QTY in Sum(JE) / QTY would read the last
        // row of the range.
        const int saved = m_context.row();
        try {
            for (int r = acc.end; r < range.end; ++r) {
                m_context.setRow(r);
                add(n, acc, eval(*n.args[0]));
                acc.end = r + 1;
            }
        } catch (...) {
            m_context.setRow(saved);
            throw;
        }
        m_context.setRow(saved);
        switch (n.function) {
        case Function::Sum:
            return acc.sum + 0.0;
        case Function::Count:
            return double(acc.count);
        case Function::Avg:
            // Blank cells are not in the count: 10, blank and 20 average 30 / 2 = 15. With no
            // values at all the result is null.
            return acc.count ? QVariant(acc.sum / acc.count) : QVariant();
        case Function::Min:
            return acc.min;
        case Function::Max:
            return acc.max;
        default:
            return {};
        }
    }

    static void add(const Node &n, EvalContext::Accumulator &acc, const QVariant &v)
    {
        if (isEmptyValue(v))
            return;
        ++acc.count;
        if (n.function == Function::Sum || n.function == Function::Avg)
            acc.sum += number(v, n.function == Function::Sum ? "SUM" : "AVG");
        // The null test lets the first value in, and later equal ones do not replace it. Ordering
        // goes through compareValues(), so dates and text have a minimum and maximum too.
        if (n.function == Function::Min && (acc.min.isNull() || compareValues(v, acc.min) < 0))
            acc.min = v;
        if (n.function == Function::Max && (acc.max.isNull() || compareValues(v, acc.max) > 0))
            acc.max = v;
    }

    EvalContext &m_context;
};

} // namespace

// Tries one reading after another: numbers, dates, booleans, then text. The first two apply only
// if both sides convert, and a null beside a number takes the numeric path. Callers may use only
// the sign of the result, since the last branch passes on what QString::compare() returns. That
// comparison is case-sensitive, so 'a' and 'A' are not equal.
int compareValues(const QVariant &a, const QVariant &b)
{
    double x = 0, y = 0;
    const bool aNumber = isNumeric(a) || (a.isNull() && isNumeric(b));
    const bool bNumber = isNumeric(b) || (b.isNull() && isNumeric(a));
    if ((aNumber || bNumber) && toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (isDate(a) || isDate(b)) {
        const QDateTime p = toDateTime(a), q = toDateTime(b);
        if (p.isValid() && q.isValid())
            return p < q ? -1 : (p > q ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return int(truth(a)) - int(truth(b));
    return valueText(a).compare(valueText(b));
}

Expression Expression::parse(const QString &source)
{
    Expression e;
    e.m_source = source;
    e.m_root = Parser(source).parse();
    return e;
}

QVariant Expression::evaluate(EvalContext &context) const
{
    if (!m_root)
        return {};
    return Evaluator(context).eval(*m_root);
}

// Plain text gathers in literal and becomes a part only once an expression after it has parsed, or
// at the end. Neighbouring pieces thus merge and no empty part is stored: "No. [A]" gives two
// parts, and "[A]" gives the single part evaluateValue() looks for.
TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // The matching "]", counting nested brackets and skipping quoted text.
        int depth = 0;
        int j = i;
        QChar quote;
        // For "[Sum([JE])]" the depth runs 1, 2, 1, 0 and the last bracket ends the scan, leaving
        // Sum([JE]) as the inner text. Quotes matter only from the opening bracket on, so an
        // apostrophe in plain text hides nothing.
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        const QString inner = j < text.size() ? text.mid(i + 1, j - i - 1) : QString();
        // With no match or nothing inside, only the "[" becomes plain text and scanning resumes
        // right after it, so in "[ [A]" the inner [A] is still found.
        if (j >= text.size() || inner.trimmed().isEmpty()) {
            literal += text[i++];
            continue;
        }
        try {
            // Parsing comes before the pending literal is stored. If it throws, the bracketed text
            // joins that literal and prints as written: "[1 +]" stays "[1 +]", with the message
            // kept in m_errors.
            Part expression{{}, Expression::parse(inner)};
            if (!literal.isEmpty())
                t.m_parts.push_back({literal, {}});
            literal.clear();
            t.m_parts.push_back(expression);
        } catch (const ExpressionError &e) {
            t.m_errors << e.message();
            literal += text.mid(i, j - i + 1);
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.push_back({literal, {}});
    return t;
}

bool TextTemplate::isLiteral() const
{
    for (const Part &p : m_parts)
        if (!p.expression.isNull())
            return false;
    return true;
}

QString TextTemplate::evaluate(EvalContext &context, const QString &format, QStringList *problems) const
{
    QString out;
    for (const Part &p : m_parts) {
        if (p.expression.isNull()) {
            out += p.literal;
            continue;
        }
        // A failing part adds nothing and the loop goes on, so the text around it still prints.
        // The format applies to expression values, not to literals.
        try {
            out += valueText(p.expression.evaluate(context), format);
        } catch (const ExpressionError &e) {
            if (problems)
                problems->append(e.message());
        }
    }
    return out;
}

QVariant TextTemplate::evaluateValue(EvalContext &context, QStringList *problems) const
{
    // A lone expression keeps its own type, so a number stays a number. With any text beside it,
    // even one blank, the parts are joined as text.
    if (m_parts.size() == 1 && !m_parts.front().expression.isNull()) {
        try {
            return m_parts.front().expression.evaluate(context);
        } catch (const ExpressionError &e) {
            if (problems)
                problems->append(e.message());
            return {};
        }
    }
    return evaluate(context, {}, problems);
}

} // namespace Report
