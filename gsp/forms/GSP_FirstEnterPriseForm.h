#pragma once
// The partner approval dialogs: "首营企业审批表" (TFormGSP_FirstEnterPrise) and, over the same
// layout with the buyer's labels and certificates, "购货方资质审批表" (TFormGSP_Customer).

#include "forms/GSP_QualificationForm.h"

class QPlainTextEdit;

class TFormGSP_FirstEnterPrise : public TFormGSP_Qualification {
    Q_OBJECT
public:
    /// With a code the partner is loaded at once.
    TFormGSP_FirstEnterPrise(QWidget *owner, const QString &partnerCode);

    QPushButton *btChoiceJyfw = nullptr;
    QPlainTextEdit *DBMemo_JYFW = nullptr;
    /// The picture buttons btCapture<n> by certificate index (80, 90: the two template buttons).
    QPushButton *pictureButton(int index) const;

public slots:
    void btTSClick() override;
    void btChoiceJyfwClick();
    /// The picture dialog of a certificate index.
    void btCapture1Click(int index);

protected:
    TFormGSP_FirstEnterPrise(const Gsp::ApprovalKind &kind, QWidget *owner, const QString &partnerCode);
    QVariant reportValue(const QString &name) const override;
    void refreshState(bool audited) override;

private:
    void build();
    bool buyer() const;
    QHash<int, QPushButton *> m_pictureButtons;
};
