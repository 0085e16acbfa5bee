/*
 * Builds a small fixed-size dialog with one password field and one button, and holds it open until
 * ScreenLock::unlock() accepts the typed text. The button and the Enter key, caught by an event
 * filter, both end in btOKClick(), and closeEvent() refuses to close while m_unlocked is still
 * false.
 */
#include "forms/LockScreenForm.h"

#include "forms/FormFont.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormLockScreen::TFormLockScreen(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormLockScreen"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("屏幕锁定"));
    // A caption without border icons: the title bar cannot close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *text = new QLabel(QStringLiteral("请输入当前操作员的[登录密码]以解除屏幕锁定!"), this);
    Edit_Password = new QLineEdit(this);
    Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
    Edit_Password->setEchoMode(QLineEdit::Password);
    btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(Edit_Password, 1);
    row->addWidget(btOK);
    auto *main = new QVBoxLayout(this);
    main->addWidget(text);
    main->addLayout(row);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(btOK, &QPushButton::clicked, this, &TFormLockScreen::btOKClick);
    // Enter anywhere in the dialog confirms.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // findChildren() returns descendants only, so the dialog needs a filter of its own. The loop
    // has to follow the creation of the widgets, or it would miss them.
    installEventFilter(this);
}

void TFormLockScreen::btOKClick()
{
    if (m_rules.unlock(Edit_Password->text())) {
        // Set before accept(), so that a close event that comes with it is let through. After a
        // refused password the typed text stays in the field.
        m_unlocked = true;
        accept();
        return;
    }
    Edit_Password->setFocus();
}

void TFormLockScreen::closeEvent(QCloseEvent *event)
{
    if (!m_unlocked)
        event->ignore();
}

bool TFormLockScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
