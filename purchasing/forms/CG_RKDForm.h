#pragma once
// The purchase receipt window "采购入库单": the bill frame's window with the receipt's header
// controls (supplier, department, receiver, settlement, payment term, invoice, amounts), the
// barcode box, the two price boxes, the source-bill menu and the line grid's columns. The rules
// are PurchaseReceipt's; the window binds and asks the pick-lists.

#include "HotKeys.h"
#include "PurchaseReceipt.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormCG_RKD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormCG_RKD(QWidget *parent = nullptr);
    ~TFormCG_RKD() override;

    PurchaseReceipt &receipt() { return *m_receipt; }

public slots:
    void btTSClick();
    void btAssignJEClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    /// "退出[&E]".
    void tbExitClick();
    void CheckBox_Price1Click();
    void Edit_CodebarKeyPress();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void DBLookupComboboxEh_JBRKeyValueChanged();
    void DBLookupComboboxEh_JSFSKeyValueChanged();
    /// "参考[&K]": 0 order, 1 acceptance, 2 another receipt.
    void PopupMenu1_DHDClick(int item);
    void WholeDiscountClick();
    /// "导入[&I]": sheet rows appended to the lines, then completed from their drugs.
    void tbImportClick();
    /// The grid's double click and hot key 404: the current drug's pictures and stock.
    void DBGridEh1DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    PurchaseReceipt::Services services();
    void buildHeader();
    void buildGrid();
    void refreshOwnControls();
    void gridButton(int column, int row);
    void focusField(const QString &field);
    void setCombo(QComboBox *box, const RowSetModel &list, const QString &code);
    void refreshFooters();
    void editPrintFormats();

    PurchaseReceipt *m_receipt = nullptr; // a child of the bill model
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees, m_methods;
    bool m_filling = false;
    bool m_built = false; // every control exists (the frame updates controls while they are made)

    QLineEdit *Edit_DWBM = nullptr, *Edit_DWMC = nullptr, *Edit_Codebar = nullptr, *Edit_XJS = nullptr,
              *Edit_TJE = nullptr, *Edit_PJHM = nullptr, *Edit_BZ = nullptr, *Edit_ZHJ = nullptr, *Edit_YJS = nullptr,
              *Edit_WJS = nullptr;
    QPushButton *btTS = nullptr, *btAssignJE = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr,
              *DBLookupComboboxEh_JSFS = nullptr, *ComboBox_FKQX = nullptr, *ComboBox_PJLX = nullptr;
    QCheckBox *CheckBox_Price1 = nullptr, *CheckBox_Price2 = nullptr;
    /// The supplier's balances: advance paid, payable and receivable (blank when 0).
    QLineEdit *stYUFYE = nullptr, *stYINFYE = nullptr, *stYINSYE = nullptr;
    QToolButton *tbCK = nullptr, *tbSZBL = nullptr, *tbHotKey = nullptr, *tbImport = nullptr, *tbExit = nullptr;
};
