/*
 * Turns one camera photo into a stored picture: TakeCaptureFile() picks up the bitmap, and
 * StorePicture() encodes it through JpegOf() and puts it into the row or into a file whose name
 * the row keeps. The camera table translates between the configured text and CameraKind in both
 * directions. StoredFileName() and PictureFilePath() belong together, one shaping what the row
 * keeps and the other turning it back into a path. For file storage the save dialog must have been
 * installed through Dialogs() beforehand, otherwise nothing is stored.
 */
#include "PictureCapture.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Prompter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TCapture {

namespace {
struct Camera {
    const char *name;
    CameraKind kind;
};
// The first entry is also the default of CameraSetting(), so its position matters.
constexpr Camera kCameras[] = {
    {"普通摄像头", CameraKind::Webcam},
    {"远程审方专用高拍仪(1)", CameraKind::DocumentCamera1},
    {"远程审方专用高拍仪(2)", CameraKind::DocumentCamera2},
    {"远程审方专用高拍仪(3)", CameraKind::DocumentCamera3},
};
} // namespace

CameraKind CameraKindOf(const QString &setting)
{
    for (const Camera &c : kCameras)
        if (setting == QString::fromUtf8(c.name))
            return c.kind;
    return CameraKind::None;
}

QString CameraName(CameraKind kind)
{
    for (const Camera &c : kCameras)
        if (c.kind == kind)
            return QString::fromUtf8(c.name);
    return {};
}

QString CameraSetting()
{
    return FormDM->DefaultIni->ReadString(QStringLiteral("Public"), QStringLiteral("CaptureDevice"),
                                          QString::fromUtf8(kCameras[0].name));
}

CameraKind ConfiguredCamera() { return CameraKindOf(CameraSetting()); }

QString CaptureFile() { return FormDM->programPath(QStringLiteral("Capture.bmp")); }

QImage TakeCaptureFile()
{
    const QString file = CaptureFile();
    QImage image;
    if (QFileInfo::exists(file)) {
        image.load(file);
        // Deleted even when loading failed, so the next call cannot pick up the same file again.
        QFile::remove(file);
    }
    return image;
}

QByteArray JpegOf(const QImage &image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", kJpegQuality);
    return bytes;
}

QString PictureFolder() { return FormDM->programPath(QStringLiteral("Picture")); }

QString StoredFileName(const QString &path)
{
    if (FormDM->MainConnection.kind() == Db::Kind::PostgreSQL)
        return QFileInfo(path).fileName();
    return QFileInfo(path).absoluteFilePath();
}

QString PictureFilePath(const QString &fileName)
{
    // Both separators count, so "C:\x\a.jpg" comes back unchanged while "a.jpg" is placed in
    // PictureFolder().
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return fileName;
    return QDir(PictureFolder()).filePath(fileName);
}

PictureDialogs &Dialogs()
{
    static PictureDialogs dialogs;
    return dialogs;
}

// Each refusal returns before setValue(), so false means that the row was not touched.
bool StorePicture(const QImage &image, const QString &suffix, int mode, const PictureTarget &target)
{
    if (image.isNull() || !target.rows || target.rows->currentRow() < 0)
        return false;
    const QByteArray jpeg = JpegOf(image);
    RowSet &rows = *target.rows;
    if (mode == 0) {
        rows.setValue(QStringLiteral("PIC") + suffix, jpeg);
        if (suffix.isEmpty() && target.send)
            target.send();
        return true;
    }
    // Calling an empty std::function throws, so a dialog that was not installed is handled like a
    // cancel.
    if (!Dialogs().save)
        return false;
    QDir().mkpath(PictureFolder());
    const QString proposed = target.firstField.isEmpty() ? QString() : rows.text(target.firstField);
    const QString path = Dialogs().save(PictureFolder(), proposed);
    if (path.isEmpty())
        return false;
    QFile file(path);
    // A file that cannot be written keeps the row as it was: no name of a missing picture.
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
        FormDM->prompter().warn(QStringLiteral("保存照片失败：") + path);
        return false;
    }
    file.close();
    rows.setValue(QStringLiteral("FileName"), StoredFileName(path));
    if (target.send)
        target.send();
    return true;
}

} // namespace TCapture
