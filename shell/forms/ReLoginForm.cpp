/*
 * Asks for another operator's name and password and hands both to UserSwitch, which decides what
 * happens next. The dialog holds no login rules of its own: BitBtn1Click turns the returned
 * outcome into staying open, moving the focus or closing. One UserSwitch member serves every
 * attempt made while the dialog is open.
 */
#include "forms/ReLoginForm.h"

#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormReLogin::TFormReLogin(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormReLogin"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("用户切换(新用户登录)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit2 = new QLineEdit(this);
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    LabeledEdit2->setMaxLength(12);
    LabeledEdit2->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(QStringLiteral("确定[&O]"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // With auto-default off on both buttons, Enter in a field does not press one of them through
    // QDialog's default-button handling.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("登录名称："), LabeledEdit1);
    fields->addRow(QStringLiteral("登录密码："), LabeledEdit2);
    LabeledEdit1->setMinimumWidth(200);
    LayOutSessionDialog(this, fields, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormReLogin::BitBtn1Click);
}

// Stay and FocusLoginName leave the dialog open with both texts untouched, so the operator can
// correct them and press again. Accepted and Cancelled end exec() with the matching dialog code.
void TFormReLogin::BitBtn1Click()
{
    switch (m_rules.confirm(LabeledEdit1->text(), LabeledEdit2->text())) {
    case UserSwitch::Outcome::Stay:
        break;
    case UserSwitch::Outcome::FocusLoginName:
        LabeledEdit1->setFocus();
        break;
    case UserSwitch::Outcome::Accepted:
        accept();
        break;
    case UserSwitch::Outcome::Cancelled:
        reject();
        break;
    }
}
