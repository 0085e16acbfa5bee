/*
 * Declares a dialog that owns its input widgets and a PasswordChange object bound to the given
 * TFormDM, to which the OK slot passes the typed texts.
 */
#pragma once
// The password change of the logged-in operator.

#include "PasswordChange.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangePass(TFormDM &dm, QWidget *parent = nullptr);

public slots:
    void BitBtn1Click();

private:
    PasswordChange m_rules;
    QLineEdit *LabeledEdit_OLD = nullptr;
    QLineEdit *LabeledEdit_NEW = nullptr;
    QLineEdit *LabeledEdit_V = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
