/*
 * Lets a pharmacist on site pass or return a prescription under his own name. The constructor
 * fills the name list for the department and shows the password row according to the verification
 * mode; btOKClick passes the input to PrescriptionReview::OnSite. When that accepts, the result is
 * stored and the dialog ends with code 1; otherwise it stays open with the focus on the field to
 * correct.
 */
#include "XS_CF_Audit1Form.h"

#include "DataModule.h"
#include "Fingerprint.h"
#include "ReportErrors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormXS_CF_Audit1::TFormXS_CF_Audit1(QWidget *owner, const QString &department, const QString &type,
                                     Prescription::VerifyMode verify)
    : QDialog(owner), verifyFinger(BLL_2::VerifyFingerprint), m_department(department), m_type(type), m_verify(verify)
{
    setObjectName(QStringLiteral("FormXS_CF_Audit1"));
    setWindowTitle(QStringLiteral("药师审方"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_pharmacist = new QComboBox(this);
    m_pharmacist->setObjectName(QStringLiteral("ComboBox_SFYS"));
    form->addRow(QStringLiteral("审方药师"), m_pharmacist);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit_MM"));
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordLabel = new QLabel(QStringLiteral("密码"), this);
    form->addRow(m_passwordLabel, m_password);
    layout->addLayout(form);
    auto *choice = new QHBoxLayout;
    m_pass = new QRadioButton(QStringLiteral("通过"), this);
    m_pass->setObjectName(QStringLiteral("RadioButton1"));
    m_pass->setChecked(true);
    // Kept in a local variable because its state is never read: not being m_pass already means the
    // prescription is returned.
    auto *back = new QRadioButton(QStringLiteral("退回"), this);
    back->setObjectName(QStringLiteral("RadioButton2"));
    choice->addWidget(m_pass);
    choice->addWidget(back);
    layout->addLayout(choice);
    auto *comment = new QFormLayout;
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("Edit_PZ"));
    m_comment->setMaxLength(50);
    comment->addRow(QStringLiteral("批注"), m_comment);
    layout->addLayout(comment);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormXS_CF_Audit1::btOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The label is hidden together with its field, since hiding the field alone would leave the
    // word 密码 standing in the form.
    const bool finger = verify == Prescription::VerifyMode::Fingerprint;
    m_password->setVisible(!finger);
    m_passwordLabel->setVisible(!finger);
    DMForm::ReportErrors([this] {
        const QStringList names = PrescriptionReview::OnSitePharmacists(FormDM->MainConnection, m_department);
        m_pharmacist->addItems(names);
        // Filling an empty combo box selects its first entry, so the index is set explicitly. A
        // single name is preselected; with none or, say, three, it becomes -1 and the pharmacist
        // has to be picked deliberately.
        m_pharmacist->setCurrentIndex(names.size() == 1 ? 0 : -1);
    });
}

void TFormXS_CF_Audit1::btOKClick()
{
    DMForm::ReportErrors([this] {
        PrescriptionReviewResult r;
        // Set by OnSite to tell which input was refused. The value "password" leads back to the
        // password field; any other value, including an empty one, leads to the pharmacist list.
        QString focus;
        if (!PrescriptionReview::OnSite(FormDM->MainConnection, m_verify, m_department, m_type,
                                        m_pharmacist->currentText(), m_password->text(), m_pass->isChecked(),
                                        m_comment->text(), r, &focus, verifyFinger)) {
            (focus == QLatin1String("password") ? static_cast<QWidget *>(m_password) : m_pharmacist)->setFocus();
            return;
        }
        m_result = r;
        done(1);
    });
}
