#pragma once
// The counter's return "前台退货": the bill frame's window for RetailReturn, run modally from the
// menu and from the open-shift bill list. The cashier references the sale (参考[&K]), lowers the
// quantities of what comes back, and commits with 审核通过(&T), which takes the refund split.

#include "HotKeys.h"
#include "RetailReturn.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormXS_THD_POS : public BillFormBase {
    Q_OBJECT
public:
    /// Opens return `billId`, or starts the next return when it is empty.
    explicit TFormXS_THD_POS(QWidget *parent = nullptr, const QString &billId = {});
    ~TFormXS_THD_POS() override;

    RetailReturn &counter() { return *m_return; }
    QLineEdit *scanBox() const { return Edit_Codebar; }

    /// Shows the window modally until it is closed.
    void exec();

public slots:
    void Edit_CodebarKeyPress();
    void btOKClick();
    void btAssignJEClick();
    void btPrintClick();
    void btTSClick();
    void tbCKClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbXFClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    bool assignSettlement(RetailReturn &r, bool readOnly);
    void buildHeader();
    void buildGrid();
    void gridButton(int column, int row);
    void focusField(const QString &field);
    void refreshOwnControls();
    void ask(const QString &prompt, const QString &caption, const QString &current, bool password,
             const std::function<void(const QString &)> &apply);

    RetailReturn *m_return = nullptr; // a child of the bill model
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees;
    bool m_built = false;
    bool m_filling = false;

    QLineEdit *DBEdit_DW = nullptr, *DBEdit_DWMC = nullptr, *DBEdit_BMMC = nullptr, *DBEdit_BZ = nullptr,
              *Edit_Codebar = nullptr, *Edit_ZHJ = nullptr, *Edit_TJE = nullptr, *Edit_YJS = nullptr;
    QComboBox *DBComboBox_LX = nullptr, *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr;
    QCheckBox *CheckBox_Print = nullptr, *CheckBox_Price = nullptr;
    QLabel *lbTitle = nullptr, *stYPMC = nullptr, *stYUSYE = nullptr, *stYINSYE = nullptr, *stYINFYE = nullptr,
           *Label_Message = nullptr;
    QPlainTextEdit *Memo_Message = nullptr;
    QPushButton *btTS = nullptr, *btOK = nullptr, *btAssignJE = nullptr, *btPrint = nullptr, *btExit = nullptr;
};
