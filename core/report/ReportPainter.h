#pragma once
// Painting laid-out pages with QPainter. The painter's units are millimetres from the paper's
// top-left corner; the same routine paints to a printer, a PDF file, an image, the preview
// and the designer's canvas.

#include "ReportLayout.h"

#include <QFont>
#include <QSizeF>

class QPainter;
class QPaintDevice;

namespace Report {

/// The installed Chinese font that stands in for a family the system lacks (宋体, 黑体 ...).
QString fallbackFontFamily();

/// The template's font for painting in millimetre units on `device`: the named family, the
/// fallback family where it is not installed.
QFont paintFont(const FontSpec &font, const QPaintDevice *device);

/// Size in millimetres of a text in one line (wrapping at `width` mm when it is above 0).
QSizeF textSize(const FontSpec &font, const QString &text, double width = 0);

void paintItem(QPainter &painter, const PageItem &item);
void paintPage(QPainter &painter, const Page &page);

} // namespace Report
