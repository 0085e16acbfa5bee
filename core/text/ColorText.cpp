/*
 * Converts colours between 0xRRGGBB and stored text with the help of one table. Reading tries the
 * names first and then a number, and writing prefers a name too, so the 24 colour bits survive a
 * trip through ColorToText and ColorFromText. Numbers in text have blue highest, so both
 * directions use the same byte swap, which undoes itself.
 */
#include "ColorText.h"

namespace DMForm {

namespace {

struct NamedColor {
    const char *name;
    quint32 rgb;
    const char *caption; ///< what the operator reads
};

constexpr NamedColor kColors[] = {
    {"clBlack", 0x000000, "黑色"},         {"clMaroon", 0x800000, "栗色"},    {"clGreen", 0x008000, "绿色"},
    {"clOlive", 0x808000, "橄榄色"},       {"clNavy", 0x000080, "藏青色"},    {"clPurple", 0x800080, "紫色"},
    {"clTeal", 0x008080, "青色"},          {"clGray", 0x808080, "灰色"},      {"clSilver", 0xC0C0C0, "银色"},
    {"clRed", 0xFF0000, "红色"},           {"clLime", 0x00FF00, "亮绿色"},    {"clYellow", 0xFFFF00, "黄色"},
    {"clBlue", 0x0000FF, "蓝色"},          {"clFuchsia", 0xFF00FF, "紫红色"}, {"clAqua", 0x00FFFF, "水绿色"},
    {"clWhite", 0xFFFFFF, "白色"},         {"clMoneyGreen", 0xC0DCC0, "淡绿色"}, {"clSkyBlue", 0xA6CAF0, "天蓝色"},
    {"clCream", 0xFFFBF0, "奶油色"},       {"clMedGray", 0xA0A0A4, "中灰色"},
};

// 0x00BBGGRR and 0xRRGGBB are each other's byte order.
quint32 swapped(quint32 v) { return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF); }

} // namespace

QStringList StandardColorNames()
{
    QStringList out;
    for (const NamedColor &c : kColors)
        out << QLatin1String(c.name);
    return out;
}

bool ColorFromText(const QString &text, quint32 &rgb)
{
    const QString t = text.trimmed();
    for (const NamedColor &c : kColors)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            // The table is already in 0xRRGGBB, so a name needs no swap.
            rgb = c.rgb;
            return true;
        }
    bool ok = false;
    const qlonglong value = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    // On refusal rgb keeps the value the caller gave it.
    if (!ok || value < 0 || value > 0xFFFFFF)
        return false;
    // "$000000FF" and "255" both parse to 255, which swaps to 0xFF0000, red.
    rgb = swapped(quint32(value));
    return true;
}

QString ColorCaption(quint32 rgb)
{
    // Bits above the low 24, such as alpha, would keep a standard colour from matching the table.
    rgb &= 0xFFFFFF;
    for (const NamedColor &c : kColors)
        if (c.rgb == rgb)
            return QString::fromUtf8(c.caption);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

QString ColorToText(quint32 rgb)
{
    rgb &= 0xFFFFFF;
    for (const NamedColor &c : kColors)
        if (c.rgb == rgb)
            return QLatin1String(c.name);
    // 0x123456 swaps to 0x563412 and is stored as "$00563412".
    return QStringLiteral("$%1").arg(swapped(rgb), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace DMForm
