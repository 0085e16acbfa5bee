#pragma once
// The purchase order window "采购订货单": the bill frame's window with the order's header
// (supplier, department, buyer, settlement method and advance, delivery place and date,
// contact, contract, termination), the line grid with received and open quantities, and a side
// panel with the current drug's purchase history, stock and recent sales. The rules are
// PurchaseOrder's; the window binds and asks the pick-lists.

#include "HotKeys.h"
#include "PurchaseOrder.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormCG_DHD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormCG_DHD(QWidget *parent = nullptr);
    /// The approval centre's review: opens the order in review mode.
    TFormCG_DHD(QWidget *parent, const QString &billId);

    PurchaseOrder &order() { return *m_order; }
    /// The review's caption (the number in it) and its voucher button, which prints the order.
    void prepareReview(const QString &billId);

public slots:
    void btTSClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbExitClick();
    void CheckBox_PriceClick();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void DBLookupComboboxEh_JBRKeyValueChanged();
    void DBLookupComboboxEh_JSFSKeyValueChanged();
    /// The drug column's button and hot key 402: each chosen drug on a line.
    void DBGridEh1Columns3EditButtonClick();
    void DBGridEh1DblClick();
    /// "智能订货": the suggestion dialogs.
    void MenuItem_BHSLClick();
    void MenuItem_ModelClick();
    void MenuItem_SalesClick();
    void MenuItem_StocksClick();
    /// "参考[&K]": 0 purchase order, 1 replenishment list, 2 transfer.
    void PopupMenu1_Click(int item);
    void tbImportClick();
    void btRemarkClick();
    void btCommitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    void buildHeader();
    void buildGrid();
    void buildSidePanel();
    void refreshOwnControls();
    void focusField(const QString &field);
    /// The side panel of the current line's drug.
    void DBEdit_YPBMChange();
    void editPrintFormats();
    /// The suggestion dialog's rows become lines after an OK result.
    template <class Dialog>
    void suggest();

    PurchaseOrder *m_order = nullptr; // a child of the bill model
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees, m_methods, m_history;
    QString m_panelKey;
    bool m_filling = false;
    bool m_built = false;

    QLineEdit *Edit_DWBM = nullptr, *Edit_DWMC = nullptr, *Edit_YJS = nullptr, *Edit_ZHJ = nullptr, *Edit_BZ = nullptr,
              *Edit_Days = nullptr;
    QPushButton *btTS = nullptr, *btRemark = nullptr, *btCommit = nullptr;
    bool m_upstreamMarked = false;
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr, *DBLookupComboboxEh_JSFS = nullptr;
    QDateEdit *DateTimePicker2 = nullptr; // the delivery date
    QCheckBox *CheckBox_ZZ = nullptr, *CheckBox_Price = nullptr, *CheckBox_CGJL = nullptr, *CheckBox_KCSL = nullptr;
    QLabel *Label_Balances = nullptr, *Label_Stock = nullptr, *Label_Sales = nullptr;
    DataGrid *DBGridEh3 = nullptr; // the purchase history
    QToolButton *tbOrder = nullptr, *tbCK = nullptr, *tbImport = nullptr, *tbSZBL = nullptr, *tbHotKey = nullptr, *tbExit = nullptr;
};
