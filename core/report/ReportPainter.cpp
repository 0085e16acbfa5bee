/*
 * Paints laid-out page items through QPainter. paintPage hands items one by one to paintItem,
 * which shrinks the caller's millimetre scale to hundredths and picks a routine by the element's
 * kind. Texts and barcode captions go through paintText and drawText, while bars and QR modules
 * share paintModules. paintFont sizes fonts so that points come out right in those small units,
 * and textSize measures with the same fonts. The painter must already be scaled to millimetres
 * from the paper's corner.
 */
#include "ReportPainter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace Report {

namespace {

// Painting happens in hundredths of a millimetre, so fonts are laid out at a size where the
// glyph metrics are exact whatever the device's resolution.
constexpr double kUnit = 100;
// The space kept between a text and the sides of its box.
constexpr double kTextInset = 0.4 * kUnit;

QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * kUnit, mm.y() * kUnit, mm.width() * kUnit, mm.height() * kUnit);
}

QTextOption textOption(const Element &e)
{
    Qt::Alignment a;
    a |= e.align == HAlign::Center ? Qt::AlignHCenter : e.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    a |= e.valign == VAlign::Top ? Qt::AlignTop : e.valign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
    QTextOption option(a);
    // Wrapping prefers word boundaries but may split a word that is wider than the box, which
    // would otherwise be cut off by the clip.
    option.setWrapMode(e.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    return option;
}

// Callers test for a width above zero first, because Qt draws a pen of width 0 as a one-pixel line
// at any scale.
QPen linePen(const QColor &color, double widthMm, LineStyle style)
{
    QPen pen(color, widthMm * kUnit);
    pen.setStyle(style == LineStyle::Dash ? Qt::DashLine : style == LineStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    // Flat caps end a line exactly at its end points; Qt's default square caps would lengthen it
    // by half the pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Tells whether the family has a bold style of its own, going by the style names in the font
// database. The answer is kept per family, so the styles are listed once.
bool hasBoldFace(const QFont &font)
{
    static QHash<QString, bool> known;
    // The family Qt matched, which may be the fallback and not the one asked for.
    const QString family = QFontInfo(font).family();
    const auto found = known.constFind(family);
    if (found != known.constEnd())
        return *found;
    bool bold = false;
    for (const QString &style : QFontDatabase::styles(family))
        bold = bold || style.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
    known.insert(family, bold);
    return bold;
}

// Under a plain scale the text is drawn in device pixels with the font at the device's size,
// so glyphs are hinted, and emboldened where a family has no bold face, as the device draws
// them; the box is the same either way.
void drawText(QPainter &p, const Element &e, const QRectF &box, const QString &text)
{
    QFont font = paintFont(e.font, p.device());
    const QTransform t = p.worldTransform();
    // A rotated, sheared or mirrored painter keeps its transform, as a font size can only stand in
    // for plain scaling.
    if (t.type() > QTransform::TxScale || t.m22() <= 0) {
        p.setFont(font);
        p.drawText(box, text, textOption(e));
        return;
    }
    // Undoes the enlargement of paintFont. At 300 dpi a 10 pt style comes as 84.67 pt, the scale
    // is 300 / 25.4 / 100 = 0.118, and the product is 10 pt again.
    font.setPointSizeF(font.pointSizeF() * t.m22());
    p.save();
    p.setWorldTransform(QTransform());
    p.setFont(font);
    // The painter's transform is now the identity, so the box is mapped with the one read before.
    const QRectF target = t.mapRect(box);
    p.drawText(target, text, textOption(e));
    if (e.font.bold && p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Picture && !hasBoldFace(font)) {
        // A recording (the print preview) is played back scaled, and scaled glyphs lose the
        // bold a family without a bold face only has by emboldening: drawn again a little to
        // the right instead.
        const double shift = QFontMetricsF(font, p.device()).height() * 0.03;
        // The shift is 3% of the line height and so grows with the text: 1.2 pixels at a height of
        // 40.
        p.drawText(target.translated(shift, 0), text, textOption(e));
    }
    p.restore();
}

// Fill first, then the text, then the frame, so that neither covers the frame. An empty text still
// gets its fill and frame, which is how blank filler rows keep their grid.
void paintText(QPainter &p, const Element &e, const QRectF &r, const QString &text)
{
    if (e.fill.isValid())
        p.fillRect(r, e.fill);
    if (!text.isEmpty()) {
        p.save();
        // Intersecting keeps a clip the caller may have set; replacing it would let text paint
        // outside that area.
        p.setClipRect(r, Qt::IntersectClip);
        p.setPen(e.color);
        drawText(p, e, r.adjusted(kTextInset, 0, -kTextInset, 0), text);
        p.restore();
    }
    if (e.frame != FrameNone && e.frameWidth > 0) {
        p.setPen(linePen(e.frameColor, e.frameWidth, LineStyle::Solid));
        if (e.frame & FrameLeft)
            p.drawLine(QLineF(r.topLeft(), r.bottomLeft()));
        if (e.frame & FrameTop)
            p.drawLine(QLineF(r.topLeft(), r.topRight()));
        if (e.frame & FrameRight)
            p.drawLine(QLineF(r.topRight(), r.bottomRight()));
        if (e.frame & FrameBottom)
            p.drawLine(QLineF(r.bottomLeft(), r.bottomRight()));
    }
}

// Runs of dark modules of one row as filled rectangles: fewer, seamless shapes.
void paintModules(QPainter &p, const Symbol &s, const QRectF &area)
{
    // The symbol is stretched to the area in both directions, so a caller that needs square
    // modules must pass an area of matching proportions. The symbol must not be null, as its size
    // is the divisor.
    const double mw = area.width() / s.width;
    const double mh = area.height() / s.height;
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < s.height; ++y) {
        int x = 0;
        while (x < s.width) {
            if (!s.dark(x, y)) {
                ++x;
                continue;
            }
            // Finds the end of the run, one past its last dark module. A row 1110010 gives two
            // rectangles, 3 modules wide at 0 and 1 wide at 5.
            int end = x;
            while (end < s.width && s.dark(end, y))
                ++end;
            p.fillRect(QRectF(area.left() + x * mw, area.top() + y * mh, (end - x) * mw, mh), Qt::black);
            x = end;
        }
    }
}

void paintBarcode(QPainter &p, const PageItem &item, const QRectF &r)
{
    const Element &e = *item.element;
    if (e.fill.isValid())
        p.fillRect(r, e.fill);
    // A copy of the style for the caption. Its fill is cleared because it is already painted and
    // would otherwise cover the box again, and twice as densely where it is translucent.
    Element caption = e;
    caption.align = HAlign::Center;
    caption.valign = VAlign::Bottom;
    caption.fill = QColor();
    caption.frame = FrameNone;
    caption.wordWrap = false;
    if (item.symbol.isNull()) {
        // Content that cannot be written as a barcode is printed as plain text in the middle of
        // the box, whatever showText says.
        caption.valign = VAlign::Middle;
        paintText(p, caption, r, item.text);
        return;
    }
    QRectF bars = r;
    if (e.showText) {
        // Points to millimetres with 15% added for line spacing: 8 pt takes 8 * 25.4 / 72 * 1.15 =
        // 3.25 mm off the bars.
        const double textHeight = e.font.size * 25.4 / 72 * 1.15 * kUnit;
        // In a box lower than the caption the bars shrink to nothing and the caption gets the
        // whole box, so no height turns negative.
        bars.setBottom(std::max(bars.top(), bars.bottom() - textHeight));
        paintText(p, caption, QRectF(r.left(), bars.bottom(), r.width(), r.bottom() - bars.bottom()), item.text);
    }
    paintModules(p, item.symbol, bars);
}

void paintQrCode(QPainter &p, const PageItem &item, const QRectF &r)
{
    const Element &e = *item.element;
    if (e.fill.isValid())
        p.fillRect(r, e.fill);
    if (item.symbol.isNull())
        return;
    // The largest centred square keeps the modules square in an oblong box.
    const double side = std::min(r.width(), r.height());
    paintModules(p, item.symbol, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side));
}

void paintPicture(QPainter &p, const PageItem &item, const QRectF &r)
{
    if (item.image.isNull())
        return;
    QRectF target = r;
    if (item.element->keepAspect) {
        QSizeF size = item.image.size();
        // The largest size of the image's proportions that fits: 400 x 200 pixels in a box of 30 x
        // 30 mm become 30 x 15 mm, centred.
        size.scale(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(), size.height());
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, item.image);
}

} // namespace

QString fallbackFontFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

QFont paintFont(const FontSpec &style, const QPaintDevice *device)
{
    QFont font;
    font.setFamilies({style.family, fallbackFontFamily()});
    // Point size for the painter's hundredths of a millimetre: Qt turns points into pixels by
    // the device's logical resolution.
    const int dpi = device ? device->logicalDpiY() : 96;
    // For 10 pt at 96 dpi this gives 264.6 pt, which Qt turns into 352.8 pixels, here 3.53 mm in
    // hundredths. Without a device 96 dpi is assumed.
    font.setPointSizeF(style.size * 25.4 * kUnit / dpi);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QSizeF textSize(const FontSpec &style, const QString &text, double width)
{
    // The probe only supplies a resolution; font and metrics must use the same device for the dpi
    // to cancel out.
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetricsF metrics(paintFont(style, &probe), &probe);
    const int flags = width > 0 ? Qt::TextWordWrap : 0;
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width > 0 ? width * kUnit : 1e9, 1e9), flags, text);
    // Both side insets, 0.8 mm together, are added to the width, as drawing the text takes them
    // off its box again.
    return QSizeF(box.width() / kUnit + 2 * kTextInset / kUnit, box.height() / kUnit);
}

// The item's element must be set. Saving and restoring around the item keeps its scale, pens and
// render hints from reaching the next one.
void paintItem(QPainter &p, const PageItem &item)
{
    const Element &e = *item.element;
    p.save();
    p.scale(1 / kUnit, 1 / kUnit);
    const QRectF r = units(item.rect);
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::Field:
        paintText(p, e, r, item.blank ? QString() : item.text);
        break;
    case ElementKind::Line:
        if (e.lineWidth > 0) {
            p.setPen(linePen(e.color, e.lineWidth, e.lineStyle));
            // The rectangle's diagonal: a height of zero gives a horizontal line, a width of zero
            // a vertical one.
            p.drawLine(QLineF(r.topLeft(), r.bottomRight()));
        }
        break;
    case ElementKind::Box:
        if (e.fill.isValid())
            p.fillRect(r, e.fill);
        if (e.lineWidth > 0) {
            p.setPen(linePen(e.color, e.lineWidth, e.lineStyle));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
        break;
    case ElementKind::Picture:
        if (!item.blank)
            paintPicture(p, item, r);
        break;
    case ElementKind::Barcode:
        if (!item.blank)
            paintBarcode(p, item, r);
        break;
    case ElementKind::QrCode:
        if (!item.blank)
            paintQrCode(p, item, r);
        break;
    }
    p.restore();
}

// Items are painted in list order, so a later one covers an earlier one where they overlap.
void paintPage(QPainter &painter, const Page &page)
{
    for (const PageItem &item : page.items)
        paintItem(painter, item);
}

} // namespace Report
