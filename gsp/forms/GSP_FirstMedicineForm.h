#pragma once
// "首营品种审批表": the first-business approval of a drug over its BM_YP row, its YP_FB side row
// (the indication) and its approval row with ten pictures of the approval documents.

#include "forms/GSP_QualificationForm.h"

class TFormGSP_FirstMedicine : public TFormGSP_Qualification {
    Q_OBJECT
public:
    /// With a code the drug is loaded at once.
    TFormGSP_FirstMedicine(QWidget *owner, const QString &drugCode);

    QPushButton *btCapture = nullptr;
    QComboBox *DBComboBox_CCTJ = nullptr;

public slots:
    void btTSClick() override;
    void btCaptureClick();
};
