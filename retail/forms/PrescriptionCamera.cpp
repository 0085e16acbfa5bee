#include "PrescriptionCamera.h"

#include "RowSet.h"
#include "forms/CaptureForm.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>

namespace PrescriptionCamera {

QByteArray ChooseJpegFile(QWidget *owner)
{
    QFileDialog dialog(owner);
    dialog.setDefaultSuffix(QStringLiteral("JPG"));
    dialog.setNameFilter(QStringLiteral("JPG files (*.JPG *.jpg *.jpeg)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QFile file(dialog.selectedFiles().first());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // Only pictures are stored; anything Qt cannot read as one is refused by returning nothing.
    return QImage::fromData(data).isNull() ? QByteArray() : data;
}

QByteArray TakePicture(QWidget *owner, int slot)
{
    // The photo goes into "PIC" + slot of a row of our own; the prescription keeps and saves it.
    MapRowSet row;
    row.appendRow();
    const QString suffix = QString::number(slot);
    TCapture::TakePicture(owner, suffix, 0, {&row, {}, {}});
    return row.value(QStringLiteral("PIC") + suffix).toByteArray();
}

} // namespace PrescriptionCamera
