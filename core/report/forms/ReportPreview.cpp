/*
 * Takes a laid-out document to the screen, to paper or to a PDF file. printReport() chooses the
 * way: the preview if asked for, a PDF when the system lists no printers, and otherwise the print
 * dialog followed by printDocument(). Each way opens a dialog and holds the caller until the
 * operator has answered it.
 */
#include "forms/ReportPreview.h"
#include "forms/SaveFolder.h"

#include "ReportPrinter.h"
#include "forms/CurrentPrinter.h"

#include "DataModule.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QPrinter>

namespace Report {

void previewDocument(const Document &document, QWidget *parent, QPrinter *printer)
{
    QPrinter &target = printer ? *printer : DMForm::CurrentPrinter();
    QPrintPreviewDialog dialog(&target, parent);
    dialog.setWindowTitle(document.title.isEmpty() ? QStringLiteral("打印预览")
                                                   : QStringLiteral("打印预览 - ") + document.title);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The dialog emits this whenever it needs the pages, for the display and again for the real
    // print, so both come from printDocument(). The document is captured by reference, which holds
    // because exec() returns only after the dialog is closed.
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
    // Without a printer set up on this computer the print goes to a PDF file the operator names.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const QString path = QFileDialog::getSaveFileName(
            parent, QStringLiteral("打印到PDF文件"),
            DMForm::SuggestedSavePath(document.title.isEmpty() ? QStringLiteral("打印.pdf") : document.title + QStringLiteral(".pdf")),
            QStringLiteral("PDF文件 (*.pdf)"));
        // An empty path means the operator cancelled, so no message is shown.
        if (path.isEmpty())
            return false;
        DMForm::RememberSaveFolder(path);
        QString error;
        if (!exportPdf(document, path, &error)) {
            FormDM->prompter().warn(QStringLiteral("打印失败！\r") + error, QStringLiteral("提示："));
            return false;
        }
        return true;
    }
    QPrinter &printer = DMForm::CurrentPrinter();
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!printDocument(document, printer)) {
        FormDM->prompter().warn(QStringLiteral("打印失败！\r") + printer.printerName(), QStringLiteral("提示："));
        return false;
    }
    return true;
}

} // namespace Report
