#pragma once
// Filling a template with data and cutting it into pages. The result holds every item with
// its place on the page and its final text, so pages can be checked without painting them,
// and painted to a printer, a PDF file, a preview or an image afterwards (ReportPainter).

#include "ReportBarcode.h"
#include "ReportData.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Report {

/// One element as it prints on a page.
struct PageItem {
    const Element *element = nullptr; ///< the style; owned by the document's template
    QRectF rect;    ///< millimetres from the paper's top-left corner
    QString text;   ///< text and field: the text; barcode and QR code: the content
    QImage image;   ///< picture
    Symbol symbol;  ///< barcode and QR code; null when the content cannot be written
    bool blank = false; ///< an empty line that fills a page: frames, lines and boxes only
};

struct Page {
    std::vector<PageItem> items;
    /// The texts of the page's text, field, barcode and QR-code items, top to bottom, left to
    /// right (what a reader of the printed page finds).
    QStringList texts() const;
    /// The item of the named element on this page; null when there is none.
    const PageItem *item(const QString &elementName, int occurrence = 0) const;
};

class Document {
public:
    std::shared_ptr<const Template> source;
    QString title;
    QSizeF pageSize; ///< millimetres, as printed
    bool landscape = false;
    std::vector<Page> pages; ///< one copy
    int copies = 1;          ///< every page set prints this many times, one set after the other
    /// Faults met while filling (unknown names, pictures not found); each once.
    QStringList problems;

    int pageCount() const { return int(pages.size()); }
};

struct LayoutOptions {
    /// Lines per page of the master band; -1 takes the template's, 0 lets rows run as they fit.
    int rowsPerPage = -1;
    /// Copies of the whole report (below 1: one).
    int copies = 1;
    /// The date and time that DATE and TIME print; invalid for the current one.
    QDateTime now;
};

/// Fills `tpl` with `data`. Pages: the page header at the top of every page (the title below
/// it on the first), the column header above the first data band of each page, group headers,
/// master rows and group footers as they fit (or `rowsPerPage` rows and then a new page, the
/// last page filled up with empty lines), the summary after the data, and the page footer at
/// the foot of every page.
Document layoutReport(const Template &tpl, const ReportData &data, const LayoutOptions &options = {});

/// How an element looks in the designer: its text as written (a field as [dataset.field]),
/// a barcode or QR code with its literal content or a sample.
PageItem designItem(const Element &element, const QString &masterDataset);

} // namespace Report
