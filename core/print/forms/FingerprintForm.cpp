/*
 * Shows a dialog that drives one FingerprintCapture and logs its steps, and adapts that dialog to
 * the FingerprintDevice interface. Registering starts from the show event through a zero timer;
 * verifying calls the capture directly on a dialog that is never shown. The capture talks back
 * through the callbacks of events(), whose idle step keeps the event loop running and tells it
 * when the dialog is closing. Every way of ending passes through done(), which also closes the
 * reader.
 */
#include "forms/FingerprintForm.h"

#include "DataModule.h"
#include "FingerprintDevice.h"
#include "forms/FormFont.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QByteArray readerPassword()
{
    // The setting is text in hex digits: "1A2B" would give the two bytes 0x1A and 0x2B.
    return QByteArray::fromHex(FormDM->InstallSettings.FingerprintReaderPassword.toLatin1());
}

class DialogDevice : public FingerprintDevice {
public:
    explicit DialogDevice(std::shared_ptr<FingerprintReaderLibrary> library) : m_library(std::move(library)) {}
    QString capture() override
    {
        TFormFingerprint dialog(QApplication::activeWindow(), QStringLiteral("1"), m_library);
        dialog.exec();
        return dialog.capturedTemplate();
    }
    bool verify(const QString &tpl) override
    {
        TFormFingerprint dialog(QApplication::activeWindow(), QStringLiteral("2"), m_library);
        return dialog.verify(tpl);
    }

private:
    std::shared_ptr<FingerprintReaderLibrary> m_library;
};

} // namespace

TFormFingerprint::TFormFingerprint(QWidget *owner, const QString &mode, std::shared_ptr<FingerprintReaderLibrary> library)
    : QDialog(owner), m_mode(mode),
      m_library(library ? std::move(library) : FingerprintReaderLibrary::programLibraries())
{
    setObjectName(QStringLiteral("FormFingerprint"));
    setFont(DMForm::FormFont());
    if (mode == QLatin1String("1"))
        setWindowTitle(QStringLiteral("注册指纹信息"));
    else if (mode == QLatin1String("2"))
        setWindowTitle(QStringLiteral("验证指纹信息"));
    resize(360, 260);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFormFingerprint::Timer1Timer);

    // The capture is built on a dereferenced m_library, which is declared before m_capture and so
    // is destroyed after it.
    m_capture = std::make_unique<FingerprintCapture>(*m_library, readerPassword(),
                                                     FormDM->programPath(QStringLiteral("finger.bmp")));
}

TFormFingerprint::~TFormFingerprint() = default;

QString TFormFingerprint::capturedTemplate() const { return m_capture->capturedTemplate(); }

void TFormFingerprint::addLine(const QString &text)
{
    Memo1->appendPlainText(text);
    Memo1->appendPlainText(QString());
}

FingerprintCapture::Events TFormFingerprint::events()
{
    // Processing events can close or even delete the dialog, so the idle step checks this guarded
    // pointer afterwards instead of trusting `this`.
    QPointer<TFormFingerprint> self(this);
    FingerprintCapture::Events e;
    e.progress = [this](const QString &text) { addLine(text); };
    e.closeAfter = [this](int ms) { Timer1->start(ms); };
    e.idle = [self] {
        QCoreApplication::processEvents();
        return self && !self->m_closing;
    };
    e.error = [](const QString &message) { FormDM->prompter().inform(message); };
    return e;
}

void TFormFingerprint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the capture is started for the first time only.
    if (!m_started) {
        m_started = true;
        // Once the window is on screen, as the capture's steps should be seen.
        QTimer::singleShot(0, this, &TFormFingerprint::FormActivate);
    }
}

void TFormFingerprint::FormActivate()
{
    // The window may have been closed before the zero timer fired, and then no capture must start.
    if (m_mode == QLatin1String("1") && !m_closing)
        m_capture->run(events());
}

bool TFormFingerprint::verify(const QString &storedTemplate) { return m_capture->verify(storedTemplate, events()); }

void TFormFingerprint::Timer1Timer() { close(); }

void TFormFingerprint::done(int result)
{
    // Set before the reader is closed, so that a capture still waiting in its idle step gets false
    // and can stop.
    m_closing = true;
    Timer1->stop();
    m_capture->closeReader();
    QDialog::done(result);
}

void TFormFingerprint::InstallAsDevice(std::shared_ptr<FingerprintReaderLibrary> library)
{
    FingerprintDevice::install(std::make_shared<DialogDevice>(std::move(library)));
}
