#pragma once
// A report template: the page, its bands and the elements on each band. Lengths are
// millimetres, font sizes points. The XML form is described in docs/report-templates.md.

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace Report {

/// Band types in the order they are kept and shown: the order in which they print on a page.
enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, MasterData, GroupFooter, Summary, PageFooter };

enum class ElementKind { Text, Field, Line, Box, Picture, Barcode, QrCode };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class LineStyle { Solid, Dash, Dot };

/// Sides of a text's frame, or-ed.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

/// A failure to read or write a template; the message is shown to the user.
class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &) const = default;
};

/// One element of a band. Every kind keeps all properties; a kind reads those it needs.
struct Element {
    ElementKind kind = ElementKind::Text;
    QString name;
    /// Position and size relative to the band's top-left corner (the page's left margin).
    /// A line runs from the top-left to the bottom-right corner of its rectangle.
    QRectF rect;
    /// Text, barcode, QR code: the content, literal text with expressions in [ ].
    /// Picture: an expression in [ ] giving the picture (a binary field or a file name).
    QString text;
    QString dataset; ///< Field: the dataset; empty for the master band's dataset
    QString field;   ///< Field: the column
    QString format;  ///< Text, field: display format of numbers (FormatFloat) and dates (FormatDateTime)
    int decimals = -1; ///< Field: fixed decimals when no format is given; -1 leaves the value as it is

    FontSpec font;
    QColor color = Qt::black; ///< text colour; line and box outline colour
    QColor fill;              ///< background; invalid for none
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wordWrap = false;
    int frame = FrameNone; ///< FrameSide values
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;

    double lineWidth = 0.2; ///< line, box outline (0: box without outline)
    LineStyle lineStyle = LineStyle::Solid;

    QString file;         ///< picture file
    QByteArray imageData; ///< picture embedded in the template (PNG, JPEG ... as read)
    bool keepAspect = true;

    QString symbology = QStringLiteral("Code128"); ///< barcode type, see barcodeSymbologies()
    bool showText = true;                          ///< barcode: the human-readable text below the bars
    QString eccLevel = QStringLiteral("M");        ///< QR code: L, M, Q or H

    bool operator==(const Element &) const = default;
};

struct Band {
    BandType type = BandType::MasterData;
    double height = 8;
    QString dataset;     ///< master data: the dataset whose rows it prints
    int rowsPerPage = 0; ///< master data: fixed lines per page, padded with empty lines (0: as fit)
    int columns = 1;     ///< master data: rows side by side across the page (labels)
    double columnGap = 0;
    QString condition;   ///< group header: a new group starts where the expression's value changes
    int level = 1;       ///< group header and footer: 1 is the outermost group
    bool newPage = false; ///< group header: every group after the first starts on a new page
    std::vector<Element> elements;

    bool operator==(const Band &) const = default;
};

struct PaperSize {
    QString name;
    double width;
    double height;
};

/// The paper names a template may give; "Custom" takes the width and height as written.
const std::vector<PaperSize> &paperSizes();

struct PageSetup {
    QString paper = QStringLiteral("A4");
    double width = 210;  ///< the paper upright
    double height = 297;
    bool landscape = false;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;

    /// Sets the paper by name; an unknown name keeps the width and height and is "Custom".
    void setPaper(const QString &name);
    /// The page as printed: width and height swapped when landscape.
    QSizeF size() const;
    /// Width between the margins, where the bands lie.
    double contentWidth() const { return size().width() - leftMargin - rightMargin; }
    bool operator==(const PageSetup &) const = default;
};

/// Barcode types the engine draws (names as written in templates).
QStringList barcodeSymbologies();

QString bandTypeName(BandType type);  ///< the XML name, "masterData"
bool bandTypeFromName(const QString &name, BandType &type);
QString bandCaption(BandType type);   ///< the Chinese caption shown in the designer
QString elementKindName(ElementKind kind);
bool elementKindFromName(const QString &name, ElementKind &kind);

class Template {
public:
    QString name;
    PageSetup page;
    std::vector<Band> bands; ///< kept in print order (see sortBands)

    /// The first band of the type; null when there is none.
    const Band *band(BandType type) const;
    Band *band(BandType type);
    int bandIndex(BandType type, int level = 0) const;
    /// The number of group levels (group headers).
    int groupLevels() const;
    /// Orders the bands by type, group headers outermost first and footers innermost first.
    void sortBands();

    /// Reads the XML form; throws TemplateError naming the line of a fault.
    static Template fromXml(const QByteArray &xml);
    QByteArray toXml() const;
    static Template fromFile(const QString &path);
    void saveFile(const QString &path) const;

    bool operator==(const Template &) const = default;
};

} // namespace Report
