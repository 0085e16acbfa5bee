/*
 * Turns typed text into numbers and guards what goes into an EntryField. The TryTextTo functions
 * do the parsing, and the field routines add messages and range checks on top. Each setter ends in
 * exactly one call on the field: assign for accepted or empty text, refuse after the message has
 * been shown. The checks that do not store share refuseNumber with SetFieldFromText, so they
 * accept the same texts.
 */
#include "NumberEntry.h"

#include "TextNotices.h"

#include <QLocale>

#include <cmath>

namespace DMForm {

namespace {

const QLocale &numberLocale()
{
    // The C locale keeps "." as the decimal point whatever the system's settings, and rejecting
    // group separators makes "1,234" invalid.
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}

QString captionOf(const EntryField &field, const QString &caption)
{
    return caption.isEmpty() ? field.displayLabel() : caption;
}

void show(const QString &pattern, const EntryField &field, const QString &caption, const QString &text)
{
    // Both texts go in with a single arg call, so a "%1" within the caption or the typed text is
    // not taken for a place marker.
    Text::inform(pattern.arg(captionOf(field, caption), text));
}

// The range checks of a numeric field on text that converts; the message of the fault, or empty.
QString rangeFault(const EntryField &field, const QString &text)
{
    // The text is measured, not the value. With size 2 a field admits 10 characters before the
    // point: "1234.567" fails with 3 decimals, and "-1234567890" fails because the sign makes 11.
    const int d = field.size();
    const int n = int(text.size());
    const int p = int(text.indexOf(QLatin1Char('.'))) + 1; // 1-based, 0 when none
    const int before = p > 0 ? p - 1 : n;                   // a minus sign counts
    const int after = p > 0 ? n - p : 0;
    if (after > d)
        return QStringLiteral("对于[%1]的值[%2],其小数部分超出允许范围！");
    if (before > 12 - d)
        return QStringLiteral("对于[%1]的值[%2],其整数部分超出允许范围！");
    return {};
}

// Shared by the check routines: true when refused (message shown).
bool refuseNumber(const EntryField &field, const QString &text, const QString &caption, double &value, bool &parsed)
{
    // parsed is reported apart from the result because ParseNumberText hands back the number even
    // when the range check then refuses it.
    parsed = TryTextToFloat(text, value);
    if (!parsed) {
        show(QStringLiteral("[%1]的值[%2]不是合法的数字！"), field, caption, text);
        return true;
    }
    // An exponent says nothing of the digits written: "1e30" is checked as it is written out.
    const bool exponent = text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    // "1e30" becomes a 1 with 30 zeros and is too long, while "1e2" is measured as "100". The
    // message still quotes what was typed.
    const QString fault =
        rangeFault(field, exponent ? QString::number(value, 'f', QLocale::FloatingPointShortest) : text);
    if (!fault.isEmpty()) {
        show(fault, field, caption, text);
        return true;
    }
    return false;
}

} // namespace

bool TryTextToFloat(const QString &text, double &value)
{
    bool ok = false;
    const double v = numberLocale().toDouble(text, &ok);
    // The locale also reads words such as "inf" and "nan", which are no amounts. On failure the
    // caller's value is left alone.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TryTextToInt(const QString &text, int &value)
{
    bool ok = false;
    const int v = numberLocale().toInt(text, &ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool SetFieldFromText(EntryField &field, const QString &text, const QString &caption)
{
    if (text.isEmpty()) {
        field.assign(QVariant());
        return false;
    }
    double value = 0;
    bool parsed = false;
    if (refuseNumber(field, text, caption, value, parsed)) {
        field.refuse();
        return true;
    }
    field.assign(value);
    return false;
}

bool SetIntFieldFromText(EntryField &field, const QString &text, const QString &caption)
{
    if (text.isEmpty()) {
        field.assign(QVariant());
        return false;
    }
    int value = 0;
    if (!TryTextToInt(text, value)) {
        show(QStringLiteral("[%1]的值[%2]不是合法的整数！"), field, caption, text);
        field.refuse();
        return true;
    }
    // The limit counts characters, sign and leading zeros included, so "-2147483648" converts but
    // is refused with its 11 characters.
    if (text.size() > 10) {
        show(QStringLiteral("[%1]的值[%2]超出允许范围！"), field, caption, text);
        field.refuse();
        return true;
    }
    field.assign(value);
    return false;
}

bool CheckNumberText(const EntryField &field, const QString &text, const QString &caption)
{
    double value = 0;
    return ParseNumberText(field, text, caption, value);
}

bool ParseNumberText(const EntryField &field, const QString &text, const QString &caption, double &value)
{
    if (text.isEmpty()) {
        value = 0;
        return false;
    }
    double parsedValue = 0;
    bool parsed = false;
    const bool refused = refuseNumber(field, text, caption, parsedValue, parsed);
    // Text that does not convert leaves the caller's value as it was.
    if (parsed)
        value = parsedValue;
    return refused;
}

int StrToIntOr(const QString &text, int defaultValue)
{
    int value = 0;
    return TryTextToInt(text, value) ? value : defaultValue;
}

double StrToFloatOr(const QString &text, double defaultValue)
{
    double value = 0;
    return TryTextToFloat(text, value) ? value : defaultValue;
}

bool IsNumber(const QString &text)
{
    double value = 0;
    return TryTextToFloat(text, value);
}

} // namespace DMForm
