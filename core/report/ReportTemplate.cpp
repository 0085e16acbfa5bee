/*
 * Holds what a report template needs besides its XML form: paper sizes, the names of band types
 * and element kinds, band search and ordering, and file access. The name tables serve both
 * directions, so the XML written from a template and the XML read back share one spelling. Loading
 * hands the file's bytes to fromXml() and saving writes what toXml() returns; a file that cannot
 * be read or written reaches the caller as a TemplateError.
 */
#include "ReportTemplate.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace Report {

// The base class gets a UTF-8 copy for what(); m_message keeps the QString so that it can be shown
// without converting back.
TemplateError::TemplateError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

const std::vector<PaperSize> &paperSizes()
{
    // Sizes are upright millimetres. "Custom" has no size of its own, and its zero width makes
    // setPaper() pass over it.
    static const std::vector<PaperSize> sizes = {
        {QStringLiteral("A3"), 297, 420},   {QStringLiteral("A4"), 210, 297},
        {QStringLiteral("A5"), 148, 210},   {QStringLiteral("B5"), 176, 250},
        {QStringLiteral("Letter"), 215.9, 279.4}, {QStringLiteral("Custom"), 0, 0},
    };
    return sizes;
}

void PageSetup::setPaper(const QString &name)
{
    // Case is ignored but the table's spelling is stored: "a4" gives "A4", 210 by 297. "Custom"
    // itself fails the width test and ends at the fallback below, which leaves width and height
    // alone.
    for (const PaperSize &p : paperSizes()) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0 && p.width > 0) {
            paper = p.name;
            width = p.width;
            height = p.height;
            return;
        }
    }
    paper = QStringLiteral("Custom");
}

QSizeF PageSetup::size() const
{
    return landscape ? QSizeF(height, width) : QSizeF(width, height);
}

QStringList barcodeSymbologies()
{
    return {QStringLiteral("Code128"), QStringLiteral("Code39"), QStringLiteral("Code93"),
            QStringLiteral("EAN13"),   QStringLiteral("EAN8"),   QStringLiteral("UPCA"),
            QStringLiteral("UPCE"),    QStringLiteral("ITF"),    QStringLiteral("Codabar")};
}

namespace {

struct BandName {
    BandType type;
    const char *name;
    const char *caption;
};

// Every BandType needs a row here: a type without one gets an empty name, which the XML reader
// refuses as a band type.
const BandName kBandNames[] = {
    {BandType::Title, "title", "报表标题"},
    {BandType::PageHeader, "pageHeader", "页眉"},
    {BandType::ColumnHeader, "columnHeader", "栏目标题"},
    {BandType::GroupHeader, "groupHeader", "分组头"},
    {BandType::MasterData, "masterData", "主数据"},
    {BandType::GroupFooter, "groupFooter", "分组尾"},
    {BandType::Summary, "summary", "报表合计"},
    {BandType::PageFooter, "pageFooter", "页脚"},
};

struct KindName {
    ElementKind kind;
    const char *name;
};

const KindName kKindNames[] = {
    {ElementKind::Text, "text"},       {ElementKind::Field, "field"},     {ElementKind::Line, "line"},
    {ElementKind::Box, "box"},         {ElementKind::Picture, "picture"}, {ElementKind::Barcode, "barcode"},
    {ElementKind::QrCode, "qrcode"},
};

// Sort key: groups headers ascending by level, footers descending, so nesting reads outward.
int orderKey(const Band &b)
{
    // Group headers have type value 3, so levels 1 and 2 give 3001 and 3002; footers have 5 and
    // give 5998 and 5997, the inner one first. Levels up to 999 stay inside their type's block of
    // 1000.
    const int base = int(b.type) * 1000;
    if (b.type == BandType::GroupHeader)
        return base + b.level;
    if (b.type == BandType::GroupFooter)
        return base + 999 - b.level;
    return base;
}

} // namespace

QString bandTypeName(BandType type)
{
    for (const BandName &b : kBandNames)
        if (b.type == type)
            return QString::fromLatin1(b.name);
    return {};
}

// An unknown name leaves `type` untouched, so the result must be checked before it is used.
bool bandTypeFromName(const QString &name, BandType &type)
{
    for (const BandName &b : kBandNames) {
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            type = b.type;
            return true;
        }
    }
    return false;
}

QString bandCaption(BandType type)
{
    for (const BandName &b : kBandNames)
        if (b.type == type)
            return QString::fromUtf8(b.caption);
    return {};
}

QString elementKindName(ElementKind kind)
{
    for (const KindName &k : kKindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

bool elementKindFromName(const QString &name, ElementKind &kind)
{
    for (const KindName &k : kKindNames) {
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

const Band *Template::band(BandType type) const
{
    for (const Band &b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

Band *Template::band(BandType type)
{
    return const_cast<Band *>(std::as_const(*this).band(type));
}

int Template::bandIndex(BandType type, int level) const
{
    for (size_t i = 0; i < bands.size(); ++i) {
        const Band &b = bands[i];
        // Only group bands are told apart by level, and level 0 accepts the first of them; for
        // other types the level is ignored.
        const bool grouped = type == BandType::GroupHeader || type == BandType::GroupFooter;
        if (b.type == type && (!grouped || level == 0 || b.level == level))
            return int(i);
    }
    return -1;
}

int Template::groupLevels() const
{
    return int(std::count_if(bands.begin(), bands.end(),
                             [](const Band &b) { return b.type == BandType::GroupHeader; }));
}

void Template::sortBands()
{
    // Stable, so bands with equal keys, such as two master data bands, keep their relative order.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const Band &a, const Band &b) { return orderKey(a) < orderKey(b); });
}

Template Template::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("无法打开报表格式文件%1：%2").arg(path, file.errorString()));
    return fromXml(file.readAll());
}

void Template::saveFile(const QString &path) const
{
    // Written beside and renamed over, so a failed write never leaves half a template.
    QSaveFile file(path);
    // The steps stop at the first failure; unless commit() succeeds, an existing file keeps its
    // old contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml()) < 0 || !file.commit())
        throw TemplateError(QStringLiteral("无法保存报表格式文件%1：%2").arg(path, file.errorString()));
}

} // namespace Report
