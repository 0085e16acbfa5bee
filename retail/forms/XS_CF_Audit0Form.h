#pragma once
// 药师审方 by the logged-in pharmacist (remote review): 通过 or 退回 with a comment; in
// fingerprint mode the operator's finger must match his template.

#include "Prescription.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

class TFormXS_CF_Audit0 : public QDialog {
    Q_OBJECT
public:
    TFormXS_CF_Audit0(QWidget *owner, Prescription::VerifyMode verify);
    /// What OK hands back (the caller names the pharmacist).
    const PrescriptionReviewResult &reviewResult() const { return m_result; }
    /// The fingerprint check; BLL_2::VerifyFingerprint unless a test replaces it.
    std::function<bool(const QString &)> verifyFinger;

public slots:
    void btOKClick();

private:
    Prescription::VerifyMode m_verify;
    QRadioButton *m_pass;
    QRadioButton *m_return;
    QLineEdit *m_comment;
    PrescriptionReviewResult m_result;
};
