/*
 * Declares a dialog whose widgets are the only store of the backup choices while it is open;
 * options() takes a snapshot of them for a run and for saving.
 */
#pragma once
// "数据备份": writes a backup of the logged-in account set and records it in the backup log.

#include "AccountSetBackup.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormZT_Backup : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Backup(TFormDM &dm, QWidget *parent = nullptr);

    AccountSetBackup::Options options() const;

public slots:
    // Connected to RB1's toggled signal, so it also follows changes made by code.
    void RB1Click();
    void Image1Click();
    void BitBtn1Click();

protected:
    // Stores the choices before closing, whatever the result is.
    void done(int result) override;

private:
    TFormDM &m_dm;
    QLineEdit *edFileName = nullptr;
    QRadioButton *RB1 = nullptr;
    QRadioButton *RB2 = nullptr;
    QLineEdit *edServerName = nullptr;
    QLineEdit *edBackupName = nullptr;
    QLineEdit *edBackupPath = nullptr;
    QPushButton *Image1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
