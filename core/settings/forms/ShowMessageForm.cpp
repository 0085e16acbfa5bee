/*
 * Shows a longer text in a resizable dialog, with a prompt above it and a single OK button below.
 * All the work is in the constructor, and OK closes the dialog as accepted.
 */
#include "forms/ShowMessageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TFormShowMessage::TFormShowMessage(QWidget *owner, const QString &caption, const QString &prompt, const QString &body)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormShowMessage"));
    setWindowTitle(caption);
    resize(560, 400);

    Label1 = new QLabel(QStringLiteral("提示："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(prompt);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines aren't folded, so each line of the body stays one line and is read by scrolling
    // sideways.
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    // Set as plain text, so any markup in the body appears literally.
    RichEdit1->setPlainText(body);

    btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The stretch gives extra height to the text, not to the label or buttons.
    layout->addWidget(RichEdit1, 1);
    layout->addLayout(buttons);
}
