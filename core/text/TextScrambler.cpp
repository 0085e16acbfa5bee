#include "TextScrambler.h"

namespace DMForm {

void ScrambleText(const QByteArray &text, int mode, QByteArray &s)
{
    if (mode != 0 && mode != 1)
        return;
    for (int i = 0; i < text.size(); ++i)
        s.append(char((static_cast<unsigned char>(text.at(i)) ^ (i + 1)) & 0xFF));
}

} // namespace DMForm
