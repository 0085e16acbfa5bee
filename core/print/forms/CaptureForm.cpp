/*
 * Shows a modal photo window for the configured camera and passes the accepted picture to a store
 * callback. TFormCaptureBase owns the tabs, the buttons and the photo, while the window derived
 * from it for a camera type supplies started(), capture() and closing(). A picture travels through
 * a file: capture() has the device write the capture file, photoWritten() reads it back into
 * m_photo, and the save button hands m_photo to the store. The device is started on the first show
 * and released in done(), before the dialog ends.
 */
#include "forms/CaptureForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Prompter.h"

#include <QApplication>
#include <QCamera>
#include <QCameraDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {
// The ini key is read and written under the window's object name, so the stretch choice is
// remembered separately for each camera window.
const QString kStretch = QStringLiteral("Capture_Stretch");
IniFile &ini() { return *FormDM->DefaultIni; }
Prompter &prompter() { return FormDM->prompter(); }
} // namespace

namespace TCapture {

// The caller owns the returned window, which is created but not yet shown. The result is null when
// no camera is configured, so it has to be tested before use.
QDialog *CreateCameraWindow(CameraKind kind, QWidget *owner, std::function<void(const QImage &)> store)
{
    switch (kind) {
    case CameraKind::Webcam: return new TFormCapture1(owner, std::move(store));
    case CameraKind::DocumentCamera1: return new TFormCapture2(owner, std::move(store));
    case CameraKind::DocumentCamera2: return new TFormCapture3(owner, std::move(store));
    case CameraKind::DocumentCamera3: return new TFormCapture4(owner, std::move(store));
    case CameraKind::None: break;
    }
    return nullptr;
}

// Fills only the hooks that are still empty, so a dialog function installed earlier stays in force
// and repeated calls change nothing. Both functions answer an empty string when the user cancels.
void InstallFileDialogs()
{
    PictureDialogs &d = Dialogs();
    if (!d.save)
        d.save = [](const QString &folder, const QString &proposedName) {
            QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("保存照片"), folder);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // Completes a name typed without an extension, so "photo" comes back as "photo.jpg".
            dialog.setDefaultSuffix(QStringLiteral("jpg"));
            dialog.setNameFilters({QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("Bitmaps (*.bmp)")});
            dialog.selectFile(proposedName);
            return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                            : QString();
        };
    if (!d.open)
        d.open = [](const QString &defaultSuffix, const QString &filter) {
            QFileDialog dialog(QApplication::activeWindow());
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setDefaultSuffix(defaultSuffix);
            dialog.setNameFilter(filter);
            return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                            : QString();
        };
}

void TakePicture(QWidget *owner, const QString &suffix, int mode, const PictureTarget &target)
{
    InstallFileDialogs();
    // The callback holds references to this function's parameters. That works because exec() below
    // does not return until the window is closed, so the window must not be turned into a modeless
    // one without copying them.
    std::unique_ptr<QDialog> window(CreateCameraWindow(ConfiguredCamera(), owner, [&](const QImage &image) {
        StorePicture(image, suffix, mode, target);
    }));
    if (window)
        window->exec();
}

} // namespace TCapture

// ---- the shared window ---------------------------------------------------------------------------

TFormCaptureBase::TFormCaptureBase(QWidget *owner, const QString &name, Store store)
    : QDialog(owner), m_store(std::move(store))
{
    // The name is also the ini section for this window's settings; renaming it loses the stored
    // choices.
    setObjectName(name);
    setWindowTitle(QStringLiteral("拍照"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    tsVideo = new QWidget;
    tsPhoto = new QWidget;
    PageControl1->addTab(tsVideo, QStringLiteral("视频"));
    PageControl1->addTab(tsPhoto, QStringLiteral("照片"));
    auto *videoLayout = new QVBoxLayout(tsVideo);
    m_videoPanel = new QWidget(tsVideo);
    videoLayout->addWidget(m_videoPanel, 1);
    auto *photoLayout = new QVBoxLayout(tsPhoto);
    imgPhoto = new QLabel(tsPhoto);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    // The label keeps this size whatever the photo measures. An unscaled 1600 * 1200 photo
    // therefore shows just its top left 640 * 480 part.
    imgPhoto->setFixedSize(640, 480);
    imgPhoto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    photoLayout->addWidget(imgPhoto);
    layout->addWidget(PageControl1);

    auto *buttons = new QHBoxLayout;
    cbStretch = new QCheckBox(QStringLiteral("照片自动缩放"), this);
    btnCapture = new QPushButton(QStringLiteral("拍照(&C)"), this);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    btnCapture->setObjectName(QStringLiteral("btnCapture"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then take
    // or save a picture unintentionally.
    btnCapture->setAutoDefault(false);
    btnSave->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    buttons->addWidget(cbStretch);
    buttons->addStretch();
    buttons->addWidget(btnCapture);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    // Ties the window to its layout's size hint: the user cannot resize it, and it adapts when a
    // control is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbStretch, &QCheckBox::toggled, this, [this](bool on) {
        ini().WriteBool(objectName(), kStretch, on);
        showPhoto();
    });
    connect(btnCapture, &QPushButton::clicked, this, [this] { capture(); });
    // The store runs before accept(), so the window is still open and the camera not yet released
    // while the picture is being stored.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (m_store)
            m_store(m_photo);
        accept();
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// A window can be shown more than once, so m_started lets the camera start on the first show only.
// Starting here and not in the constructor matters as well: a virtual call from the base
// constructor would not reach the derived started().
void TFormCaptureBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    {
        // Without the blocker, restoring a ticked box would fire toggled, which writes the value
        // just read back to the ini file.
        const QSignalBlocker block(cbStretch);
        cbStretch->setChecked(ini().ReadBool(objectName(), kStretch, false));
    }
    PageControl1->setCurrentWidget(tsVideo);
    started();
}

// The save button, the exit button and the title bar's close button all end here, which makes it
// the one place to release the camera. m_closed keeps closing() from running a second time through
// this path.
void TFormCaptureBase::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        closing();
    }
    QDialog::done(result);
}

// Called by capture() once the device has had its chance to write the capture file. A null image
// means no usable picture: the previous photo and the current tab then stay as they are.
void TFormCaptureBase::photoWritten()
{
    const QImage bitmap = TCapture::TakeCaptureFile();
    if (bitmap.isNull())
        return;
    // The photo is kept as the JPEG it will be stored as.
    m_photo = QImage::fromData(TCapture::JpegOf(bitmap), "JPG");
    showPhoto();
    PageControl1->setCurrentWidget(tsPhoto);
}

// Draws from m_photo each time, so switching the stretch box back and forth loses no quality and
// never alters the picture that is stored.
void TFormCaptureBase::showPhoto()
{
    if (m_photo.isNull()) {
        imgPhoto->clear();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(m_photo);
    // Stretching ignores the proportions: a 1280 * 720 photo is halved in width but reduced only
    // to two thirds in height to fill 640 * 480.
    imgPhoto->setPixmap(cbStretch->isChecked() ? pixmap.scaled(imgPhoto->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                               : pixmap);
}

// The exit button stays enabled, so a window whose camera failed can still be closed.
void TFormCaptureBase::disableTaking()
{
    btnCapture->setEnabled(false);
    btnSave->setEnabled(false);
}

namespace {
// The combo is created without a parent; it gets one when the form layout is added to the panel's
// layout, and is deleted with that panel.
QComboBox *labelledCombo(QFormLayout *form, const QString &label, const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setMinimumWidth(220);
    form->addRow(label, combo);
    return combo;
}
} // namespace

// ---- webcam --------------------------------------------------------------------------------------

TFormCapture1::TFormCapture1(QWidget *owner, Store store) : TFormCaptureBase(owner, QStringLiteral("FormCapture1"), std::move(store))
{
    auto *layout = new QVBoxLayout(videoPanel());
    auto *row = new QHBoxLayout;
    btnOpen = new QPushButton(QStringLiteral("打开视频"));
    btnFormat = new QPushButton(QStringLiteral("视频格式"));
    btnSource = new QPushButton(QStringLiteral("视频来源"));
    for (QPushButton *b : {btnOpen, btnFormat, btnSource}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    layout->addLayout(row);
    stNoCamera = new QLabel(QStringLiteral("本机没有找到摄像头：拍照时请选择一个图片文件。"));
    stNoCamera->setObjectName(QStringLiteral("stNoCamera"));
    stNoCamera->setTextFormat(Qt::PlainText);
    stNoCamera->setStyleSheet(QStringLiteral("color: red"));
    stNoCamera->hide();
    layout->addWidget(stNoCamera);
    VideoCap1 = new QVideoWidget;
    VideoCap1->setFixedSize(640, 480);
    layout->addWidget(VideoCap1);
    connect(btnOpen, &QPushButton::clicked, this, [this] { openVideo(); });
    connect(btnFormat, &QPushButton::clicked, this, [this] { chooseFormat(); });
    connect(btnSource, &QPushButton::clicked, this, [this] { chooseSource(); });
}

TFormCapture1::~TFormCapture1() = default;

void TFormCapture1::started() { btnOpen->click(); }

// Looks for cameras again on every call, so pressing the button after plugging one in leaves file
// mode. With no camera, m_files makes capture() ask for a picture file instead, and choosing
// format or source is disabled.
void TFormCapture1::openVideo()
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    m_files = cameras.isEmpty();
    btnFormat->setEnabled(!m_files);
    btnSource->setEnabled(!m_files);
    stNoCamera->setVisible(m_files);
    if (m_files)
        return;
    if (m_camera)
        m_camera->stop();
    // An index beyond the list falls back to the first camera: with m_device at 2 and one camera
    // left, that one is opened. first() needs a non-empty list, which the return above ensures.
    m_camera = std::make_unique<QCamera>(cameras.value(m_device, cameras.first()));
    if (!m_session)
        m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoOutput(VideoCap1);
    m_camera->start();
}

void TFormCapture1::capture()
{
    QDir::setCurrent(FormDM->programFolder());
    QImage frame;
    if (m_files) {
        TCapture::InstallFileDialogs();
        const QString file = TCapture::Dialogs().open(QStringLiteral("JPG"), QStringLiteral("Pictures (*.jpg *.jpeg *.bmp *.png)"));
        // Cancelling the choice is not a failure, so no message appears.
        if (file.isEmpty())
            return;
        frame.load(file);
    } else if (VideoCap1->videoSink()) {
        // Takes the frame now on screen. Before the first frame has arrived the image is null, and
        // the message below is shown.
        frame = VideoCap1->videoSink()->videoFrame().toImage();
    }
    // A camera frame and a chosen file are both rewritten as BMP, so photoWritten() handles them
    // alike. The null test comes first so that nothing is written for a missing frame.
    if (frame.isNull() || !frame.save(TCapture::CaptureFile(), "BMP")) {
        prompter().inform(QStringLiteral("拍照片失败"), QStringLiteral("提示"));
        return;
    }
    photoWritten();
}

// Lists the formats as text such as "1280 * 720 @ 30", in the same order as `formats`, so the
// position of the chosen text selects the format. The choice lasts until openVideo() creates a new
// camera object.
void TFormCapture1::chooseFormat()
{
    if (!m_camera)
        return;
    const QList<QCameraFormat> formats = m_camera->cameraDevice().videoFormats();
    QStringList items;
    for (const QCameraFormat &f : formats)
        items << QStringLiteral("%1 * %2 @ %3").arg(f.resolution().width()).arg(f.resolution().height()).arg(f.maxFrameRate());
    bool ok = false;
    const QString item = QInputDialog::getItem(this, QStringLiteral("视频格式"), QStringLiteral("视频格式："), items, 0, false, &ok);
    if (ok && items.indexOf(item) >= 0)
        m_camera->setCameraFormat(formats.at(items.indexOf(item)));
}

// m_device changes only when the user confirms; openVideo() then stops the running camera and
// opens the chosen one.
void TFormCapture1::chooseSource()
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    QStringList items;
    for (const QCameraDevice &c : cameras)
        items << c.description();
    bool ok = false;
    const QString item =
        QInputDialog::getItem(this, QStringLiteral("视频来源"), QStringLiteral("视频来源："), items, m_device, false, &ok);
    if (ok && items.indexOf(item) >= 0) {
        m_device = int(items.indexOf(item));
        openVideo();
    }
}

void TFormCapture1::closing()
{
    if (m_camera)
        m_camera->stop();
    // The session refers to the camera and goes first. In file mode both pointers may be null,
    // which reset() accepts.
    m_session.reset();
    m_camera.reset();
}

// ---- document camera (1) -------------------------------------------------------------------------

TFormCapture2::TFormCapture2(QWidget *owner, Store store) : TFormCaptureBase(owner, QStringLiteral("FormCapture2"), std::move(store))
{
    auto *layout = new QVBoxLayout(videoPanel());
    auto *form = new QFormLayout;
    cbSource = labelledCombo(form, QStringLiteral("视频来源："), QStringLiteral("cbSource"));
    cbFormat = labelledCombo(form, QStringLiteral("视频格式："), QStringLiteral("cbFormat"));
    layout->addLayout(form);
    imgPreview = new QLabel;
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(640, 480);
    layout->addWidget(imgPreview);
    tmPreview = new QTimer(this);
    // The preview is polled, one still picture a second, not a video stream.
    tmPreview->setInterval(1000);
    connect(tmPreview, &QTimer::timeout, this, [this] { drawPreview(); });
    connect(cbSource, &QComboBox::currentIndexChanged, this, [this](int i) { chooseDevice(i); });
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this](int i) { chooseFormat(i); });
}

// Covers a window deleted without passing through done(). After a normal close this is a second
// call, which finds the timer stopped and m_open at -1.
TFormCapture2::~TFormCapture2() { closing(); }

void TFormCapture2::started()
{
    if (!m_library.load()) {
        prompter().inform(QStringLiteral("打开【远程审方专用高拍仪(1)】接口(dyp.dll)失败！"), QStringLiteral("提示"));
        disableTaking();
        return;
    }
    const int count = m_library.listDevices();
    {
        // The first item added to an empty combo becomes current and would fire chooseDevice(0)
        // while the list is still being filled.
        const QSignalBlocker block(cbSource);
        for (int i = 0; i < count; ++i)
            cbSource->addItem(m_library.deviceName(i));
    }
    if (count >= 1) {
        cbSource->setCurrentIndex(0);
        // The index is already 0 after filling, so setCurrentIndex(0) emits no signal and the
        // device has to be chosen explicitly.
        chooseDevice(0);
        tmPreview->start();
    }
}

// Opens the device without a format to read the formats it supports, then chooseFormat() reopens
// it with one of them. If opening fails, m_open stays -1 and the format list stays empty, so
// preview and capture do nothing.
void TFormCapture2::chooseDevice(int index)
{
    if (m_open >= 0)
        m_library.closeDevice(m_open);
    m_open = -1;
    m_formats.clear();
    // Holds until the function returns, so filling the combo does not reopen the device for an
    // intermediate entry; the final format is applied by the direct call at the end.
    const QSignalBlocker block(cbFormat);
    cbFormat->clear();
    if (index < 0 || !m_library.openDevice(index, nullptr))
        return;
    m_open = index;
    m_formats = m_library.supportedFormats(index);
    for (const TCapture::DypFormat &f : m_formats)
        cbFormat->addItem(TCapture::DypLibrary::formatText(f));
    // The fifth format is the device's working one; a device with fewer offers its last.
    if (!m_formats.isEmpty()) {
        // Seven formats give index 4, three give index 2.
        const int chosen = int(std::min<qsizetype>(4, m_formats.size() - 1));
        cbFormat->setCurrentIndex(chosen);
        chooseFormat(chosen);
    }
}

// A format is applied only when a device is opened, so changing it means closing and reopening.
void TFormCapture2::chooseFormat(int index)
{
    if (index < 0 || index >= m_formats.size())
        return;
    // After a failed opening m_open is -1; the device selected in the combo is then used, so
    // picking another format tries again.
    const int device = m_open >= 0 ? m_open : cbSource->currentIndex();
    if (device < 0)
        return;
    if (m_open >= 0)
        m_library.closeDevice(m_open);
    m_open = m_library.openDevice(device, &m_formats.at(index)) ? device : -1;
}

// A null frame leaves the last picture on the preview.
void TFormCapture2::drawPreview()
{
    if (m_open < 0)
        return;
    const QImage frame = m_library.previewImage(m_open);
    if (!frame.isNull())
        imgPreview->setPixmap(QPixmap::fromImage(frame).scaled(imgPreview->size(), Qt::IgnoreAspectRatio));
}

void TFormCapture2::capture()
{
    if (m_open < 0)
        return;
    // Whether a picture came out is judged by photoWritten() from the file itself.
    m_library.saveImage(m_open, TCapture::CaptureFile());
    photoWritten();
}

void TFormCapture2::closing()
{
    // The timer stops first so that no preview is requested from a closed device, and the device
    // is closed while the library is still loaded.
    tmPreview->stop();
    if (m_open >= 0)
        m_library.closeDevice(m_open);
    m_open = -1;
    m_library.unload();
}

// ---- document camera (2) -------------------------------------------------------------------------

TFormCapture3::TFormCapture3(QWidget *owner, Store store) : TFormCaptureBase(owner, QStringLiteral("FormCapture3"), std::move(store))
{
    auto *layout = new QVBoxLayout(videoPanel());
    auto *form = new QFormLayout;
    cbSource = labelledCombo(form, QStringLiteral("视频来源："), QStringLiteral("cbSource"));
    cbResolution = labelledCombo(form, QStringLiteral("分 辨 率："), QStringLiteral("cbResolution"));
    cbSize = labelledCombo(form, QStringLiteral("扫描尺寸："), QStringLiteral("cbSize"));
    layout->addLayout(form);
    btnOpen = new QPushButton(QStringLiteral("打开视频"));
    btnOpen->setAutoDefault(false);
    layout->addWidget(btnOpen, 0, Qt::AlignLeft);
    auto *live = new QWidget;
    live->setFixedSize(640, 480);
    layout->addWidget(live);
    connect(cbSource, &QComboBox::currentIndexChanged, this, [this](int i) { chooseDevice(i); });
    connect(cbResolution, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing the combo gives -1, which is ignored. A refusal without an error text is not
        // counted as a failure; only one with a text disables the window.
        if (i >= 0 && !m_control.selectResolution(i) && !m_control.error().isEmpty())
            failed();
    });
    connect(cbSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && !m_control.selectSize(i) && !m_control.error().isEmpty())
            failed();
    });
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        // m_live records a successful start, so closing() stops the live picture only if it was
        // running.
        if (m_control.startLive())
            m_live = true;
        else
            failed();
    });
}

TFormCapture3::~TFormCapture3() = default;

// Reports the first failure only, since one broken device can fail several calls in a row.
// m_failed is not reset, so picture taking stays disabled until the window is opened anew.
void TFormCapture3::failed()
{
    if (!m_failed)
        prompter().warn(QStringLiteral("打开【远程审方专用高拍仪(2)】失败！原因：") + m_control.error(), QStringLiteral("提示："));
    m_failed = true;
    btnOpen->setEnabled(false);
    disableTaking();
}

void TFormCapture3::started()
{
    int count = 0;
    if (!m_control.deviceCount(count)) {
        failed();
        return;
    }
    // No device connected is not an error: the buttons are disabled without a message.
    if (count == 0) {
        btnOpen->setEnabled(false);
        disableTaking();
        return;
    }
    {
        const QSignalBlocker block(cbSource);
        for (int i = 0; i < count; ++i) {
            QString name;
            if (!m_control.deviceName(i, name)) {
                failed();
                return;
            }
            cbSource->addItem(name);
        }
        cbSource->setCurrentIndex(0);
    }
    // The combo was filled with its signals blocked, so the device is selected here, once, after
    // the list is complete.
    chooseDevice(0);
    if (!m_failed)
        btnOpen->click();
}

// Selects the device, rebuilds the resolution and size lists from its answers, and ends by
// selecting the first entry of both.
void TFormCapture3::chooseDevice(int index)
{
    if (index < 0)
        return;
    m_control.selectDevice(index);
    int resolutions = 0, sizeClass = 0;
    if (!m_control.resolutionCount(resolutions) || !m_control.sizeClass(sizeClass)) {
        failed();
        return;
    }
    // Both blockers last to the end, so clearing and filling send no selections to the device; the
    // selections at the end are made directly.
    const QSignalBlocker blockResolutions(cbResolution);
    const QSignalBlocker blockSizes(cbSize);
    cbResolution->clear();
    for (int i = 0; i < resolutions; ++i) {
        int width = 0, height = 0;
        if (!m_control.resolutionWidth(i, width) || !m_control.resolutionHeight(i, height)) {
            failed();
            return;
        }
        cbResolution->addItem(QString::number(width) + QLatin1Char('*') + QString::number(height));
    }
    cbSize->clear();
    cbSize->addItem(QStringLiteral("全部"));
    // Class 1 offers just the first and last entries, class 2 adds six sizes for eight in all, and
    // class 8 also has A3 for nine. The row number goes straight to selectSize(), so the order
    // matters: A4 is row 1 without A3 and row 2 with it.
    if (sizeClass > 1) {
        if (sizeClass == 8)
            cbSize->addItem(QStringLiteral("A3"));
        cbSize->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6"), QStringLiteral("A7"),
                          QStringLiteral("名片"), QStringLiteral("身份证")});
    }
    cbSize->addItem(QStringLiteral("自定义"));
    if (resolutions > 0) {
        cbResolution->setCurrentIndex(0);
        m_control.selectResolution(0);
    }
    cbSize->setCurrentIndex(0);
    m_control.selectSize(0);
}

void TFormCapture3::capture()
{
    // As with the combos, a false answer without an error text is no failure; photoWritten() then
    // finds out whether there is a picture.
    if (!m_control.saveImage(TCapture::CaptureFile()) && !m_control.error().isEmpty()) {
        failed();
        return;
    }
    photoWritten();
}

void TFormCapture3::closing()
{
    if (m_live)
        m_control.stopLive();
    m_live = false;
}

// ---- document camera (3) -------------------------------------------------------------------------

TFormCapture4::TFormCapture4(QWidget *owner, Store store) : TFormCaptureBase(owner, QStringLiteral("FormCapture4"), std::move(store))
{
    auto *layout = new QVBoxLayout(videoPanel());
    auto *form = new QFormLayout;
    cbSource = labelledCombo(form, QStringLiteral("视频来源："), QStringLiteral("cbSource"));
    layout->addLayout(form);
    btnOpen = new QPushButton(QStringLiteral("打开视频"));
    btnOpen->setAutoDefault(false);
    layout->addWidget(btnOpen, 0, Qt::AlignLeft);
    pnlPreview = new QWidget;
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    pnlPreview->setFixedSize(640, 480);
    // The library draws into the panel's own window.
    pnlPreview->setAttribute(Qt::WA_NativeWindow);
    layout->addWidget(pnlPreview);
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        // With no device in the list the index is -1 and the click does nothing, so started() can
        // click the button unconditionally once the library is loaded.
        const int device = cbSource->currentIndex();
        if (device < 0)
            return;
        m_library.openDevice(device);
        m_library.startPlayDevice(device);
    });
}

TFormCapture4::~TFormCapture4() { m_library.unload(); }

void TFormCapture4::started()
{
    if (!m_library.load()) {
        prompter().inform(QStringLiteral("打开【远程审方专用高拍仪(3)】接口(VideoInput.dll)失败！"), QStringLiteral("提示"));
        btnOpen->setEnabled(false);
        disableTaking();
        return;
    }
    m_library.create();
    // winId() creates the native window if needed; the library receives it before the button below
    // starts playing a device.
    m_library.setPreviewWindow(std::uintptr_t(pnlPreview->winId()));
    const int count = m_library.deviceCount();
    for (int i = 0; i < count; ++i)
        cbSource->addItem(m_library.deviceName(i));
    const int stored = ini().ReadInteger(objectName(), QStringLiteral("DeviceIndex"), 0);
    // A remembered index is used only if that many devices are present: stored 3 with two devices
    // gives 0, and no devices gives -1.
    cbSource->setCurrentIndex(stored >= 0 && stored < count ? stored : (count > 0 ? 0 : -1));
    btnOpen->click();
}

void TFormCapture4::capture()
{
    if (cbSource->currentIndex() < 0)
        return;
    m_library.grabToFile(TCapture::CaptureFile());
    photoWritten();
}

void TFormCapture4::closing()
{
    // If the library never loaded, the combo is empty; returning here keeps the remembered device
    // from being overwritten with 0.
    if (!m_library.isLoaded())
        return;
    m_library.unload();
    // An empty list has index -1, which is stored as 0.
    ini().WriteInteger(objectName(), QStringLiteral("DeviceIndex"), std::max(0, cbSource->currentIndex()));
}
