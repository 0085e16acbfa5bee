/*
 * Builds the table of GSP record definitions and generates from it the XML print templates that
 * PrintFormats receives as starters. Records() creates the definitions once and both lookups scan
 * that same table, so the pointers they return stay valid while the program runs. MemberRecord and
 * DrugRecordFields supply parts that definitions have in common. RegisterStarterTemplates walks
 * the table and lets StarterTemplate lay out a record's visible columns on an A4 page, with
 * StartTemplate writing the opening of the document. The split-sales prints are registered apart,
 * from a definition the table does not list.
 */
#include "GspRecords.h"

#include "GridLayout.h"

#include "PrintFormats.h"
#include "DataChangeRequests.h"
#include "QualityArchive.h"
#include "SplitSales.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace Gsp {

namespace {
// The records the engine serves. A new record is a function of its own file, listed here once.
std::vector<Record> makeRecords()
{
    // The order counts for the lookups below: if two definitions shared a menu item or member, the
    // one listed first would be found.
    return {TrainingPlan(),        TrainingRecord(),   DrugRecall(),          DrugRetrieval(),
            Carriers(),            Drivers(),          Vehicles(),            StopSaleNotice(),
            LiftStopNotice(),      KeyMaintenanceDrugs(), MaintenancePlan(),  DisplayCheckPlan(),
            MaintenanceRecord(),   DisplayCheckRecord(), NearExpiryTracking(), ScrapDestruction(),
            StaffHealthChecks(),   StaffHealthFile(),  UnqualifiedLossApproval(), UnqualifiedHandling(),
            ForeignMatterChecks(), Pharmacists(),      PharmacistService(),   Instruments(),
            InstrumentVerifications(), Equipment(),    EquipmentUse(),        EquipmentMaintenance(),
            DrugPurchases(),       HerbPurchases(),    HerbalPiecePurchases(), DrugArrivals(),
            DrugAcceptances(),     HealthProductAcceptances(), HerbAcceptances(), HerbalPieceAcceptances(),
            DeviceAcceptances(),   TransferAcceptances(), PurchaseReturns(),  DrugSales(),
            SalesReturns(),        PrescriptionSales(), OutboundReviews(),    OutOfStock(),
            EphedrineSales(),      ColdMedicineSales(), ChangeRequestList(), ChangeApprovalList(),
            QualityArchiveList(),
            RejectionReports(),    HerbalLoadingChecks(), HerbalClearingChecks(), SystemInspections(),
            TemperatureCollection(), ExpiredDrugRecovery(), AdverseReactionReports(), TemperatureSheet(),
            DrugTransport(),       SupplierStaff(),    SupplierProducts()};
}
} // namespace

const std::vector<Record> &Records()
{
    // Built at the first call. The functions that make the definitions must not call Records()
    // themselves, because re-entering the initialization of a local static is undefined behaviour.
    static const std::vector<Record> records = makeRecords();
    return records;
}

// The comparison is exact, case included, unlike the field and column lookups of Record. The
// caller must handle nullptr for a menu item that no record claims.
const Record *RecordOfItem(const QString &menuItem)
{
    for (const Record &r : Records())
        if (r.menuItem == menuItem)
            return &r;
    return nullptr;
}

const Record *RecordOfMember(const QString &member)
{
    for (const Record &r : Records())
        if (r.member == member)
            return &r;
    return nullptr;
}

// Leaves the report element open: the caller writes its bands into it and then closes both the
// element and the document. The margin applies to all four sides.
void StartTemplate(QXmlStreamWriter &w, const QString &title, bool landscape, int margin)
{
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("name"), title);
    // The attributes written next still belong to this empty element; the stream writer closes it
    // when the following element starts.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), QStringLiteral("A4"));
    w.writeAttribute(QStringLiteral("orientation"), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    for (const char *side : {"left", "top", "right", "bottom"})
        w.writeAttribute(QLatin1String(side), QString::number(margin));
}

// Derives the keys from the member name: "YGPXJL" gives the table, menu item and conditions key
// "GSP_YGPXJL" and the report key "YGPXJL". A definition that departs from this pattern overwrites
// the field afterwards. Member and period are read as Latin-1 and so must be plain column-style
// names, while the captions are UTF-8. With an empty dialogCaption, addCaption() falls back to the
// caption.
Record MemberRecord(const char *member, const char *caption, const char *dialogCaption, const char *period,
                    const char *periodLabel)
{
    Record r;
    r.member = QLatin1String(member);
    r.table = QStringLiteral("GSP_") + r.member;
    r.caption = QString::fromUtf8(caption);
    r.dialogCaption = QString::fromUtf8(dialogCaption);
    r.menuItem = r.table;
    r.reportKey = r.member;
    r.conditionsKey = r.table;
    r.periodColumn = QLatin1String(period);
    r.periodLabel = QString::fromUtf8(periodLabel);
    return r;
}

// The order here is the order in the dialog. Returned by value, so a definition can append to its
// copy or change it without affecting other records.
std::vector<Field> DrugRecordFields()
{
    return {
        {.name = "YPBM", .label = "药品编码："},
        {.name = "YPMC", .label = "药品名称："},
        {.name = "TYMC", .label = "通用名称："},
        {.name = "YPGG", .label = "规    格："},
        {.name = "JXMC", .label = "剂    型："},
        {.name = "SCCJ", .label = "生产厂家："},
        {.name = "JLDW", .label = "单    位："},
        {.name = "SL", .label = "数    量：", .kind = FieldKind::Number},
        {.name = "SCPH", .label = "生产批号："},
        {.name = "YXQZ", .label = "有效期至：", .kind = FieldKind::Date},
    };
}

// Lays out either the list grid or, with `ofLines`, the line grid as one table across the page.
// Widths are first collected as relative weights, then scaled to millimetres, and both the header
// cells and the data fields are placed from the same `lefts` and `widths`, which keeps them
// aligned.
QByteArray StarterTemplate(const Record &record, bool ofLines)
{
    std::vector<const GridColumn *> columns;
    for (const GridColumn &c : ofLines ? record.lines.columns : record.grid)
        if (!c.hidden)
            columns.push_back(&c);
    const QString title = ofLines && !record.printTitle.isEmpty() ? record.printTitle : record.caption;
    // A landscape A4 page is 297 mm wide and loses 10 mm at each side, so this must change
    // together with the margin or orientation passed to StartTemplate.
    const double pageWidth = 277;
    // Each column's share of the page follows the width of what it usually holds or of its
    // title on two lines, in half-width characters, so days are not cut where units need little.
    const auto halfWidths = [](const QString &t) {
        // Characters from U+2E80 up, which include the Chinese ones, count double: "规格" gives 4
        // and "SL" gives 2.
        double n = 0;
        for (const QChar ch : t)
            n += ch.unicode() < 0x2E80 ? 1 : 2;
        return n;
    };
    std::vector<double> widths;
    double total = 0;
    for (const GridColumn *c : columns) {
        static const QStringList longTexts = {
            QStringLiteral("YPMC"), QStringLiteral("TYMC"), QStringLiteral("SCCJ"), QStringLiteral("DWMC"),
            QStringLiteral("CDMC"), QStringLiteral("PZWH"), QStringLiteral("SSXK"), QStringLiteral("BMMC"),
            QStringLiteral("DZ"),   QStringLiteral("LXDZ"), QStringLiteral("NR")};
        static const QStringList shortTexts = {QStringLiteral("JLDW"), QStringLiteral("XB"), QStringLiteral("NL")};
        static const QStringList phones = {QStringLiteral("DH"), QStringLiteral("LXDH")};
        static const QStringList codes = {QStringLiteral("YPBM"), QStringLiteral("SCPH"), QStringLiteral("MJPH")};
        // The first matching test decides, so a known column name outranks its format. The "hh"
        // test has to precede "yyyy": a format with date and time contains both and needs the
        // wider 19.
        double content = 7;
        if (c->name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            content = 10; // a bill number of 16 digits on two lines
        else if (c->name.compare(QLatin1String("SFZH"), Qt::CaseInsensitive) == 0)
            content = 19; // an identity card's 18 digits on one line: read back, not wrapped
        else if (phones.contains(c->name, Qt::CaseInsensitive))
            content = 12; // a mobile number's 11 digits on one line
        else if (codes.contains(c->name, Qt::CaseInsensitive))
            content = 12; // a drug code or a batch of 8 characters on one line
        else if (c->name.compare(QLatin1String("YPGG"), Qt::CaseInsensitive) == 0)
            content = 10; // a pack size (规格, "0.25g*24粒") on two lines, which the row holds
        else if (longTexts.contains(c->name, Qt::CaseInsensitive))
            content = 11;
        else if (shortTexts.contains(c->name, Qt::CaseInsensitive))
            content = 3;
        else if (c->format.contains(QLatin1String("hh")))
            content = 19;
        else if (c->format.contains(QLatin1String("yyyy")))
            content = 15;
        // A title may take two lines and a name wraps; a day keeps the width it needs. A title
        // of levels ("上午|库内|温度℃") needs the width of its own, lowest level only.
        const double w = qMax(std::ceil(halfWidths(GridTitleLevels(c->title).last()) / 2), content);
        // For "上午|库内|温度℃" the last level counts 2 + 2 + 1 = 5 half-widths, halved and rounded up
        // to 3, so the default content of 7 wins. A title of 16 Chinese characters would give 16
        // and win over that 7.
        widths.push_back(w);
        total += w;
    }
    // Weights of 10 and 15 become 110.8 and 166.2 mm, filling the page exactly. Without visible
    // columns the loop does not run, so the zero total is never divided by.
    for (double &w : widths)
        w = pageWidth * w / total;
    std::vector<double> lefts(widths.size(), 0);
    // Summed from unrounded widths; rounding to 0.1 mm happens on writing, so its error does not
    // build up from column to column.
    for (size_t i = 1; i < widths.size(); ++i)
        lefts[i] = lefts[i - 1] + widths[i - 1];
    const auto mm = [](double v) { return QString::number(v, 'f', 1); };

    QByteArray xml;
    QXmlStreamWriter w(&xml);
    StartTemplate(w, title, true, 10);

    // Attributes must all be written before the characters, since the stream writer closes the
    // start tag at the first content. writeCharacters escapes the markup characters in captions.
    const auto text = [&](const QString &name, double x, double y, double wd, double h, const QString &content,
                          const QList<QPair<QString, QString>> &more = {}) {
        w.writeStartElement(QStringLiteral("text"));
        if (!name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), name);
        w.writeAttribute(QStringLiteral("x"), mm(x));
        w.writeAttribute(QStringLiteral("y"), mm(y));
        w.writeAttribute(QStringLiteral("width"), mm(wd));
        w.writeAttribute(QStringLiteral("height"), mm(h));
        for (const auto &[k, v] : more)
            w.writeAttribute(k, v);
        w.writeCharacters(content);
        w.writeEndElement();
    };
    // Only opens the band, so that elements can be nested in it; every call needs its own
    // writeEndElement once the contents are written.
    const auto band = [&](const char *type, double height, const QString &dataset = {}) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), QLatin1String(type));
        w.writeAttribute(QStringLiteral("height"), mm(height));
        if (!dataset.isEmpty())
            w.writeAttribute(QStringLiteral("dataset"), dataset);
    };

    band("pageHeader", 20);
    text(QStringLiteral("tTitle"), 0, 0, pageWidth, 9, title,
         {{"font", "黑体"}, {"size", "16"}, {"bold", "true"}, {"align", "center"}});
    if (!record.periodColumn.isEmpty())
        text(QStringLiteral("tRQ"), 0, 12, 120, 5, QStringLiteral("日期范围：[起始日期] 至 [截止日期]"));
    // Uses the same name and place as the period text above, so a sheet's definition is expected
    // to leave periodColumn empty.
    if (!record.sheet.isEmpty()) // a month sheet: its year and month
        text(QStringLiteral("tRQ"), 0, 12, 120, 5, QStringLiteral("年度:[年度]月份:[月份]"));
    if (record.listsDepartments())
        text(QStringLiteral("tBM"), 120, 12, 100, 5, QStringLiteral("部门：[部门]"));
    w.writeEndElement();

    // The titles on their levels: neighbours that share the upper parts of their titles share
    // one cell of that level; a title's own last part takes the rest of the header's height.
    int depth = 1;
    for (const GridColumn *c : columns)
        depth = std::max(depth, int(GridTitleLevels(c->title).size()));
    // A header of plain titles is one row of 8 mm; with levels each takes 5 mm, so three levels
    // make a header of 15 mm.
    const double levelHeight = depth == 1 ? 8 : 5;
    const QList<QPair<QString, QString>> titleLook = {{"bold", "true"}, {"align", "center"}, {"valign", "middle"},
                                                      {"wrap", "true"}, {"size", "8"}, {"frame", "all"},
                                                      {"fill", "#eeeeee"}};
    band("columnHeader", levelHeight * depth);
    for (int level = 0; level + 1 < depth; ++level)
        for (size_t i = 0; i < columns.size();) {
            // Columns join on an equal prefix, while the text printed is the first column's part
            // at this level. An empty prefix draws nothing and joins nothing; the column's own
            // title cell covers that space. As `j` starts at i + 1, the scan always moves on.
            const QString prefix = GridTitlePrefix(columns[i]->title, level);
            size_t j = i + 1;
            while (!prefix.isEmpty() && j < columns.size() && GridTitlePrefix(columns[j]->title, level) == prefix)
                ++j;
            if (!prefix.isEmpty())
                text({}, lefts[i], level * levelHeight, lefts[j - 1] + widths[j - 1] - lefts[i], levelHeight,
                     GridTitleLevels(columns[i]->title).at(level), titleLook);
            i = j;
        }
    for (size_t i = 0; i < columns.size(); ++i) {
        const QStringList parts = GridTitleLevels(columns[i]->title);
        // With three levels of 5 mm, a one-level title starts at 0 and is 15 mm high, a two-level
        // title starts at 5 with 10 mm, and a three-level title starts at 10 with 5 mm.
        const double top = (parts.size() - 1) * levelHeight;
        text({}, lefts[i], top, widths[i], levelHeight * depth - top, parts.last(), titleLook);
    }
    w.writeEndElement();

    // The dataset must match the columns chosen at the top: SQL_MX with the lines' columns, SQL_ZB
    // with the list's. The band's height is repeated in its cells, so the frames of successive
    // rows meet.
    band("masterData", 6.5, ofLines ? QStringLiteral("SQL_MX") : QStringLiteral("SQL_ZB"));
    for (size_t i = 0; i < columns.size(); ++i) {
        // A ticked 'T' prints as a tick, an unticked one as nothing, as the grid shows them.
        if (columns[i]->checkBox || record.sheet.flags.contains(columns[i]->name, Qt::CaseInsensitive)) {
            // The tick is an expression in a text element, not a field: column SH yields
            // [IIF(SH='T','√','')]. Flags of a month sheet are tested too, as they need not have
            // `checkBox` set on their grid column.
            text(QStringLiteral("f") + columns[i]->name, lefts[i], 0, widths[i], 6.5,
                 QStringLiteral("[IIF(%1='T','√','')]").arg(columns[i]->name),
                 {{"size", "8"}, {"align", "center"}, {"valign", "middle"}, {"frame", "all"}});
            continue;
        }
        w.writeEmptyElement(QStringLiteral("field"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("f") + columns[i]->name);
        w.writeAttribute(QStringLiteral("x"), mm(lefts[i]));
        w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("width"), mm(widths[i]));
        w.writeAttribute(QStringLiteral("height"), QStringLiteral("6.5"));
        w.writeAttribute(QStringLiteral("size"), QStringLiteral("8"));
        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("middle"));
        w.writeAttribute(QStringLiteral("field"), columns[i]->name);
        const QString &format = columns[i]->format;
        // A format without "yyyy" is taken as a number format, so "0.00" is right-aligned even
        // when `number` is off. A number without a format gets two to four decimals. Everything
        // else, dates and plain text, may wrap.
        if (columns[i]->number || (!format.isEmpty() && !format.contains(QLatin1String("yyyy")))) {
            w.writeAttribute(QStringLiteral("format"), format.isEmpty() ? QStringLiteral("0.00##") : format);
            w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
        } else {
            // "yyyy-MM-dd" becomes "yyyy-mm-dd". The replacement works on a copy because `format`
            // refers to the record's own column.
            if (!format.isEmpty()) // the grid's Qt date format in the template's own words
                w.writeAttribute(QStringLiteral("format"), QString(format).replace(QLatin1String("MM"), QLatin1String("mm")));
            w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
        }
        w.writeAttribute(QStringLiteral("frame"), QStringLiteral("all"));
    }
    w.writeEndElement();

    band("pageFooter", 8);
    text(QStringLiteral("tPage"), 0, 2, pageWidth, 5, QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"),
         {{"align", "center"}});
    w.writeEndElement();

    // Closes the report element that StartTemplate opened.
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

void RegisterStarterTemplates()
{
    // The split-sales register prints its two lists on templates of their own.
    const Record splits = SplitLines();
    PrintFormats::setStarterTemplate(PrintFormats::Family::Gsp, splits.reportKey, StarterTemplate(splits));
    {
        // The copy keeps the period and department settings, so the second print has the same page
        // header apart from its title; only the caption and the grid are replaced.
        Record tracking = splits;
        tracking.caption = QStringLiteral("药品拆零销售记录");
        RowSetModel table;
        DefineSplitTracking(table);
        tracking.grid.clear();
        for (int i = 0; i < table.fieldCount(); ++i)
            if (const DataField &f = table.fieldAt(i); f.visible) {
                // Name and title are the first two members of GridColumn, and the rest keep their
                // defaults. Fields that are not visible were already skipped, so they take no
                // width.
                GridColumn c{f.name, f.label};
                c.number = isNumericKind(f.kind);
                // The split and sale days are kept as text of ten characters: printed as days.
                const bool textDay = f.name == QLatin1String("CLRQ") || f.name == QLatin1String("XSRQ");
                // The global qualifier is needed: inside this namespace FieldKind alone means the
                // dialog's field kinds, not those of the row set. Setting a format with "yyyy"
                // also gives the column the width of a date in StarterTemplate.
                if (f.kind == ::FieldKind::Date || f.kind == ::FieldKind::DateTime || textDay)
                    c.format = f.displayFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : f.displayFormat;
                tracking.grid.push_back(c);
            }
        PrintFormats::setStarterTemplate(PrintFormats::Family::Gsp, QStringLiteral("YPCLXSJL"), StarterTemplate(tracking));
    }
    for (const Record &r : Records()) {
        // An empty key means the record has no such print, and nothing is registered under it. The
        // list and dialog prints have separate keys, so one record can register two templates.
        if (!r.reportKey.isEmpty())
            PrintFormats::setStarterTemplate(PrintFormats::Family::Gsp, r.reportKey, StarterTemplate(r));
        // A dialog prints its one row, or its lines when it has them.
        if (!r.dialogPrintKey.isEmpty())
            PrintFormats::setStarterTemplate(PrintFormats::Family::Gsp, r.dialogPrintKey,
                                             StarterTemplate(r, !r.lines.isEmpty()));
    }
}

} // namespace Gsp
