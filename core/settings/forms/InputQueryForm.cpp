/*
 * Runs a one-line text prompt whose mode, fixed at construction, decides the echo, the close
 * button and the visible buttons. The constructor builds and wires everything; afterwards the
 * overridden reject and key handler decide whether the dialog may close. A caller runs the dialog
 * and reads the text once it was accepted.
 */
#include "forms/InputQueryForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormInputQuery::TFormInputQuery(const QString &caption, const QString &prompt, const QString &value, TextMode mode,
                                 QWidget *parent)
    : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("FormInputQuery"));
    setWindowTitle(caption);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (mode == TextMode::NoCancel)
        setWindowFlag(Qt::WindowCloseButtonHint, false);

    Label1 = new QLabel(prompt, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(value, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(260);
    if (mode == TextMode::Password)
        Edit1->setEchoMode(QLineEdit::Password);
    // The preset value starts selected, so the first typed character replaces it.
    Edit1->selectAll();
    btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCanel = new QPushButton(QStringLiteral("取消[&C]"), this);
    btCanel->setObjectName(QStringLiteral("btCanel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCanel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);

    if (mode == TextMode::NoCancel) {
        btCanel->hide();
        setTabOrder(btOK, Edit1);
    } else {
        setTabOrder(Edit1, btOK);
        setTabOrder(btOK, btCanel);
    }
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCanel, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

QString TFormInputQuery::text() const { return Edit1->text(); }

void TFormInputQuery::reject()
{
    // Escape and the title bar's close also end up here, so hiding the button alone would still
    // leave ways to cancel.
    if (m_mode != TextMode::NoCancel)
        QDialog::reject();
}

void TFormInputQuery::keyPressEvent(QKeyEvent *event)
{
    // Passed on, Enter would click the default OK button. Only Enter from the edit box is stopped:
    // a click on OK still accepts an empty text.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == Edit1 &&
        Edit1->text().isEmpty()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
