/*
 * Turns a value into text along a path picked from its type: valueText sends numbers to
 * formatFloat and dates to formatDateTime, and reads text as a number or date only when a format
 * is given. formatFloat chooses a section of the format by sign, parses it, rounds, and only then
 * builds the digits, so the zero section and the minus sign depend on the rounded number.
 * formatDateTime reads its format from left to right, remembering whether an hour came last.
 */
#include "ReportFormat.h"

#include "Rounding.h"
#include "Database.h"

#include <cmath>
#include <vector>

namespace Report {

namespace {

// Splits at ";" outside quotes.
std::vector<QString> sections(const QString &format)
{
    // Starts with one entry, so parts[0] exists even for an empty section. Quotes are copied along
    // because parsePattern has to see them again.
    std::vector<QString> out(1);
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// One parsed section: "￥#,##0.00" gives prefix "￥", integerDigits 1, both decimal counts 2 and
// thousands true.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int integerDigits = 0; // "0" before the point
    int minDecimals = 0;   // "0" after the point
    int maxDecimals = 0;   // "0" and "#" after the point
    bool thousands = false;
    bool hasDigits = false;
};

NumberPattern parsePattern(const QString &section)
{
    NumberPattern p;
    bool afterPoint = false;
    bool digitsSeen = false;
    QChar quote;
    QString literal;
    // Pending text joins the prefix until a digit place is seen and the suffix afterwards, so this
    // must run before digitsSeen is set.
    auto flushLiteral = [&] {
        (digitsSeen ? p.suffix : p.prefix) += literal;
        literal.clear();
    };
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (digitsSeen && !literal.isEmpty())
                literal.clear(); // text between the digits is not kept
            else
                flushLiteral();
            digitsSeen = true;
            if (afterPoint) {
                ++p.maxDecimals;
                // A "0" makes the places before it compulsory too: "0.#0" gives minDecimals 2.
                if (c == QLatin1Char('0'))
                    p.minDecimals = p.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++p.integerDigits;
            }
        } else if (c == QLatin1Char('.') && !afterPoint && (digitsSeen || literal.isEmpty())) {
            // A point that follows leading text but no digit stays text, as in "No. 0"; a format
            // may still begin with the point, as in ".00".
            afterPoint = true;
            digitsSeen = true;
        } else if (c == QLatin1Char(',') && digitsSeen && !afterPoint) {
            p.thousands = true;
        } else {
            literal += c;
        }
    }
    flushLiteral();
    p.hasDigits = digitsSeen;
    return p;
}

// Expects a magnitude that is rounded and not negative; formatFloat adds the sign.
QString digitsText(const NumberPattern &p, double magnitude)
{
    QString text = QString::number(magnitude, 'f', p.maxDecimals);
    QString integer = text.section(QLatin1Char('.'), 0, 0);
    QString fraction = text.section(QLatin1Char('.'), 1);
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A lone zero comes back only through the padding below, so 0.5 prints ".5" under "#.##" and
    // "0.5" under "0.##".
    if (integer == QLatin1String("0"))
        integer.clear();
    while (integer.size() < p.integerDigits)
        integer.prepend(QLatin1Char('0'));
    // Works from the right so that positions still to come stay valid: 1234567 gets commas at 4,
    // then at 1.
    if (p.thousands)
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char(','));
    // Zero under "#" would otherwise print nothing.
    if (integer.isEmpty() && fraction.isEmpty())
        integer = QStringLiteral("0");
    return fraction.isEmpty() ? integer : integer + QLatin1Char('.') + fraction;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

double roundHalfAway(double value, int decimals)
{
    // In extended precision on the double as stored, as the program's RoundTo does.
    long double power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    const long double unit = 1 / power;
    // Adds a half and cuts, on the magnitude so that both signs round alike: 2.5 to 0 decimals
    // gives 3, and -2.5 gives -3.
    const long double magnitude = std::trunc(std::fabs(static_cast<long double>(value)) / unit + 0.5L) * unit;
    // Adding 0.0 turns a negative zero, such as -0.2 rounded to 0 decimals, into plain zero.
    return (value < 0 ? -static_cast<double>(magnitude) : static_cast<double>(magnitude)) + 0.0;
}

QString formatFloat(const QString &format, double value)
{
    // Infinities and NaN have no digits to lay out in a pattern.
    if (format.isEmpty() || !std::isfinite(value))
        return DMForm::GeneralFloatText(value);
    const std::vector<QString> parts = sections(format);
    bool negativeSection = false;
    NumberPattern p = parsePattern(parts[0]);
    // An empty negative section falls back to the first one with a minus: -5 under "0;;" prints
    // "-5".
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        p = parsePattern(parts[1]);
        negativeSection = true;
    }
    // Zero is judged after rounding: -0.004 under "0.00" has magnitude 0 and prints "0.00" without
    // a minus.
    const double magnitude = std::fabs(roundHalfAway(value, p.maxDecimals));
    if (magnitude == 0 && parts.size() >= 3) {
        if (parts[2].isEmpty())
            return {};
        p = parsePattern(parts[2]);
        negativeSection = true;
    }
    // A section of text alone prints that text, with neither number nor sign.
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    // A negative section brings its own sign: -5 under "0;(0)" prints "(5)".
    const bool minus = value < 0 && magnitude != 0 && !negativeSection;
    return p.prefix + (minus ? QStringLiteral("-") : QString()) + digitsText(p, magnitude) + p.suffix;
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    const QString f = format;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote that is never closed takes the rest of the format as text.
            const int end = int(f.indexOf(c, i + 1));
            out += f.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(f.size()) : end + 1;
            continue;
        }
        const int n = (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d') ||
                       lower == QLatin1Char('h') || lower == QLatin1Char('n') || lower == QLatin1Char('s') ||
                       lower == QLatin1Char('z'))
                          ? run(lower)
                          : 0;
        if (lower == QLatin1Char('y')) {
            out += n >= 3 ? QString::number(d.year()) : twoDigits(d.year() % 100);
        } else if (lower == QLatin1Char('m')) {
            const int v = afterHour ? t.minute() : d.month();
            out += n >= 2 ? twoDigits(v) : QString::number(v);
        } else if (lower == QLatin1Char('d')) {
            out += n >= 2 ? twoDigits(d.day()) : QString::number(d.day());
        } else if (lower == QLatin1Char('h')) {
            out += n >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
        } else if (lower == QLatin1Char('n')) {
            out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
        } else if (lower == QLatin1Char('s')) {
            out += n >= 2 ? twoDigits(t.second()) : QString::number(t.second());
        } else if (lower == QLatin1Char('z')) {
            out += n >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) : QString::number(t.msec());
        } else {
            out += c == QLatin1Char('/') ? QLatin1Char('-') : c;
            ++i;
            continue;
        }
        // An m run after an hour uses the flag up, and other fields except h clear it. Copied
        // characters skip this step, so the ":" in "hh:mm" does not break the link; in "yyyy-mm-dd
        // hh:mm" the first mm is the month, the second the minutes.
        if (lower != QLatin1Char('m') || !afterHour)
            afterHour = lower == QLatin1Char('h');
        else
            afterHour = false;
        // The whole run counts as one field, and n is at least 1 here, so the loop moves on.
        i += n;
    }
    return out;
}

// Bool is left out, so valueText can print it as a word while toNumber still reads it as 1 or 0.
bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return !value.isNull();
    default:
        return false;
    }
}

bool isDate(const QVariant &value)
{
    return !value.isNull() && (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime);
}

QDateTime toDateTime(const QVariant &value)
{
    // Turned away first, so a plain number is never read as a date.
    if (isNumeric(value))
        return {};
    return Db::toDateTime(value);
}

// Use `number` only when this returns true: text that fails to parse sets it to 0, while other
// unsupported types leave it untouched.
bool toNumber(const QVariant &value, double &number)
{
    if (value.isNull() || !value.isValid()) {
        number = 0;
        return true;
    }
    if (isNumeric(value)) {
        number = value.toDouble();
        return true;
    }
    if (value.typeId() == QMetaType::Bool) {
        number = value.toBool() ? 1 : 0;
        return true;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) {
            number = 0;
            return true;
        }
        bool ok = false;
        number = s.toDouble(&ok);
        return ok;
    }
    return false;
}

QString valueText(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isNumeric(value))
        return formatFloat(format, value.toDouble());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QDate)
        return format.isEmpty() ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                : formatDateTime(format, value.toDate().startOfDay());
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return formatDateTime(format, dt);
        // These are Qt patterns, where MM is the month and mm the minutes; formatDateTime tells
        // them apart by position instead.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                          : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (value.typeId() == QMetaType::QByteArray)
        return {};
    const QString text = value.toString();
    // Without a format text stays as stored, so "007" keeps its zeros. With one, a number is tried
    // before a date: "12.50" under "0.0" prints "12.5". Text that is neither comes back unchanged,
    // outer spaces included.
    if (!format.isEmpty() && !text.trimmed().isEmpty()) {
        bool ok = false;
        const double n = text.trimmed().toDouble(&ok);
        if (ok)
            return formatFloat(format, n);
        const QDateTime dt = Db::toDateTime(text);
        if (dt.isValid())
            return formatDateTime(format, dt);
    }
    return text;
}

} // namespace Report
