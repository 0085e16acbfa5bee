/*
 * Lets an employee choose their name and type their password, then hands back their code and name.
 * The dialog holds only widgets, while the list of signers and the password check belong to
 * m_rules. SignOff shows it modally and returns true when it was cancelled; SignedBy wraps it,
 * turns that sense round and reports database errors itself.
 */
#include "forms/SignForm.h"

#include <QApplication>

#include "BusinessHelpers.h"
#include "Database.h"

#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormSign::TFormSign(QWidget *owner, const QString &departmentPrefix, const QString &post)
    : QDialog(owner), m_rules(departmentPrefix, post)
{
    setObjectName(QStringLiteral("FormSign"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("密码签字"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ComboBox_User = new QComboBox(this);
    ComboBox_User->setObjectName(QStringLiteral("ComboBox_User"));
    ComboBox_User->setMinimumWidth(180);
    const std::vector<PasswordSignOff::Signer> &signers = m_rules.signers();
    // The items go in without sorting or a blank entry because btSureClick passes the box's index
    // straight to m_rules.sign as the signer's position.
    for (const PasswordSignOff::Signer &s : signers)
        ComboBox_User->addItem(s.caption, s.code);
    // Adding the first item to an empty box selects it, so a value of -1 is needed here to clear
    // the choice when nobody is preselected.
    ComboBox_User->setCurrentIndex(m_rules.preselected());

    Edit_Password = new QLineEdit(this);
    Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
    Edit_Password->setEchoMode(QLineEdit::Password);

    btSure = new QPushButton(QStringLiteral("确定(&O)"), this);
    btSure->setObjectName(QStringLiteral("btSure"));
    // Without this the dialog could press a button on Enter by itself; Enter is handled in
    // eventFilter instead.
    btSure->setAutoDefault(false);
    btExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    btExit->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("操作员："), ComboBox_User);
    fields->addRow(QStringLiteral("密  码："), Edit_Password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSure);
    buttons->addWidget(btExit);
    auto *main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(btSure, &QPushButton::clicked, this, &TFormSign::btSureClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(ComboBox_User), static_cast<QWidget *>(Edit_Password),
                       static_cast<QWidget *>(btSure), static_cast<QWidget *>(btExit)})
        w->installEventFilter(this);
    // With a signer already chosen only the password is left to type.
    if (m_rules.preselected() >= 0)
        Edit_Password->setFocus();
}

TFormSign::~TFormSign() = default;

void TFormSign::btSureClick()
{
    // Only Signed closes the dialog; the other results keep it open and put the focus on the field
    // to correct.
    switch (m_rules.sign(ComboBox_User->currentIndex(), Edit_Password->text())) {
    case PasswordSignOff::Result::Signed:
        accept();
        break;
    case PasswordSignOff::Result::NoSigner:
        ComboBox_User->setFocus();
        break;
    case PasswordSignOff::Result::WrongPassword:
        Edit_Password->setFocus();
        // Selected so that the next typing replaces the wrong password.
        Edit_Password->selectAll();
        break;
    }
}

bool TFormSign::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter on a focused button presses that button, so Enter on the cancel button cancels instead
    // of confirming.
    if (auto *button = qobject_cast<QPushButton *>(watched)) {
        button->click();
        return true;
    }
    // Enter moves on; from the password box it reaches the OK button.
    QChar c(QLatin1Char('\r'));
    DMForm::EnterAsTab(this, qobject_cast<QWidget *>(watched), c, 0);
    // A null c means EnterAsTab has used the key, and returning true then keeps the widget from
    // handling it again.
    return c.isNull();
}

namespace BLL_2 {

bool SignOff(QString &employeeCode, QString &employeeName, const QString &departmentPrefix, const QString &post)
{
    TFormSign dialog(QApplication::activeWindow(), departmentPrefix, post);
    // On cancel both output strings keep what the caller had in them.
    if (dialog.exec() != QDialog::Accepted)
        return true;
    employeeCode = dialog.signerCode();
    employeeName = dialog.signerName();
    return false;
}

bool SignedBy(const QString &departmentPrefix, const QString &post, QString &employeeCode, QString &employeeName)
{
    try {
        // SignOff returns true for cancelled, hence the negation.
        return !SignOff(employeeCode, employeeName, departmentPrefix, post);
    } catch (const Db::Error &e) {
        MessageBoxWithReason(QStringLiteral("签字失败！"), e.message(), QStringLiteral("提示："), MB_OK | MB_ICONWARNING);
        return false;
    }
}

} // namespace BLL_2
