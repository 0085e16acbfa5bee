// The XML form of a template (docs/report-templates.md). Attributes left out take the
// defaults of Element and Band, and the writer leaves out what equals the default.

#include "ReportTemplate.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace Report {

namespace {

// The position of a name in these three lists is the value of its enumerator: choice() casts the
// index it finds to the enum, and the writer indexes by the enum. "center" is entry 1, which is
// HAlign::Center. Reordering a list or its enum alone would change what stored templates mean.
const char *const kAlignNames[] = {"left", "center", "right"};
const char *const kVAlignNames[] = {"top", "middle", "bottom"};
const char *const kLineStyleNames[] = {"solid", "dash", "dot"};

QString number(double v)
{
    // Rounds to two decimals, so 0.125 is stored as 0.13 and anything finer is lost on saving. The
    // 'g' format leaves out trailing zeros: 8.0 becomes "8".
    return QString::number(std::round(v * 100) / 100, 'g', 12);
}

QString frameText(int frame)
{
    // All four sides have a word of their own; otherwise the set bits are joined, so 5 (left 1
    // plus right 4) gives "left,right", which Reader::frame() splits again.
    if (frame == FrameAll)
        return QStringLiteral("all");
    QStringList sides;
    if (frame & FrameLeft)
        sides << QStringLiteral("left");
    if (frame & FrameTop)
        sides << QStringLiteral("top");
    if (frame & FrameRight)
        sides << QStringLiteral("right");
    if (frame & FrameBottom)
        sides << QStringLiteral("bottom");
    return sides.isEmpty() ? QStringLiteral("none") : sides.join(QLatin1Char(','));
}

// Walks the XML once, from start to end. The attribute helpers look at the start element the
// stream stands on, so a read function must take its attributes before it moves on to children or
// text, and must leave the stream at the end of its own element for the caller's loop.
class Reader {
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    Template read()
    {
        Template t;
        // Input that does not parse and a well-formed document with another root both end here;
        // hasError() decides which message is given.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
            fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("根元素不是report"));
        t.name = m_xml.attributes().value(QLatin1String("name")).toString();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page"))
                readPage(t.page);
            else if (m_xml.name() == QLatin1String("band"))
                t.bands.push_back(readBand());
            else
                m_xml.skipCurrentElement();
        }
        // readNextStartElement() returns false at the end of the parent and on a syntax error
        // alike, so the loops here and in readBand() simply stop on a fault. Without this check a
        // file cut off in the middle could load as a shorter template.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // The XML may list bands in any order, while Template::bands is kept in print order.
        t.sortBands();
        return t;
    }

private:
    // Being [[noreturn]] lets choice() end in a call to this without returning a value. The line
    // reported is the stream's current one, so faults are best raised while it still stands on the
    // element concerned.
    [[noreturn]] void fail(const QString &what) const
    {
        throw TemplateError(QStringLiteral("报表格式文件有误（第%1行）：%2").arg(m_xml.lineNumber()).arg(what));
    }

    bool has(const char *name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    QString text(const char *name, const QString &fallback = {}) const
    {
        // The fallback is for an absent attribute only; one written as "" gives an empty string.
        return has(name) ? m_xml.attributes().value(QLatin1String(name)).toString() : fallback;
    }
    double real(const char *name, double fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double v = text(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("属性%1的值不是数字：%2").arg(QLatin1String(name), text(name)));
        return v;
    }
    int integer(const char *name, int fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const int v = text(name).trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("属性%1的值不是整数：%2").arg(QLatin1String(name), text(name)));
        return v;
    }
    bool flag(const char *name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        // Any other value, an empty one included, reads as false even where the fallback is true.
        const QString v = text(name).trimmed().toLower();
        return v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("t");
    }
    QColor color(const char *name, const QColor &fallback) const
    {
        if (!has(name))
            return fallback;
        const QString v = text(name).trimmed();
        // An invalid QColor stands for no colour, so "none" is a value of its own and differs from
        // leaving the attribute out, which gives the fallback.
        if (v.isEmpty() || v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return QColor();
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("属性%1不是颜色：%2").arg(QLatin1String(name), v));
        return c;
    }
    template <typename E, size_t N>
    E choice(const char *name, const char *const (&names)[N], E fallback) const
    {
        if (!has(name))
            return fallback;
        const QString v = text(name).trimmed();
        for (size_t i = 0; i < N; ++i)
            if (v.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
                return E(i);
        fail(QStringLiteral("属性%1的值无效：%2").arg(QLatin1String(name), v));
    }
    int frame() const
    {
        if (!has("frame"))
            return FrameNone;
        int f = FrameNone;
        // The sides add up: "left, bottom" gives 1 | 8 = 9. "none" adds nothing, so it does not
        // cancel a side named beside it.
        for (const QString &part : text("frame").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString s = part.trimmed().toLower();
            if (s == QLatin1String("all"))
                f |= FrameAll;
            else if (s == QLatin1String("left"))
                f |= FrameLeft;
            else if (s == QLatin1String("top"))
                f |= FrameTop;
            else if (s == QLatin1String("right"))
                f |= FrameRight;
            else if (s == QLatin1String("bottom"))
                f |= FrameBottom;
            else if (s != QLatin1String("none"))
                fail(QStringLiteral("边框的值无效：%1").arg(part));
        }
        return f;
    }

    void readPage(PageSetup &page)
    {
        // The name must be applied first, since it sets the width and height that serve as
        // fallbacks on the next lines. paper="A5" alone gives 148 by 210, while a written width or
        // height wins over the named size. An unknown name without sizes keeps the defaults, 210
        // by 297.
        page.setPaper(text("paper", page.paper));
        page.width = real("width", page.width);
        page.height = real("height", page.height);
        if (page.width <= 0 || page.height <= 0)
            fail(QStringLiteral("纸张大小无效"));
        // Any other orientation, or none, means upright. Width and height are not swapped here;
        // PageSetup::size() does that.
        page.landscape = text("orientation").trimmed().compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
        page.leftMargin = real("left", page.leftMargin);
        page.topMargin = real("top", page.topMargin);
        page.rightMargin = real("right", page.rightMargin);
        page.bottomMargin = real("bottom", page.bottomMargin);
        // Goes to the end of the page element, so that the loop in read() continues with its next
        // sibling.
        m_xml.skipCurrentElement();
    }

    Band readBand()
    {
        Band b;
        if (!bandTypeFromName(text("type"), b.type))
            fail(QStringLiteral("未知的带区类型：%1").arg(text("type")));
        // Numbers out of range are pulled to the nearest usable value instead of being refused: a
        // height of -5 becomes 0, and 0 columns become 1. Text that is not a number still fails.
        b.height = std::max(0.0, real("height", b.height));
        b.dataset = text("dataset");
        b.rowsPerPage = std::max(0, integer("rowsPerPage", 0));
        b.columns = std::max(1, integer("columns", 1));
        b.columnGap = std::max(0.0, real("columnGap", 0));
        b.condition = text("condition");
        b.level = std::max(1, integer("level", 1));
        b.newPage = flag("newPage", false);
        while (m_xml.readNextStartElement()) {
            ElementKind kind;
            // The tag itself names the element kind; an unknown tag is skipped together with its
            // contents.
            if (elementKindFromName(m_xml.name().toString(), kind))
                b.elements.push_back(readElement(kind));
            else
                m_xml.skipCurrentElement();
        }
        return b;
    }

    Element readElement(ElementKind kind)
    {
        // Attributes are read for every kind alike, and those left out keep the values of a fresh
        // Element.
        Element e;
        e.kind = kind;
        e.name = text("name");
        e.rect = QRectF(real("x", 0), real("y", 0), real("width", 0), real("height", 0));
        e.dataset = text("dataset");
        e.field = text("field");
        e.format = text("format");
        e.decimals = integer("decimals", -1);
        e.font.family = text("font", e.font.family);
        e.font.size = real("size", e.font.size);
        if (e.font.size <= 0)
            fail(QStringLiteral("字号无效"));
        e.font.bold = flag("bold", false);
        e.font.italic = flag("italic", false);
        e.font.underline = flag("underline", false);
        e.color = color("color", e.color);
        e.fill = color("fill", QColor());
        e.align = choice("align", kAlignNames, e.align);
        e.valign = choice("valign", kVAlignNames, e.valign);
        e.wordWrap = flag("wrap", false);
        e.frame = frame();
        e.frameWidth = real("frameWidth", e.frameWidth);
        e.frameColor = color("frameColor", e.frameColor);
        e.lineWidth = real("lineWidth", e.lineWidth);
        e.lineStyle = choice("style", kLineStyleNames, e.lineStyle);
        e.file = text("file");
        e.keepAspect = flag("keepAspect", true);
        // "type" and "level" mean something else on a band, where they give the band type and the
        // group level.
        e.symbology = text("type", e.symbology);
        e.showText = flag("showText", true);
        e.eccLevel = text("level", e.eccLevel).trimmed().toUpper();
        if (kind == ElementKind::Picture) {
            e.text = text("source");
            // The expression sits in an attribute and so is taken before readElementText() moves
            // the stream. The element's text is the embedded picture in Base64; fromBase64()
            // passes over characters outside its alphabet, so line breaks and indentation in it do
            // not matter.
            e.imageData = QByteArray::fromBase64(m_xml.readElementText().toLatin1());
        } else {
            // Child elements are skipped here and only the direct text is kept. In a picture, a
            // child element is an error, which the check below reports.
            e.text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return e;
    }

    QXmlStreamReader m_xml;
};

// The counterpart of Reader: each value goes out under the attribute name that is looked up there,
// and a value may be left out only if reading restores the same default. An element's attributes
// must come before its text or children, because QXmlStreamWriter accepts them only right after
// the start element.
class Writer {
public:
    // The XML goes straight into the caller's array, which has to outlive the writer.
    explicit Writer(QByteArray *out) : m_xml(out) { m_xml.setAutoFormatting(true); }

    void write(const Template &t)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("report"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
        if (!t.name.isEmpty())
            m_xml.writeAttribute(QStringLiteral("name"), t.name);
        writePage(t.page);
        for (const Band &b : t.bands)
            writeBand(b);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void attr(const char *name, const QString &value) { m_xml.writeAttribute(QLatin1String(name), value); }
    void attr(const char *name, double value) { attr(name, number(value)); }
    void flag(const char *name, bool value) { attr(name, value ? QStringLiteral("true") : QStringLiteral("false")); }
    // The invalid colour becomes "none", the word Reader::color() turns back into an invalid
    // colour.
    void color(const char *name, const QColor &c) { attr(name, c.isValid() ? c.name() : QStringLiteral("none")); }

    void writePage(const PageSetup &p)
    {
        m_xml.writeStartElement(QStringLiteral("page"));
        attr("paper", p.paper);
        // The size is written for named papers too, and upright: landscape A4 gives 210 and 297
        // with the orientation beside them.
        attr("width", p.width);
        attr("height", p.height);
        attr("orientation", p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        attr("left", p.leftMargin);
        attr("top", p.topMargin);
        attr("right", p.rightMargin);
        attr("bottom", p.bottomMargin);
        m_xml.writeEndElement();
    }

    void writeBand(const Band &b)
    {
        // A fresh Band supplies the defaults to compare with. Changing a default in Band therefore
        // also changes what existing templates mean where the attribute was left out.
        const Band d;
        m_xml.writeStartElement(QStringLiteral("band"));
        attr("type", bandTypeName(b.type));
        attr("height", b.height);
        // Properties are written only for the band types that use them, so a rowsPerPage set on a
        // summary band is gone after saving and loading.
        if (b.type == BandType::MasterData) {
            attr("dataset", b.dataset);
            if (b.rowsPerPage != d.rowsPerPage)
                attr("rowsPerPage", QString::number(b.rowsPerPage));
            if (b.columns != d.columns)
                attr("columns", QString::number(b.columns));
            if (b.columnGap != d.columnGap)
                attr("columnGap", b.columnGap);
        }
        if (b.type == BandType::GroupHeader || b.type == BandType::GroupFooter)
            attr("level", QString::number(b.level));
        if (b.type == BandType::GroupHeader) {
            attr("condition", b.condition);
            if (b.newPage)
                flag("newPage", true);
        }
        for (const Element &e : b.elements)
            writeElement(e);
        m_xml.writeEndElement();
    }

    void writeElement(const Element &e)
    {
        const Element d;
        m_xml.writeStartElement(elementKindName(e.kind));
        if (!e.name.isEmpty())
            attr("name", e.name);
        attr("x", e.rect.x());
        attr("y", e.rect.y());
        attr("width", e.rect.width());
        attr("height", e.rect.height());
        const bool textual = e.kind == ElementKind::Text || e.kind == ElementKind::Field;
        // A barcode takes a font for the readable text below its bars, but none of the alignment,
        // format and frame attributes further down.
        if (textual || e.kind == ElementKind::Barcode) {
            if (e.font.family != d.font.family)
                attr("font", e.font.family);
            if (e.font.size != d.font.size)
                attr("size", e.font.size);
            if (e.font.bold)
                flag("bold", true);
            if (e.font.italic)
                flag("italic", true);
            if (e.font.underline)
                flag("underline", true);
        }
        if (e.color != d.color)
            color("color", e.color);
        if (e.fill.isValid())
            color("fill", e.fill);
        if (textual) {
            if (e.kind == ElementKind::Field) {
                if (!e.dataset.isEmpty())
                    attr("dataset", e.dataset);
                attr("field", e.field);
                // A negative count means no fixed decimals; it is left out and reads back as -1.
                if (e.decimals >= 0)
                    attr("decimals", QString::number(e.decimals));
            }
            if (!e.format.isEmpty())
                attr("format", e.format);
            if (e.align != d.align)
                attr("align", QLatin1String(kAlignNames[int(e.align)]));
            if (e.valign != d.valign)
                attr("valign", QLatin1String(kVAlignNames[int(e.valign)]));
            if (e.wordWrap)
                flag("wrap", true);
            if (e.frame != FrameNone) {
                attr("frame", frameText(e.frame));
                if (e.frameWidth != d.frameWidth)
                    attr("frameWidth", e.frameWidth);
                if (e.frameColor != d.frameColor)
                    color("frameColor", e.frameColor);
            }
        }
        if (e.kind == ElementKind::Line || e.kind == ElementKind::Box) {
            // A box without outline has width 0, which differs from the default 0.2 and so is
            // written.
            if (e.lineWidth != d.lineWidth)
                attr("lineWidth", e.lineWidth);
            if (e.lineStyle != d.lineStyle)
                attr("style", QLatin1String(kLineStyleNames[int(e.lineStyle)]));
        }
        // Text content comes last, after all attributes of the element.
        switch (e.kind) {
        case ElementKind::Picture:
            if (!e.text.isEmpty())
                attr("source", e.text);
            if (!e.file.isEmpty())
                attr("file", e.file);
            if (!e.keepAspect)
                flag("keepAspect", false);
            if (!e.imageData.isEmpty())
                m_xml.writeCharacters(QString::fromLatin1(e.imageData.toBase64()));
            break;
        case ElementKind::Barcode:
            attr("type", e.symbology);
            if (!e.showText)
                flag("showText", false);
            m_xml.writeCharacters(e.text);
            break;
        case ElementKind::QrCode:
            attr("level", e.eccLevel);
            m_xml.writeCharacters(e.text);
            break;
        case ElementKind::Text:
            m_xml.writeCharacters(e.text);
            break;
        // Field, line and box have no content of their own; a text held by such an element is not
        // saved.
        default:
            break;
        }
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

} // namespace

Template Template::fromXml(const QByteArray &xml)
{
    // A fault leaves read() as a TemplateError, so a partly filled template is not returned.
    return Reader(xml).read();
}

QByteArray Template::toXml() const
{
    QByteArray out;
    Writer(&out).write(*this);
    return out;
}

} // namespace Report
