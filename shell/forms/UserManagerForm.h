#pragma once
// "SQLServer数据库登录用户维护": creates the log-ins of the server account set that the given
// connection holds and changes their passwords (rules in ServerLogins).

#include "Database.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TFormDM;

class TFormUserManager : public QDialog {
    Q_OBJECT
public:
    TFormUserManager(TFormDM &dm, Db::Connection &connection, QWidget *parent = nullptr);

public slots:
    void BitBtn11Click();
    void BitBtn21Click();

private:
    TFormDM &m_dm;
    Db::Connection &m_db;
    QTabWidget *PageControl1 = nullptr;
    QLineEdit *Edit11 = nullptr; // 新建用户: user name, password, confirmation
    QLineEdit *Edit12 = nullptr;
    QLineEdit *Edit13 = nullptr;
    QLineEdit *Edit21 = nullptr; // 修改密码: user name, old, new, confirmation
    QLineEdit *Edit22 = nullptr;
    QLineEdit *Edit23 = nullptr;
    QLineEdit *Edit24 = nullptr;
    QPushButton *BitBtn11 = nullptr;
    QPushButton *BitBtn12 = nullptr;
    QPushButton *BitBtn21 = nullptr;
    QPushButton *BitBtn22 = nullptr;
};
