#pragma once
// "总店数据库服务器(SQLServer)配置": the head office's server, log-in, password and database of
// section JK, the password stored protected. Opened by the exchange window and by the counter's
// upload and download window.

#include <QDialog>

class TFormDM;
class QLineEdit;
class QPushButton;

class TFormZT_JK_Database : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_JK_Database(TFormDM &dm, QWidget *parent = nullptr);

public slots:
    void btSaveClick();

private:
    TFormDM &m_dm;
    QLineEdit *Edit_server = nullptr;
    QLineEdit *Edit_user = nullptr;
    QLineEdit *Edit_password = nullptr;
    QLineEdit *Edit_dbname = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btExit = nullptr;
};
