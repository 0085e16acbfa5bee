#pragma once
// "升级数据库" / "账套升级": runs the schema upgrade on the account set that MainConnection holds.
// "显示脚本" shows the script and, after a run, what became of each of its lines.

#include "SchemaUpgrade.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TFormZT_UpdateDB : public QDialog {
    Q_OBJECT
public:
    /// Mode 1 from the set-up dialog, mode 2 from the main menu.
    TFormZT_UpdateDB(TFormDM &dm, int mode, QWidget *parent = nullptr);

    QString script() const;
    /// What the last run did to each line, shown under the script.
    QString results() const;

public slots:
    void tbStartClick();
    void tbOpenClick();
    void CheckBox1Click();

private:
    TFormDM &m_dm;
    QPushButton *tbStart = nullptr;
    QPushButton *tbOpen = nullptr;
    QPushButton *tbExit = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *MemoResult = nullptr;
};
