#pragma once
// "帐套年终结转": the four steps of the year end (backup, carry-forward, clearing, exit) over the
// year chosen, in one go or section by section.

#include "YearEnd.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class TFormZT_JZ : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_JZ(TFormDM &dm, QWidget *parent = nullptr);

    YearEnd &rules() { return m_rules; }

public slots:
    void rbALLClick();
    void btnBackupClick();
    void btnCarryClick();
    void btnSection1Click();
    void btnSection2Click();
    void btnSection3Click();
    void btnSection4Click();
    void btnSection5Click();
    void btnClearClick();

private:
    void carry(YearEnd::Section section);

    YearEnd m_rules;
    QLineEdit *edYear = nullptr;
    QRadioButton *rbALL = nullptr;
    QRadioButton *rbPart = nullptr;
    QWidget *PanelSections = nullptr;
    QButtonGroup *m_sections = nullptr;
    QPushButton *btnBackup = nullptr;
    QPushButton *btnCarry = nullptr;
    QPushButton *btnSection[5] = {};
    QPushButton *btnClear = nullptr;
    QPushButton *btnExit = nullptr;
};
