#pragma once
// The camera windows "拍照", one per camera kind, and TCapture::TakePicture, which runs the one
// of the configured kind. Each has a page "视频" with the live picture and a page "照片" with the
// photo taken; "拍照(&C)" makes the device write Capture.bmp in the program folder, which becomes
// the photo; "保存(&S)" hands the photo (or nothing) to the store callback and closes with OK.

#include "CameraLibraries.h"
#include "PictureCapture.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QCamera;
class QCheckBox;
class QComboBox;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QTabWidget;
class QTimer;
class QVideoWidget;

namespace TCapture {

/// Runs the camera window of Public/CaptureDevice modally over `owner`; its "保存(&S)" stores
/// the photo with StorePicture(`suffix`, `mode`, `target`). Any other camera value opens nothing.
void TakePicture(QWidget *owner, const QString &suffix, int mode, const PictureTarget &target);
/// The camera window of a kind (null for None), not shown yet.
QDialog *CreateCameraWindow(CameraKind kind, QWidget *owner, std::function<void(const QImage &)> store);
/// Puts QFileDialog ones into the picture dialogs that are not set yet.
void InstallFileDialogs();

} // namespace TCapture

/// What the four camera windows share.
class TFormCaptureBase : public QDialog {
    Q_OBJECT
public:
    using Store = std::function<void(const QImage &)>;
    TFormCaptureBase(QWidget *owner, const QString &name, Store store);

    /// The photo on the page "照片"; null while none was taken.
    QImage photo() const { return m_photo; }

    QTabWidget *PageControl1;
    QWidget *tsVideo, *tsPhoto;
    QLabel *imgPhoto;
    QPushButton *btnCapture, *btnSave, *btnExit;
    QCheckBox *cbStretch;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    /// Once, when the window is first shown (after the stretch setting and the page "视频").
    virtual void started() = 0;
    /// "拍照(&C)".
    virtual void capture() = 0;
    /// The window closes.
    virtual void closing() {}
    /// Reads the photo the device wrote; a device that wrote none keeps the previous photo.
    void photoWritten();
    /// Taking and storing cannot work in this window.
    void disableTaking();
    /// The page "视频" holds these controls above the live picture.
    QWidget *videoPanel() const { return m_videoPanel; }

private:
    void showPhoto();

    Store m_store;
    QImage m_photo;
    QWidget *m_videoPanel;
    bool m_started = false;
    bool m_closed = false;
};

/// The ordinary webcam (Qt Multimedia, the first camera); without a camera "拍照(&C)" takes the
/// photo from a picture file.
class TFormCapture1 : public TFormCaptureBase {
    Q_OBJECT
public:
    TFormCapture1(QWidget *owner, Store store);
    ~TFormCapture1() override;

    QPushButton *btnOpen, *btnFormat, *btnSource;
    QVideoWidget *VideoCap1;
    /// Says that this computer has no camera, so that 拍照(&C) takes a picture file.
    QLabel *stNoCamera;

    /// True when the window works from picture files (no camera on this computer).
    bool usesFiles() const { return m_files; }

protected:
    void started() override;
    void capture() override;
    void closing() override;

private:
    void openVideo();
    void chooseFormat();
    void chooseSource();

    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    int m_device = 0;
    bool m_files = false;
};

/// Document camera (1), "dyp".
class TFormCapture2 : public TFormCaptureBase {
    Q_OBJECT
public:
    TFormCapture2(QWidget *owner, Store store);
    ~TFormCapture2() override;

    QComboBox *cbSource, *cbFormat;
    QLabel *imgPreview;
    QTimer *tmPreview;

    /// The device open now; -1 for none.
    int openDevice() const { return m_open; }

protected:
    void started() override;
    void capture() override;
    void closing() override;

private:
    void chooseDevice(int index);
    void chooseFormat(int index);
    void drawPreview();

    TCapture::DypLibrary m_library;
    QList<TCapture::DypFormat> m_formats;
    int m_open = -1;
};

/// Document camera (2), the scanning control.
class TFormCapture3 : public TFormCaptureBase {
    Q_OBJECT
public:
    TFormCapture3(QWidget *owner, Store store);
    ~TFormCapture3() override;

    QComboBox *cbSource, *cbResolution, *cbSize;
    QPushButton *btnOpen;

protected:
    void started() override;
    void capture() override;
    void closing() override;

private:
    void chooseDevice(int index);
    /// The control failed: say so once and stop taking photos.
    void failed();

    TCapture::ScanControl m_control;
    bool m_failed = false;
    bool m_live = false;
};

/// Document camera (3), "VideoInput".
class TFormCapture4 : public TFormCaptureBase {
    Q_OBJECT
public:
    TFormCapture4(QWidget *owner, Store store);
    ~TFormCapture4() override;

    QComboBox *cbSource;
    QPushButton *btnOpen;
    QWidget *pnlPreview;

protected:
    void started() override;
    void capture() override;
    void closing() override;

private:
    TCapture::VideoInputLibrary m_library;
};
