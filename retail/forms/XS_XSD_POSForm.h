#pragma once
// The retail counter "前台销售": the bill frame's window for RetailSale, run modally from the menu.
// The cashier works by keyboard: the scan box takes barcodes, supervision codes, "+n" for the
// quantity and a decimal for the price; Enter on an empty box goes to 落单, which takes the
// payment split (F1 there pays the amount due) and commits; 挂单 holds the bill.

#include "CustomerDisplay.h"
#include "HotKeys.h"
#include "RetailSale.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class CounterKeys;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TFormXS_XSD_POS : public BillFormBase {
    Q_OBJECT
public:
    /// Opens bill `billId`, or starts the next bill when it is empty.
    explicit TFormXS_XSD_POS(QWidget *parent = nullptr, const QString &billId = {});
    ~TFormXS_XSD_POS() override;

    RetailSale &retail() { return *m_retail; }
    QLineEdit *scanBox() const { return Edit_Codebar; }

    /// Shows the window modally until it is closed (the menu item's way).
    void exec();

    /// The customer display of the settings, opened once with the screen.
    void OpenCustomerDisplay();
    /// Shows an amount (CustomerDisplay::Kind) on the customer display when it is open.
    void ShowOnCustomerDisplay(int kind, double value);

public slots:
    void Edit_CodebarKeyPress();
    void btLDClick();
    void btGDClick();
    void btDYClick();
    void btJSClick();
    void btTSClick();
    /// "处方[&I]": a prescription from the pick list taken over; a committed bill's is shown.
    void tbCFClick();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void DBLookupComboboxEh_JBRKeyValueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    friend class CounterKeys;
    bool payment(RetailSale &sale);
    void buildHeader();
    void buildGrid();
    void gridButton(int column, int row);
    void focusField(const QString &field);
    void refreshOwnControls();
    void showCashKey();
    void askText(const QString &prompt, const QString &caption, const QString &current,
                 const std::function<void(const QString &)> &apply);

    RetailSale *m_retail = nullptr; // a child of the bill model
    THotKeyTable m_keys;
    std::unique_ptr<CounterKeys> m_counterKeys;
    CustomerDisplay m_display;
    double m_shownDue = 0; // the total the customer display shows
    RowSetModel m_departments, m_employees;
    bool m_built = false;
    bool m_filling = false;

    QLineEdit *Edit_DWBM = nullptr, *Edit_DWMC = nullptr, *Edit_Codebar = nullptr, *Edit_ZHJ = nullptr,
              *Edit_TJE = nullptr, *Edit_YJS = nullptr, *Edit_YS = nullptr, *Edit_SK = nullptr, *Edit_ZL = nullptr;
    QComboBox *ComboBox_LX = nullptr, *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr;
    QCheckBox *CheckBox_Price = nullptr, *CheckBox_Sound = nullptr, *CheckBox_SearchFast = nullptr;
    QPlainTextEdit *Memo_Message = nullptr;
    QLabel *lbTitle = nullptr, *stYPMC = nullptr, *stYUSYE = nullptr, *stYINSYE = nullptr, *stYINFYE = nullptr,
           *stLJJF = nullptr, *stSYJF = nullptr, *stCashKey = nullptr;
    QString m_pointsOf; // the customer whose points the boxes show
    QPushButton *btTS = nullptr, *btLD = nullptr, *btGD = nullptr, *btDY = nullptr, *btJS = nullptr, *btExit = nullptr;
    QToolButton *tbCF = nullptr, *tbCL = nullptr;
};
