#pragma once
// "参数配置" of the counter program: this computer's input method, settlement method, insurance
// interface, cash drawer (with its test), customer display, card reader and the [POS] switches.

#include "PosParameters.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TFormDM;

class TFormSetupPosCS : public QDialog {
    Q_OBJECT
public:
    /// Throws Db::Error when the settlement methods cannot be read.
    explicit TFormSetupPosCS(TFormDM &dm, QWidget *parent = nullptr);

    PosParameters &rules() { return m_rules; }

    QComboBox *ComboBox_SRF = nullptr, *DBLookupComboboxEh_JSFS = nullptr, *ComboBox_InterfaceType = nullptr,
              *ComboBox_QXFS = nullptr, *ComboBox_QXBTL = nullptr, *ComboBox_QXSTR = nullptr, *ComboBox_GXType = nullptr,
              *ComboBox_GXPort = nullptr, *ComboBox_CardType = nullptr, *ComboBox_CardPort = nullptr;
    QLabel *Label_JSFSMC = nullptr;
    QCheckBox *CheckBox_DH = nullptr, *CheckBox_QX = nullptr, *CheckBox_DY = nullptr, *CheckBox_LJ = nullptr,
              *CheckBox_BX = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn_Test = nullptr;

public slots:
    void BitBtn1Click();
    void BitBtn_TestClick();
    void DBLookupComboboxEh_JSFSKeyValueChanged();

protected:
    void done(int result) override;

private:
    QComboBox *box(const char *name, const QStringList &items, const QString &current);
    QCheckBox *check(const char *name, const QString &caption, bool checked);

    PosParameters m_rules;
    bool m_closed = false;
};
