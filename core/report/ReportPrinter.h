#pragma once
// Laid-out reports to paper, PDF files and images.

#include "ReportLayout.h"

#include <QImage>
#include <QString>

class QPrinter;

namespace Report {

/// Sets the printer's paper to the document's and prints it: the pages of the printer's page
/// range (all when none is set), every copy one after the other. False when the printer
/// cannot be painted on (no such printer, a PDF file that cannot be written).
bool printDocument(const Document &document, QPrinter &printer);

/// The document as a PDF file; false with the reason in `error` when it cannot be written.
bool exportPdf(const Document &document, const QString &path, QString *error = nullptr);

/// One page as an image at `dpi`, on white.
QImage renderPage(const Document &document, int page, double dpi = 150);

} // namespace Report
