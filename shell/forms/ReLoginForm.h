#pragma once
// The user switch: another operator logs into the running session.

#include "UserSwitch.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormReLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormReLogin(TFormDM &dm, QWidget *parent = nullptr);
    UserSwitch &rules() { return m_rules; }

public slots:
    void BitBtn1Click();

private:
    UserSwitch m_rules;
    QLineEdit *LabeledEdit1 = nullptr;
    QLineEdit *LabeledEdit2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
