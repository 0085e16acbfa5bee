#pragma once
// 药师审方 on site: a pharmacist of the prescription's department is chosen and proves who he is
// by password or fingerprint.

#include "Prescription.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormXS_CF_Audit1 : public QDialog {
    Q_OBJECT
public:
    TFormXS_CF_Audit1(QWidget *owner, const QString &department, const QString &type, Prescription::VerifyMode verify);
    const PrescriptionReviewResult &reviewResult() const { return m_result; }
    std::function<bool(const QString &)> verifyFinger;

public slots:
    void btOKClick();

private:
    QString m_department, m_type;
    Prescription::VerifyMode m_verify;
    QComboBox *m_pharmacist;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QRadioButton *m_pass;
    QLineEdit *m_comment;
    PrescriptionReviewResult m_result;
};
