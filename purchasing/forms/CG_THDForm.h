#pragma once
// The return to a supplier window "采购退货单": the bill frame's window with the return's header
// controls (supplier, department, returning employee, settlement, term, invoice, amounts), the
// barcode box, the last-supply-price box, the receipt copy and the line grid with its batch,
// code and warehouse buttons. The approval centre reviews a return in it, with the re-check
// panel. The rules are PurchaseReturn's; the window binds and asks the pick-lists.

#include "HotKeys.h"
#include "PurchaseReturn.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

class TFormCG_THD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormCG_THD(QWidget *parent = nullptr);
    ~TFormCG_THD() override;

    PurchaseReturn &purchaseReturn() { return *m_return; }
    /// The review of the approval centre: the caption names the bill, the re-check panel shows
    /// and the voucher button prints.
    void prepareReview(const QString &billId);

public slots:
    void btTSClick();
    void btAssignJEClick();
    void tbCKClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbExitClick();
    void btSignClick();
    void btAllPassedClick();
    void CheckBox_PriceClick();
    void Edit_CodebarKeyPress();
    void DBGridEh1DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    PurchaseReturn::Services services();
    void buildHeader();
    void buildGrid();
    void refreshOwnControls();
    void gridButton(int column, int row);
    void focusField(const QString &field);
    void wholeDiscountClick();
    void editPrintFormats();

    PurchaseReturn *m_return = nullptr; // a child of the bill model
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees, m_methods;
    bool m_filling = false;
    bool m_built = false;

    QLineEdit *Edit_DWBM = nullptr, *Edit_DWMC = nullptr, *Edit_Codebar = nullptr, *Edit_XJS = nullptr,
              *Edit_TJE = nullptr, *Edit_PJHM = nullptr, *Edit_BZ = nullptr, *Edit_ZHJ = nullptr, *Edit_YJS = nullptr,
              *Edit_WJS = nullptr;
    QPushButton *btTS = nullptr, *btAssignJE = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr, *DBLookupComboboxEh_JSFS = nullptr,
              *ComboBox_SKQX = nullptr, *ComboBox_PJLX = nullptr;
    QCheckBox *CheckBox_Price = nullptr;
    QLineEdit *stYUFYE = nullptr, *stYINFYE = nullptr, *stYINSYE = nullptr;
    QToolButton *tbCK = nullptr, *tbSZBL = nullptr, *tbHotKey = nullptr, *tbExit = nullptr;
    QWidget *Panel_FH = nullptr;
    QComboBox *DBComboBox_BZQK = nullptr, *DBComboBox_ZLZK = nullptr, *DBComboBox_FHJL = nullptr;
    QLabel *Label_FHR2 = nullptr;
};
