#include "forms/ReportPreview.h"

#include "ReportPrinter.h"
#include "forms/CurrentPrinter.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace Report {

void previewDocument(const Document &document, QWidget *parent, QPrinter *printer)
{
    QPrinter &target = printer ? *printer : DMForm::CurrentPrinter();
    QPrintPreviewDialog dialog(&target, parent);
    dialog.setWindowTitle(document.title.isEmpty() ? QStringLiteral("打印预览")
                                                   : QStringLiteral("打印预览 - ") + document.title);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *p) { printDocument(document, *p); });
    dialog.resize(1100, 800);
    dialog.exec();
}

bool printReport(const Document &document, bool preview, QWidget *parent)
{
    if (preview) {
        previewDocument(document, parent);
        return true;
    }
    return printDocument(document, DMForm::CurrentPrinter());
}

} // namespace Report
