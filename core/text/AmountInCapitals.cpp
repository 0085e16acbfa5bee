/*
 * Spells an amount by writing the digits of its whole fen with their place names and then tidying
 * the zeros by text replacement. FormatNumber does the rounding. The sign is taken off first and
 * put back last, so the steps between see digits without it.
 */
#include "AmountInCapitals.h"

#include "NumberFormat.h"

namespace DMForm {

QString AmountInChineseCapitals(double value)
{
    static const QString capitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString places = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
    const bool negative = value < 0;
    const QString fen = FormatNumber(0, 0, true, (negative ? -value : value) * 100);

    QString text;
    for (qsizetype i = 0; i < fen.size(); ++i) {
        const int digit = fen.at(i).digitValue();
        if (digit < 0)
            continue;
        text += capitals.at(digit);
        const qsizetype position = fen.size() - 1 - i;
        if (position < places.size())
            text += places.at(position);
    }
    // The order matters: zero places shrink to 零, runs of up to four 零 are halved twice, and then
    // a 零 before 亿, 万 or 元 goes. 12.30 is fen "1230", spelled 壹拾贰元叁角零分, whose 零分 becomes 整.
    for (const auto &[from, to] : {std::pair{"零仟", "零"}, {"零佰", "零"}, {"零拾", "零"}, {"零角", "零"},
                                   {"零分", "整"}, {"零零", "零"}, {"零零", "零"}, {"零亿", "亿"},
                                   {"零万", "万"}, {"零元", "元"}})
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    // An amount that rounds to no fen at all has no sign.
    if (text == QStringLiteral("整"))
        return QStringLiteral("零元整");
    text.replace(QStringLiteral("亿万"), QStringLiteral("亿零"));
    text.replace(QStringLiteral("零整"), QStringLiteral("整"));
    return negative ? QStringLiteral("负") + text : text;
}

} // namespace DMForm
