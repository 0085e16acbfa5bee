#pragma once
// "数据恢复": the backup log with its selections, deleting old backups with their files, and
// restoring a chosen backup over the logged-in account set.

#include "AccountSetBackup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

class TFormZT_Restore : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Restore(TFormDM &dm, QWidget *parent = nullptr);

    QTableWidget *grid() const { return DBGridEh1; }
    QString fileBoxText() const;
    void setFileBoxText(const QString &file);

public slots:
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void DBGridEh1DblClick();
    void spBrowseClick();
    void Choice(bool selected);

private:
    void LoadLog();
    void SQL_ZBXZChange(int row);

    TFormDM &m_dm;
    std::vector<AccountSetBackup::LogRow> m_rows;
    bool m_loading = false;
    QTableWidget *DBGridEh1 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QLineEdit *edFile = nullptr;
    QPushButton *spBrowse = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
