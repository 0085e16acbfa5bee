/*
 * Sends a laid-out document to a printer, a PDF file or an image. All three paths set up a painter
 * scaled to millimetres and leave the drawing to paintPage. exportPdf is printDocument on a PDF
 * printer, so page size, copies and sheet breaks are settled in one place, while renderPage draws
 * a single page without a printer.
 */
#include "ReportPrinter.h"

#include "ReportPainter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace Report {

namespace {

// The paper in upright form, since printDocument passes the orientation separately. A document
// without a template falls back to the default page setup.
QPageSize pageSizeOf(const Document &d)
{
    const PageSetup setup = d.source ? d.source->page : PageSetup();
    if (setup.paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A3);
    if (setup.paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A4);
    if (setup.paper.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A5);
    if (setup.paper.compare(QLatin1String("B5"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::B5);
    if (setup.paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::Letter);
    // Custom paper (continuous bill forms, labels) exactly as given, upright.
    const QSizeF upright = d.landscape ? d.pageSize.transposed() : d.pageSize;
    // A landscape page of 240 x 140 mm is passed as 140 x 240. ExactMatch keeps Qt from replacing
    // the size with a similar standard one.
    return QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

bool printDocument(const Document &document, QPrinter &printer)
{
    // Full page puts the origin at the paper's corner, where the item positions start, and not at
    // the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(document),
                                      document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    if (!document.title.isEmpty())
        printer.setDocName(document.title);
    const int count = document.pageCount();
    int first = 0, last = count - 1;
    // The printer counts pages from 1, the vector from 0: pages 2 to 3 of 5 become indexes 1 to 2.
    // An end beyond the document is cut to its last page, and an end of 0 means up to the last
    // page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Millimetres from the paper's corner: the page rectangle in device pixels over the paper.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QSizeF mm = printer.paperRect(QPrinter::Millimeter).size();
    // Each axis has its own factor, for devices whose resolutions differ. At 300 dpi it is about
    // 11.8 pixels per millimetre.
    painter.scale(paper.width() / mm.width(), paper.height() / mm.height());
    bool firstSheet = true;
    // Copies are made here as whole sets: 2 copies of 3 pages come out as 1 2 3 1 2 3.
    for (int copy = 0; copy < std::max(1, document.copies); ++copy) {
        for (int p = first; p <= last; ++p) {
            // Beginning the painter has already opened the first sheet, so a break goes before
            // each later one; this leaves no empty sheet at either end.
            if (!firstSheet)
                printer.newPage();
            firstSheet = false;
            paintPage(painter, document.pages[size_t(p)]);
        }
    }
    return painter.end();
}

bool exportPdf(const Document &document, const QString &path, QString *error)
{
    // A new printer has no page range set, so the whole document is written, with its copies.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("Velmora"));
    if (!printDocument(document, printer) || !QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("无法写入文件%1").arg(path);
        return false;
    }
    return true;
}

QImage renderPage(const Document &document, int page, double dpi)
{
    // A4 at 96 dpi gives 794 x 1123 pixels.
    const QSize size(int(std::lround(document.pageSize.width() * dpi / 25.4)),
                     int(std::lround(document.pageSize.height() * dpi / 25.4)));
    QImage image(size, QImage::Format_RGB32);
    // The resolution stored in the image is the one paintFont reads as the device's logical dpi.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    // `page` counts from 0; an index outside the document gives a white sheet of the right size.
    if (page < 0 || page >= document.pageCount())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(dpi / 25.4, dpi / 25.4);
    paintPage(painter, document.pages[size_t(page)]);
    return image;
}

} // namespace Report
