#pragma once
// Colours stored as text, in the form the settings have always held them: a colour name such as
// "clRed" for the standard colours, otherwise "$00BBGGRR" (hexadecimal, blue first). Colours are
// passed as 0xRRGGBB.

#include <QString>
#include <QStringList>

namespace DMForm {

/// The standard colour names, in the order colour boxes list them ("clBlack" first).
QStringList StandardColorNames();
/// The colour (0xRRGGBB) of a stored text: a standard name (any case), "$" followed by
/// hexadecimal digits, or a decimal number, both as 0x00BBGGRR. False for any other text.
bool ColorFromText(const QString &text, quint32 &rgb);
/// The name a colour box shows for a colour: the Chinese name of a standard colour ("绿色" for
/// clGreen), else "#RRGGBB".
QString ColorCaption(quint32 rgb);
/// The stored text of a colour: its standard name when it has one, else "$00BBGGRR".
QString ColorToText(quint32 rgb);

} // namespace DMForm
