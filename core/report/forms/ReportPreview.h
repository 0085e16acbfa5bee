#pragma once
// The print preview of a laid-out report, from which the operator prints it.

class QPrinter;
class QWidget;

namespace Report {

class Document;

/// Shows `document` in the print preview over `parent` and returns when it is closed.
/// Printing from the preview goes to `printer`, or the program's current printer when null.
void previewDocument(const Document &document, QWidget *parent, QPrinter *printer = nullptr);

/// A print format's way of printing: the preview when `preview` is set (the format's
/// "Preview"), otherwise through the print dialog to the chosen printer, or, where this
/// computer has no printer, to a PDF file the operator names. False when nothing was printed
/// (a failure is shown).
bool printReport(const Document &document, bool preview, QWidget *parent);

} // namespace Report
