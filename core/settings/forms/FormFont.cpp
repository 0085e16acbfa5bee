/*
 * Builds the font from an ordered family list, in which the first installed name wins, at 9
 * points.
 */
#include "forms/FormFont.h"

#include <QStringList>

namespace DMForm {

QFont FormFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(9);
    return font;
}

} // namespace DMForm
