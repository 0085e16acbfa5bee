#pragma once
// The account-set switch (also the way back after a lost connection).

#include "AccountSetSwitch.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormChangeZT : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeZT(TFormDM &dm, QWidget *parent = nullptr);
    ~TFormChangeZT() override;

    void done(int result) override;
    /// What the main window acts on: 0 untouched, 1 failed, 2 switched.
    int resultValue() const { return m_rules.result(); }
    AccountSetSwitch &rules() { return m_rules; }

public slots:
    void btLoginClick();
    void btAccountClick();
    void ComboBox_ZTChange();
    void Timer1Timer();

private:
    void fillAccountSets();

    AccountSetSwitch m_rules;
    QComboBox *ComboBox_ZT = nullptr;
    QLineEdit *Edit_LoginName = nullptr;
    QLineEdit *Edit_Password = nullptr;
    QPushButton *btLogin = nullptr;
    QPushButton *btExit = nullptr;
    QPushButton *btAccount = nullptr;
    QLabel *lbMsg = nullptr;
    QTimer Timer1;
};
