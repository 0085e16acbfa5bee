#include "forms/DialogKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/Keyboard.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>

DialogKeys::DialogKeys(QDialog *dialog, QAbstractButton *cancel) : QObject(dialog), m_dialog(dialog), m_cancel(cancel)
{
    dialog->installEventFilter(this);
    for (QWidget *w : dialog->findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys of a drop-down list (its own window) belong to the list.
    if (!widget || widget->window() != m_dialog)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (key->key() == Qt::Key_Escape && m_cancel) {
        m_cancel->click();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = m_dialog->focusWidget();
    // A push button is pressed, as the platform's buttons are; a check box or radio button is
    // not toggled but left like any other field.
    if (auto *button = qobject_cast<QPushButton *>(focus)) {
        button->click();
        return true;
    }
    QChar c(QLatin1Char('\r'));
    DMForm::EnterAsTab(m_dialog, focus, c, 0);
    return c.isNull();
}

void LayOutSessionDialog(QDialog *dialog, QFormLayout *fields, QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *main = new QVBoxLayout(dialog);
    main->addLayout(fields);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    new DialogKeys(dialog, cancel);
}
