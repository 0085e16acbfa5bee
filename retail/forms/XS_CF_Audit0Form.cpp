/*
 * Offers a pass or return choice with a short comment and hands both to
 * PrescriptionReview::Remote, whose answer decides whether the dialog may close. On success the
 * result is stored before the dialog ends with code 1, so the caller reads reviewResult() after
 * seeing that code. Cancel goes through reject() and leaves the stored result untouched.
 */
#include "XS_CF_Audit0Form.h"

#include "DataModule.h"
#include "Fingerprint.h"
#include "ReportErrors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormXS_CF_Audit0::TFormXS_CF_Audit0(QWidget *owner, Prescription::VerifyMode verify)
    : QDialog(owner), verifyFinger(BLL_2::VerifyFingerprint), m_verify(verify)
{
    setObjectName(QStringLiteral("FormXS_CF_Audit0"));
    setWindowTitle(QStringLiteral("药师审方"));
    auto *layout = new QVBoxLayout(this);
    auto *choice = new QHBoxLayout;
    m_pass = new QRadioButton(QStringLiteral("通过"), this);
    m_pass->setObjectName(QStringLiteral("RadioButton1"));
    // Both radio buttons share this dialog as parent, so Qt keeps them exclusive and reading
    // m_pass alone gives the decision.
    m_pass->setChecked(true);
    m_return = new QRadioButton(QStringLiteral("退回"), this);
    m_return->setObjectName(QStringLiteral("RadioButton2"));
    choice->addWidget(m_pass);
    choice->addWidget(m_return);
    layout->addLayout(choice);
    auto *form = new QFormLayout;
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("Edit_PZ"));
    m_comment->setMaxLength(50);
    form->addRow(QStringLiteral("批注"), m_comment);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormXS_CF_Audit0::btOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormXS_CF_Audit0::btOKClick()
{
    DMForm::ReportErrors([this] {
        // Filled locally and copied to m_result after Remote returns true; a refusal leaves the
        // lambda early, with the dialog still open and the typed comment kept.
        PrescriptionReviewResult r;
        if (!PrescriptionReview::Remote(FormDM->MainConnection, m_verify, m_pass->isChecked(), m_comment->text(), r,
                                        verifyFinger))
            return;
        m_result = r;
        done(1);
    });
}
