#pragma once
// "小票打印格式设计": the designer of a receipt template file: port, blank lines, paper cut, and
// the lines of the header, body and footer areas, with a help text of the placeholders.

#include "IniFile.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormSetupXPFormat : public QDialog {
    Q_OBJECT
public:
    /// Opens the template file (created on the first save when it does not exist).
    explicit TFormSetupXPFormat(const QString &fileName, QWidget *parent = nullptr);
    ~TFormSetupXPFormat() override;

public slots:
    void btSaveClick();
    void btExitClick();

private:
    std::unique_ptr<IniFile> m_ini;
    QComboBox *cbXPPort = nullptr;
    QLineEdit *edKH_BT = nullptr;
    QLineEdit *edKH_BW = nullptr;
    QCheckBox *chkQZ_Auto = nullptr;
    QPlainTextEdit *mmTitle = nullptr;
    QPlainTextEdit *mmData = nullptr;
    QPlainTextEdit *mmFooter = nullptr;
    QPlainTextEdit *mmHelp = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btExit = nullptr;
};
