#pragma once
// "账套启用状态设置": switches the account set between the set-up state and going live.

#include "GoLive.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TFormZT_QY : public QDialog {
    Q_OBJECT
public:
    /// Reads the state from GG_XTBL. Throws Db::Error.
    explicit TFormZT_QY(TFormDM &dm, QWidget *parent = nullptr);

    GoLive &rules() { return m_rules; }

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void SetState();

    GoLive m_rules;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *Panel1 = nullptr;
    QLineEdit *DBEdit_QYND = nullptr;
    QLineEdit *DBEdit_QYYF = nullptr;
    QLineEdit *DBEdit_DQYF = nullptr;
    QLabel *Label_State = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
