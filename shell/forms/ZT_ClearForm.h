#pragma once
// "账套数据清理": empties the chosen tables of an account set that has not gone live, and deletes
// the drugs that are not in use and stand on no bill.

#include "DataClearing.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QToolButton;

class TFormZT_Clear : public QDialog {
    Q_OBJECT
public:
    /// Opens the table list. Throws Db::Error.
    explicit TFormZT_Clear(TFormDM &dm, QWidget *parent = nullptr);

    DataClearing &rules() { return m_rules; }

public slots:
    /// The click of every category box (its Tag is its IsType).
    void CheckBox1Click();
    void tbStartClick();
    void tbExitClick();
    void BitBtn1Click();

private:
    DataClearing m_rules;
    DataGrid *DBGridEh1 = nullptr;
    QToolButton *tbStart = nullptr;
    QToolButton *tbExit = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};
