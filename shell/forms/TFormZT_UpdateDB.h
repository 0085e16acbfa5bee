#pragma once
// "升级数据库" / "账套升级": runs the schema upgrade on the account set that MainConnection holds.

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
};
