#pragma once
// Numbers and texts laid out for display, print and fixed-width receipt columns.

#include <QString>

namespace DMForm {

/// The value with `decimals` decimals (rounded half away from zero), leading blanks removed;
/// the empty text when the value is 0 and `always` is not set. `width` is the field width of the
/// format, which the removal of leading blanks makes void.
QString FormatNumber(int width, int decimals, bool always, double value);
/// FormatNumber of the text converted to a number (invalid text counts as 0).
QString FormatNumberText(const QString &text, int width, int decimals, bool always);
/// The text in a column of `width` GBK bytes: "L" left-aligned and cut at the right, any other
/// alignment right-aligned and cut at the left; width 0 gives the text unchanged. A character
/// that the cut would split is dropped and its place filled with a blank.
QString PadText(const QString &text, int width, const QString &align);
/// S with every occurrence of oldPattern replaced (an empty pattern replaces nothing).
QString ReplaceAll(const QString &s, const QString &oldPattern, const QString &newPattern);

} // namespace DMForm
