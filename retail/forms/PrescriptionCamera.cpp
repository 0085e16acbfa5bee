#include "PrescriptionCamera.h"

#include <QBuffer>
#include <QCamera>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace PrescriptionCamera {

bool HasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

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
    if (!HasCamera())
        return ChooseJpegFile(owner);
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("拍照 - 图片%1").arg(slot));
    auto *layout = new QVBoxLayout(&dialog);
    auto *video = new QVideoWidget(&dialog);
    video->setMinimumSize(480, 360);
    layout->addWidget(video);
    auto *buttons = new QHBoxLayout;
    auto *shoot = new QPushButton(QStringLiteral("拍照"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    buttons->addStretch();
    buttons->addWidget(shoot);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    QCamera camera(QMediaDevices::defaultVideoInput());
    QImageCapture capture;
    QMediaCaptureSession session;
    session.setCamera(&camera);
    session.setImageCapture(&capture);
    session.setVideoOutput(video);
    QByteArray jpeg;
    QObject::connect(shoot, &QPushButton::clicked, &capture, [&capture] { capture.capture(); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(&capture, &QImageCapture::imageCaptured, &dialog, [&jpeg, &dialog](int, const QImage &image) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        dialog.accept();
    });
    camera.start();
    const int result = dialog.exec();
    camera.stop();
    return result == QDialog::Accepted ? jpeg : QByteArray();
}

} // namespace PrescriptionCamera
