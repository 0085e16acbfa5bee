#pragma once
// One picture of a paper prescription: from the camera when this computer has one (a preview
// with a 拍照 button), else from a JPEG file the operator chooses.

#include <QByteArray>

class QWidget;

namespace PrescriptionCamera {
/// True when a camera is present.
bool HasCamera();
/// A JPEG taken with the camera, or chosen from a file where no camera exists; empty when the
/// operator cancelled or nothing could be read.
QByteArray TakePicture(QWidget *owner, int slot);
/// A JPEG file chosen by the operator (filter "JPG files (*.JPG)"); empty when cancelled.
QByteArray ChooseJpegFile(QWidget *owner);
} // namespace PrescriptionCamera
