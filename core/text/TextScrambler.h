#pragma once
// The program's reversible text scrambler, kept to read back values that older installations
// stored in this form (remembered login passwords, SMS options).

#include <QByteArray>

namespace DMForm {

/// Mode 0 (store) and mode 1 (read back) alike: byte i (counted from 1) becomes (byte XOR i),
/// low 8 bits, appended to `s`. Applying it twice gives the text back. Any other mode appends
/// nothing. The bytes are the GBK bytes of the text.
void ScrambleText(const QByteArray &text, int mode, QByteArray &s);

} // namespace DMForm
