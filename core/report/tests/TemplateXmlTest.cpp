// The XML form of templates: every property survives a round trip, faults name their line.
#include "ReportSamples.h"
#include "ReportTemplate.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Report;

namespace {

// Checks templates by writing them to XML and reading them back. everyKind builds a small label
// template with text, field, line, box, picture, barcode and QR elements plus nested group bands,
// and the round-trip, band-order and file tests share it. Comparison is by the template's own
// equality, so a property that is lost or altered on the way shows up there. The page and fault
// tests use short XML strings or a bare page setup instead.
Template everyKind()
{
    Template t;
    t.name = QStringLiteral("标签");
    // The paper is named before the size is set: a named paper brings its own measures, while
    // Custom leaves width and height to the lines below.
    t.page.setPaper("Custom");
    t.page.width = 60;
    t.page.height = 40;
    t.page.landscape = true;
    t.page.leftMargin = 2.5;
    Band master;
    master.type = BandType::MasterData;
    master.dataset = "MX";
    master.rowsPerPage = 7;
    master.columns = 3;
    master.columnGap = 1.5;
    Element text;
    text.name = "t1";
    text.rect = QRectF(1, 2, 30.25, 5);
    // The line break and the trailing blank are deliberate: an XML reader or writer that
    // normalises or trims white space would lose them.
    text.text = "多行\n文本 [MX.YPMC] ";
    text.font = {QStringLiteral("黑体"), 12, true, true, true};
    text.color = QColor("#102030");
    text.fill = QColor("#eeeeee");
    text.align = HAlign::Right;
    text.valign = VAlign::Bottom;
    text.wordWrap = true;
    text.frame = FrameLeft | FrameBottom;
    text.frameWidth = 0.5;
    text.frameColor = QColor("#ff0000");
    text.format = "#,##0.00";
    // Copied from the text element, so the field also carries its font, colours, alignment and
    // number format; just what differs is set again.
    Element field = text;
    field.kind = ElementKind::Field;
    field.text.clear();
    field.name = "f1";
    field.dataset = "ZB";
    field.field = "DWMC";
    field.decimals = 2;
    field.frame = FrameAll;
    Element line;
    line.kind = ElementKind::Line;
    // A horizontal line has a rectangle of zero height, which has to survive as it is.
    line.rect = QRectF(0, 7, 50, 0);
    line.lineWidth = 0.4;
    line.lineStyle = LineStyle::Dash;
    Element box;
    box.kind = ElementKind::Box;
    box.rect = QRectF(0, 0, 50, 30);
    box.fill = QColor("#ffffcc");
    box.lineWidth = 0;
    Element picture;
    picture.kind = ElementKind::Picture;
    picture.rect = QRectF(40, 1, 10, 10);
    // The length is given because the data holds a zero byte, at which a plain C string would end;
    // all 10 bytes have to come back.
    picture.imageData = QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10);
    picture.keepAspect = false;
    picture.file = "logo.png";
    picture.text = "[MX.TP]";
    Element barcode;
    barcode.kind = ElementKind::Barcode;
    barcode.rect = QRectF(1, 10, 40, 12);
    barcode.symbology = "EAN13";
    barcode.showText = false;
    barcode.text = "[MX.TXM]";
    Element qr;
    qr.kind = ElementKind::QrCode;
    qr.rect = QRectF(42, 10, 12, 12);
    qr.eccLevel = "H";
    qr.text = "追溯码 [MX.ZSM]";
    master.elements = {text, field, line, box, picture, barcode, qr};
    Band header;
    header.type = BandType::GroupHeader;
    header.condition = "MX.LB";
    header.level = 2;
    header.newPage = true;
    // The outer header shares the condition of the inner one and differs in level and page break.
    Band outer = header;
    outer.level = 1;
    outer.newPage = false;
    Band footer;
    footer.type = BandType::GroupFooter;
    footer.level = 2;
    // Put in out of print order on purpose, so that sortBands has work to do: footer, master,
    // level 2, level 1 becomes level 1, level 2, master, footer.
    t.bands = {footer, master, header, outer};
    t.sortBands();
    return t;
}

} // namespace

TEST(TemplateXml, EveryPropertyRoundTrips)
{
    const Template t = everyKind();
    const QByteArray xml = t.toXml();
    const Template back = Template::fromXml(xml);
    EXPECT_EQ(back, t);
    // Writing the re-read template has to give the same bytes, so saving an unchanged template
    // leaves its file unchanged.
    EXPECT_EQ(back.toXml(), xml);

    const Template bill = reporttest::salesBill();
    EXPECT_EQ(Template::fromXml(bill.toXml()), bill);
    EXPECT_EQ(bill.bands.size(), 5u);
    EXPECT_EQ(bill.band(BandType::MasterData)->rowsPerPage, 10);
}

TEST(TemplateXml, BandsComeInPrintOrder)
{
    const Template t = everyKind();
    ASSERT_EQ(t.bands.size(), 4u);
    EXPECT_EQ(t.bands[0].type, BandType::GroupHeader);
    EXPECT_EQ(t.bands[0].level, 1);
    EXPECT_EQ(t.bands[1].level, 2);
    EXPECT_EQ(t.bands[2].type, BandType::MasterData);
    EXPECT_EQ(t.bands[3].type, BandType::GroupFooter);
    EXPECT_EQ(t.groupLevels(), 2);
    // The index is the place in the sorted list: the level 1 header is at 0, so level 2 is at 1.
    EXPECT_EQ(t.bandIndex(BandType::GroupHeader, 2), 1);
}

TEST(TemplateXml, Pages)
{
    PageSetup p;
    // Paper names are matched without regard to case and kept in their standard spelling.
    p.setPaper("a5");
    EXPECT_EQ(p.paper, "A5");
    EXPECT_EQ(p.size(), QSizeF(148, 210));
    // Landscape swaps the sides in size(): 148 x 210 becomes 210 x 148. The content width is then
    // 210 less the two side margins of 10, that is 190.
    p.landscape = true;
    EXPECT_EQ(p.size(), QSizeF(210, 148));
    EXPECT_DOUBLE_EQ(p.contentWidth(), 190);
    // A name that is no known paper turns into Custom; the measures in the name are not read.
    p.setPaper("241x140");
    EXPECT_EQ(p.paper, "Custom");
    EXPECT_EQ(p.size(), QSizeF(210, 148)); // a custom paper keeps the size it had

    // The page gives the left margin alone, so the top margin stays at its default of 10.
    const Template t = Template::fromXml(R"(<report><page paper="A4" orientation="landscape" left="5"/></report>)");
    EXPECT_EQ(t.page.size(), QSizeF(297, 210));
    EXPECT_DOUBLE_EQ(t.page.leftMargin, 5);
    EXPECT_DOUBLE_EQ(t.page.topMargin, 10);
}

TEST(TemplateXml, FaultsNameTheLine)
{
    // Each case pairs a faulty template with a piece of the message it must raise: a line number,
    // counted from 1, or the attribute or thing at fault.
    const struct {
        const char *xml;
        const char *says;
    } cases[] = {
        {"not xml", "第1行"},
        {"<bill/>", "根元素"},
        {"<report>\n<band type=\"middle\"/></report>", "第2行"},
        {"<report><band type=\"title\" height=\"ten\"/></report>", "height"},
        {"<report><band type=\"title\"><text align=\"centre\"/></band></report>", "align"},
        {"<report><band type=\"title\"><text color=\"#zz\"/></band></report>", "color"},
        {"<report><band type=\"title\"><text frame=\"round\"/></band></report>", "边框"},
        {"<report><page width=\"0\"/></report>", "纸张"},
        {"<report><band type=\"title\"><text>open</band></report>", "第1行"},
    };
    for (const auto &c : cases) {
        try {
            Template::fromXml(c.xml);
            // Reached only if the faulty template was accepted without an exception.
            ADD_FAILURE() << c.xml;
        } catch (const TemplateError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
    // Elements and attributes of later versions are passed over.
    EXPECT_NO_THROW(Template::fromXml(R"(<report><chart/><band type="title" future="1"><gauge/></band></report>)"));
}

TEST(TemplateXml, Files)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("单据.xml");
    const Template t = everyKind();
    t.saveFile(path);
    EXPECT_EQ(Template::fromFile(path), t);
    EXPECT_THROW(Template::fromFile(dir.filePath("none.xml")), TemplateError);
    // Saving does not create missing folders, and a failed write is reported by the same exception
    // type as a failed read.
    EXPECT_THROW(t.saveFile(dir.filePath("no/such/folder/x.xml")), TemplateError);
}
