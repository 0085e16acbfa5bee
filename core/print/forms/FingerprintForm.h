#pragma once
// The fingerprint dialog: registers ("注册指纹信息", mode "1") or verifies ("验证指纹信息", mode
// "2") a fingerprint on the reader of this computer. Registering, the caller shows it modally;
// the capture starts when it becomes active and the caller then reads capturedTemplate(). Verifying,
// the caller does not show it: it calls verify() and frees the dialog. The memo shows the steps;
// the timer closes the dialog 2 seconds after the capture ends.

#include "FingerprintReader.h"

#include <QDialog>

#include <memory>

class QPlainTextEdit;
class QTimer;

class TFormFingerprint : public QDialog {
    Q_OBJECT
public:
    /// `library` null: the vendor libraries of the program folder.
    TFormFingerprint(QWidget *owner, const QString &mode, std::shared_ptr<FingerprintReaderLibrary> library = {});
    ~TFormFingerprint() override;

    QString mode() const { return m_mode; }
    /// The template of the capture; empty when it failed (or has not run).
    QString capturedTemplate() const;
    /// Runs one capture and compares it with `storedTemplate` (score above 50).
    bool verify(const QString &storedTemplate);

    /// Installs this dialog as the process's fingerprint device ("设备(1)" of the settings):
    /// registering shows it over the active window, verifying runs it unseen.
    static void InstallAsDevice(std::shared_ptr<FingerprintReaderLibrary> library = {});

    QPlainTextEdit *Memo1 = nullptr;
    QTimer *Timer1 = nullptr;

public slots:
    void FormActivate();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    FingerprintCapture::Events events();
    void addLine(const QString &text);

    QString m_mode;
    std::shared_ptr<FingerprintReaderLibrary> m_library;
    std::unique_ptr<FingerprintCapture> m_capture;
    bool m_started = false;
    bool m_closing = false;
};
