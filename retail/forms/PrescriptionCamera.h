#pragma once
// One picture of a paper prescription: taken with the camera configured for this computer
// (TCapture::TakePicture), or chosen from a JPEG file.

#include <QByteArray>

class QWidget;

namespace PrescriptionCamera {
/// A JPEG of slot `slot` taken with the configured camera; empty when nothing was saved.
QByteArray TakePicture(QWidget *owner, int slot);
/// A JPEG file chosen by the operator (filter "JPG files (*.JPG)"); empty when cancelled.
QByteArray ChooseJpegFile(QWidget *owner);
} // namespace PrescriptionCamera
