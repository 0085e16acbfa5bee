#pragma once
// The lock screen: only the password of the last login or switch closes it.

#include "ScreenLock.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormLockScreen : public QDialog {
    Q_OBJECT
public:
    explicit TFormLockScreen(TFormDM &dm, QWidget *parent = nullptr);

    /// Neither Escape nor the window manager closes it.
    void reject() override {}

public slots:
    void btOKClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScreenLock m_rules;
    QLineEdit *Edit_Password = nullptr;
    QPushButton *btOK = nullptr;
    bool m_unlocked = false;
};
