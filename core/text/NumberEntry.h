#pragma once
// Typed text into numbers: the checks of the money, quantity and integer fields and the quiet
// conversions. Numbers use "." as the decimal point and must convert as a whole text.

#include <QString>
#include <QVariant>

#include <utility>

/// What the entry routines need of a numeric field.
class EntryField {
public:
    virtual ~EntryField() = default;
    /// Decimals of a numeric field: it admits 12 - size digits before the point and size after.
    virtual int size() const = 0;
    /// The caption of messages when the caller gives none.
    virtual QString displayLabel() const = 0;
    /// Stores an accepted value: a double for a numeric field, an int for an integer field,
    /// null for empty text.
    virtual void assign(const QVariant &value) = 0;
    /// The typed text was refused (its message shown) and nothing is stored; a grid keeps the
    /// caret in the cell so that the corrected value lands there.
    virtual void refuse() {}
};

namespace DMForm {

/// True when the whole text converts to a finite number (no thousands separators).
bool TryTextToFloat(const QString &text, double &value);
/// True when the whole text converts to a 32-bit integer.
bool TryTextToInt(const QString &text, int &value);

/// Stores the text into a numeric field: empty text makes it null; otherwise the text must be a
/// number that fits the field, or a message names the fault and the field keeps its value.
/// Returns true when the text was refused.
bool SetFieldFromText(EntryField &field, const QString &text, const QString &caption);
/// The same for an integer field (at most 10 characters).
bool SetIntFieldFromText(EntryField &field, const QString &text, const QString &caption);
/// The checks of SetFieldFromText without storing: true (message shown) when the text is not
/// acceptable; empty text is acceptable.
bool CheckNumberText(const EntryField &field, const QString &text, const QString &caption);
/// As CheckNumberText; `value` is the number whenever the text converts (also when a range check
/// then fails) and 0 for empty text.
bool ParseNumberText(const EntryField &field, const QString &text, const QString &caption, double &value);

/// The integer, or `defaultValue` for empty or invalid text.
int StrToIntOr(const QString &text, int defaultValue);
/// The number, or `defaultValue` for empty or invalid text.
double StrToFloatOr(const QString &text, double defaultValue);
/// True when the text converts to a number; empty text does not.
bool IsNumber(const QString &text);

} // namespace DMForm
