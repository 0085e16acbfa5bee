/*
 * Builds the password dialog and hands the three typed texts to PasswordChange, which holds the
 * rules. The constructor creates the fields and buttons, leaves layout, cancel button and keys to
 * LayOutSessionDialog and connects the OK button itself.
 */
#include "forms/ChangePassForm.h"

#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormChangePass::TFormChangePass(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormChangePass"));
    setFont(DMForm::FormFont());
    setWindowTitle(m_rules.caption());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // Typing and pasting both stop at 12 characters, in the old password as well as in the new
        // one.
        e->setMaxLength(12);
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(200);
        return e;
    };
    LabeledEdit_OLD = edit("LabeledEdit_OLD");
    LabeledEdit_NEW = edit("LabeledEdit_NEW");
    LabeledEdit_V = edit("LabeledEdit_V");
    BitBtn1 = new QPushButton(QStringLiteral("确定[&O]"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("原 密 码："), LabeledEdit_OLD);
    fields->addRow(QStringLiteral("新 密 码："), LabeledEdit_NEW);
    fields->addRow(QStringLiteral("验证密码："), LabeledEdit_V);
    // Comes after the controls exist, because the DialogKeys created in it filters only the
    // children present at that moment. It also connects BitBtn2 to reject(), which leaves just
    // BitBtn1 to connect here.
    LayOutSessionDialog(this, fields, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormChangePass::BitBtn1Click);
}

void TFormChangePass::BitBtn1Click()
{
    // The dialog stays open after a change, until the operator leaves it.
    m_rules.confirm(LabeledEdit_OLD->text(), LabeledEdit_NEW->text(), LabeledEdit_V->text());
}
