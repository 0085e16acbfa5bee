// Painted output: the bill as a PDF read back with pdftotext, barcodes and QR codes read back
// from the painted page with ZXing, and the Chinese fallback font.
#define ZX_USE_UTF8
#include "ReportFormat.h"
#include "ReportPainter.h"
#include "ReportPrinter.h"
#include "ReportSamples.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace Report;

namespace {

// The text of a PDF, page by page, as pdftotext lays it out.
QStringList pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral(VM_PDFTOTEXT), {"-layout", "-enc", "UTF-8", path, "-"});
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so three pages split into four pieces; the empty
    // last one is dropped to make the list size equal the page count.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Every run of blanks as one, so columns laid out by pdftotext compare as words.
QString words(const QString &text)
{
    return text.simplified();
}

// The symbol of one format on the page; its text, or empty when none is found.
QString readSymbol(const QImage &page, ZXing::BarcodeFormat format)
{
    // One byte per pixel, as ImageFormat::Lum expects. The view does not copy the pixels, so grey
    // must outlive it, and it needs bytesPerLine because QImage pads its rows to four bytes: 945
    // pixels take 948.
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    // The label carries a bar code and a QR code on one page; limiting the format makes each call
    // find the one it is asked for.
    hints.setFormats(format);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
}

// The margins leave 72 by 42 mm of the 80 by 50 mm page, and the band is 42 high, so one row fills
// one label. The symbology replaces %1 in the barcode element.
Template labelTemplate(const QString &symbology)
{
    Template t = Template::fromXml(QStringLiteral(R"(<report name="药品标签">
  <page paper="Custom" width="80" height="50" left="4" top="4" right="4" bottom="4"/>
  <band type="masterData" dataset="MX" height="42">
    <text name="name" x="0" y="0" width="72" height="6" font="宋体" size="11" bold="true">[MX.YPMC]</text>
    <barcode name="bar" x="2" y="8" width="44" height="16" type="%1">[MX.TXM]</barcode>
    <qrcode name="qr" x="52" y="8" width="18" height="18" level="M">[MX.ZSM]</qrcode>
    <text name="price" x="0" y="30" width="72" height="8" size="14" align="right">零售价：￥[FormatFloat('0.00', MX.LSJ)]</text>
  </band>
</report>)").arg(symbology).toUtf8());
    return t;
}

ReportData labelData(const QString &barcode)
{
    auto rows = std::make_shared<TableDataset>(QStringList{"YPMC", "TXM", "ZSM", "LSJ"});
    rows->addRow(QVariantList{"复方甘草片", barcode, "追溯码81234567890123456789", 12.5});
    ReportData data;
    data.addDataset("MX", rows);
    return data;
}

} // namespace

TEST(ReportOutput, BillAsPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("销售出库单.pdf");
    const Document doc = layoutReport(reporttest::salesBill(), reporttest::salesBillData(25));
    QString error;
    ASSERT_TRUE(exportPdf(doc, path, &error)) << error.toStdString();
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 3);
    double total = 0;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QString text = words(pages[p]);
        const int first = p * 10, last = std::min(24, first + 9);
        EXPECT_TRUE(text.contains("康宁大药房销售出库单"));
        EXPECT_TRUE(text.contains("购货单位：仁和社区卫生服务站"));
        EXPECT_TRUE(text.contains(QString("第%1页 共3页").arg(p + 1)));
        EXPECT_TRUE(text.contains("日期：2024年05月20日"));
        // Its own lines and no other page's.
        for (int i = 0; i < 25; ++i) {
            // The number is padded to two digits, giving B240300 to B240324. With equal lengths no
            // batch is the beginning of another, so contains() cannot take B24031 for part of
            // B240310.
            const QString batch = QString("B2403%1").arg(i, 2, 10, QLatin1Char('0'));
            EXPECT_EQ(text.contains(batch), i >= first && i <= last) << batch.toStdString();
        }
        const double subtotal = reporttest::pageSubtotal(first, last);
        total += subtotal;
        // The blank after the colon is where pdftotext separates the label from the amount, which
        // is an item of its own on the page.
        EXPECT_TRUE(text.contains("本页小计： " + formatFloat("#,##0.00", subtotal))) << text.toStdString();
        EXPECT_EQ(text.contains("合计：￥"), p == 2);
    }
    const QString lastPage = words(pages[2]);
    EXPECT_TRUE(lastPage.contains("合计：￥" + formatFloat("#,##0.00", total))) << lastPage.toStdString();
    EXPECT_TRUE(lastPage.contains("合计金额（大写）：" + DMForm::AmountInChineseCapitals(total)));
    // Row 24 in full: quantity 25, price 1.5 + 0.25 * 24 = 7.50, amount 25 * 7.50 = 187.50, and a
    // date 24 days after 2026-05-01.
    EXPECT_TRUE(lastPage.contains("板蓝根颗粒25 0.25g*24粒 盒 B240324 2026-05-25 25 7.50 187.50"))
        << lastPage.toStdString();
}

// Twelve lines make two pages, and two copies make four in the file. They must run 1, 2, 1, 2: in
// the order 1, 1, 2, 2 the third page would be a second page and fail. The printed page count
// stays that of one copy.
TEST(ReportOutput, CopiesFollowOneAnother)
{
    QTemporaryDir dir;
    LayoutOptions options;
    options.copies = 2;
    const Document doc = layoutReport(reporttest::salesBill(), reporttest::salesBillData(12), options);
    ASSERT_TRUE(exportPdf(doc, dir.filePath("x.pdf")));
    const QStringList pages = pdfPages(dir.filePath("x.pdf"));
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(words(pages[0]).contains("第1页 共2页"));
    EXPECT_TRUE(words(pages[2]).contains("第1页 共2页"));
    EXPECT_TRUE(words(pages[3]).contains("合计：￥"));
}

TEST(ReportOutput, PdfThatCannotBeWritten)
{
    const Document doc = layoutReport(reporttest::salesBill(), reporttest::salesBillData(1));
    QString error;
    EXPECT_FALSE(exportPdf(doc, "/no/such/folder/x.pdf", &error));
    EXPECT_TRUE(error.contains("/no/such/folder/x.pdf"));
}

TEST(ReportOutput, BarcodesAndQrCodesReadBack)
{
    const struct {
        const char *symbology;
        const char *content;
        ZXing::BarcodeFormat format;
    } cases[] = {
        {"EAN13", "6901234567892", ZXing::BarcodeFormat::EAN13},
        {"Code128", "YP-000123", ZXing::BarcodeFormat::Code128},
        {"Code39", "XSD2405", ZXing::BarcodeFormat::Code39},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.symbology);
        const Document doc = layoutReport(labelTemplate(c.symbology), labelData(c.content));
        ASSERT_TRUE(doc.problems.isEmpty()) << doc.problems.join("\n").toStdString();
        const QImage page = renderPage(doc, 0, 300);
        // 80 mm at 300 dpi is 80 / 25.4 * 300 = 944.9 pixels and 50 mm is 590.6, both rounded up
        // here.
        EXPECT_EQ(page.size(), QSize(945, 591));
        EXPECT_EQ(readSymbol(page, c.format), c.content);
        EXPECT_EQ(readSymbol(page, ZXing::BarcodeFormat::QRCode), "追溯码81234567890123456789");
    }
}

TEST(ReportOutput, ContentABarcodeCannotCarry)
{
    // A wrong check digit: the page prints the text in place of bars and says why.
    const Document doc = layoutReport(labelTemplate("EAN13"), labelData("6901234567890"));
    // For 690123456789 the weighted sum is 26 + 3 * 34 = 128, so the check digit has to be 2 to
    // reach 130, and the 0 given here is refused. The QR code on the same label is unaffected,
    // hence a single problem.
    ASSERT_EQ(doc.problems.size(), 1);
    EXPECT_TRUE(doc.problems[0].contains("6901234567890"));
    const PageItem *bar = doc.pages[0].item("bar");
    EXPECT_TRUE(bar->symbol.isNull());
    EXPECT_EQ(bar->text, "6901234567890");
    EXPECT_FALSE(doc.pages[0].item("qr")->symbol.isNull());
}

TEST(ReportOutput, ChineseFontsFallBackToTheInstalledOne)
{
    QImage image(10, 10, QImage::Format_RGB32);
    for (const char *family : {"宋体", "黑体", "楷体_GB2312", "SimSun"}) {
        FontSpec style;
        style.family = QString::fromUtf8(family);
        // QFontInfo tells which font is really used, whereas the QFont would only repeat the
        // family that was asked for.
        const QFontInfo info(paintFont(style, &image));
        EXPECT_EQ(info.family(), fallbackFontFamily()) << family;
    }
    // The label's Chinese name paints dark pixels where it stands.
    const Document doc = layoutReport(labelTemplate("EAN13"), labelData("6901234567892"));
    const QImage page = renderPage(doc, 0, 150);
    // The name starts at the 4 mm margins, which is pixel 23 at 150 dpi. The area is 40 mm wide,
    // ample for five characters of about 3.9 mm each.
    const QRect nameArea(int(4 / 25.4 * 150), int(4 / 25.4 * 150), int(40 / 25.4 * 150), int(6 / 25.4 * 150));
    int dark = 0;
    for (int y = nameArea.top(); y <= nameArea.bottom(); ++y)
        for (int x = nameArea.left(); x <= nameArea.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    // A text measures in millimetres: 11 points of a CJK font are about 3.9 mm high.
    const QSizeF size = textSize(doc.source->bands[0].elements[0].font, "复方甘草片");
    // 11 * 25.4 / 72 is 3.88 mm, and a line height of 1.3 times that gives 5.04, with 1 mm of
    // tolerance for the font in use. The width bound of 17.5 lies below the 19.4 of five full
    // characters.
    EXPECT_NEAR(size.height(), 11 * 25.4 / 72 * 1.3, 1.0);
    EXPECT_GT(size.width(), 5 * 3.5);
}
