#pragma once
// The certificate-expiry warnings of partners ("企业证件过期提预警", TFormGSP_ZJGQTX_QY) and of
// departments ("部门证件过期提预警", TFormGSP_ZJGQTX_BM) on the report frame: the radios of
// certificates not yet expired (within the days of the days box) and already expired, the days
// box kept in Default.ini [Public], an A3 landscape quick print and the export.

#include "CertificateWarnings.h"
#include "forms/ReportWindow.h"

class QCheckBox;
class QRadioButton;

class TFormGSP_ZJGQTX : public ReportWindow {
    Q_OBJECT
public:
    QRadioButton *rb1 = nullptr, *rb2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

protected:
    TFormGSP_ZJGQTX(Gsp::WarningScope scope, const char *objectName, const QString &caption, const QString &notExpired,
                    const QString &expired, QWidget *parent);
    void run() override;
    QString outputTitle() const override;
    QString exportTitle() const override { return windowTitle(); }
    bool printsLandscape() const override { return true; }
    int paperSize() const override { return 8; }
    QString pageFooter() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    Gsp::WarningScope m_scope;
};

class TFormGSP_ZJGQTX_QY : public TFormGSP_ZJGQTX {
    Q_OBJECT
public:
    explicit TFormGSP_ZJGQTX_QY(QWidget *parent = nullptr);
};

class TFormGSP_ZJGQTX_BM : public TFormGSP_ZJGQTX {
    Q_OBJECT
public:
    explicit TFormGSP_ZJGQTX_BM(QWidget *parent = nullptr);
};
