#pragma once
// One photo taken with the camera configured for this computer (Public/CaptureDevice), stored as
// a JPEG of quality 75 either in a picture column of a row or as a file named by the operator
// (storage mode Public/FS: 0 the row's blob column, 1 a file whose name is in `FileName`).
// Every camera hands its photo over as the bitmap file "Capture.bmp" in the program folder,
// which is read and deleted at once. The camera windows are in forms/CaptureForm.h.

#include "RowSet.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace TCapture {

constexpr int kJpegQuality = 75;

/// The camera kinds of Public/CaptureDevice; any other value is `None` (no window opens).
enum class CameraKind { None, Webcam, DocumentCamera1, DocumentCamera2, DocumentCamera3 };
CameraKind CameraKindOf(const QString &setting);
/// Public/CaptureDevice, "普通摄像头" when missing.
QString CameraSetting();
CameraKind ConfiguredCamera();
/// "远程审方专用高拍仪(n)" of a document camera, the webcam's "普通摄像头".
QString CameraName(CameraKind kind);

/// "Capture.bmp" in the program folder.
QString CaptureFile();
/// The photo the device wrote to CaptureFile(), which is deleted; null when none could be read.
QImage TakeCaptureFile();

/// The image as a JPEG of quality 75; empty for a null image.
QByteArray JpegOf(const QImage &image);

/// The folder "Picture" of the program folder, where pictures kept as files lie.
QString PictureFolder();
/// What `FileName` keeps of a chosen file: the name alone on a server account set, the full path
/// on a file account set.
QString StoredFileName(const QString &path);
/// The file a stored name stands for: a name without a folder lies in PictureFolder().
QString PictureFilePath(const QString &fileName);

/// The row StorePicture writes to: the current row of `rows`.
struct PictureTarget {
    RowSet *rows = nullptr;
    /// Its text proposes the file name in mode 1 (the dataset's first column).
    QString firstField;
    /// Sends the pending rows of the dataset to the database.
    std::function<void()> send;
};

/// The file dialogs of the pictures; the windows install QFileDialog ones, tests their own.
struct PictureDialogs {
    /// "保存照片" opened in `folder` proposing `proposedName`; the chosen path, empty on cancel.
    std::function<QString(const QString &folder, const QString &proposedName)> save;
    /// An open dialog with a default extension and a filter; the chosen path, empty on cancel.
    std::function<QString(const QString &defaultSuffix, const QString &filter)> open;
};
PictureDialogs &Dialogs();

/// Stores the photo: nothing for a null image. Mode 0 loads the JPEG into "PIC" + `suffix` of
/// the current row and, with an empty suffix, sends the rows at once (otherwise the caller
/// saves). Mode 1 asks for the file, writes the JPEG there, sets `FileName` (StoredFileName) and
/// sends the rows; cancel stores nothing. True when something was stored.
bool StorePicture(const QImage &image, const QString &suffix, int mode, const PictureTarget &target);

} // namespace TCapture
