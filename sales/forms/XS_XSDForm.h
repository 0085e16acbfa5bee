#pragma once
// The sales outbound bill window "销售出库单": the bill frame's window with the sale's header
// controls (customer, department, salesman, settlement method, sale type, payment term,
// invoice, amounts), the barcode box, the last-price box, the line grid with its pick-lists and
// the sale's hot keys and companion dialogs. The rules are SalesOutbound's; the window binds
// and asks the pick-lists.

#include "HotKeys.h"
#include "RowSetModel.h"
#include "SalesOutbound.h"
#include "forms/BillFormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormXS_XSD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormXS_XSD(QWidget *parent = nullptr);
    /// The review constructor of the approval centre: opens the bill in review mode.
    TFormXS_XSD(QWidget *parent, const QString &billId);
    ~TFormXS_XSD() override;

    SalesOutbound &sale() { return *m_sale; }
    QLineEdit *barcodeBox() const { return Edit_Codebar; }

public slots:
    void Edit_CodebarKeyPress();
    /// The customer pick-list (hot key 401).
    void btTSClick();
    /// "结算金额分配(&F)": the payment split of a several-methods settlement.
    void btAssignJEClick();
    /// "消费[&X]": the customer's consumption history.
    void tbXFClick();
    /// "补货[&H]": the replenishment list remembered in [XSD] ID_BHD, without an order.
    void tbBHClick();
    /// "处方[&I]": the drugs of a prescription chosen from the pick list; on an audited bill the
    /// bill's prescription is shown.
    void tbCFClick();
    /// "拆零[&C]": a pack of the current line's drug split to retail; the split drug and batch
    /// come back onto the line.
    void tbCLClick();
    /// Hot key 435: the last ten prices of the current drug to the customer.
    void PriceAnalysisClick();
    /// Hot key 430: the saved bill's manager sign-off discount, then the bill read again.
    void SignOffDiscountClick();
    /// Hot key 408: a member card read at the counter.
    void MemberCardClick();
    /// Hot key 430: the manager sign-off discount of the saved bill.
    void CheckBox_PriceClick();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void DBLookupComboboxEh_JBRKeyValueChanged();
    void DBLookupComboboxEh_JSFSKeyValueChanged();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbExitClick();
    /// Double click and hot key 404: the current drug's picture.
    void DBGridEh1DblClick();
    /// "签字": the reviewer of the stock department signs the current line.
    void btSignClick();
    /// "全部合格": every line passed.
    void btAllPassedClick();
    /// "参考[&K]": the lines of a sales order ("销售订货单(&D)") or another sale ("销售出库单(&C)").
    void PopupMenu1_DHDClick(bool fromOrder);
    /// "导入[&I]": lines from a spreadsheet.
    void tbImportClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    SalesOutbound::Services services();
    void buildHeader();
    void buildGrid();
    void addSourceCommands();
    void gridButton(int column, int row);
    void focusField(const QString &field);
    void refreshOwnControls();
    void askText(const QString &prompt, const QString &caption, const QString &current,
                 const std::function<void(const QString &)> &apply);
    void buildReviewPanel();
    void showReviewOfLine();

    SalesOutbound *m_sale = nullptr; // a child of the bill model
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees, m_methods;
    bool m_built = false;
    bool m_filling = false;

    QLineEdit *Edit_DWBM = nullptr, *Edit_DWMC = nullptr, *Edit_Codebar = nullptr, *Edit_ZHJ = nullptr,
              *Edit_TJE = nullptr, *Edit_YJS = nullptr, *Edit_SK = nullptr, *Edit_ZL = nullptr, *Edit_WJS = nullptr,
              *Edit_PJHM = nullptr, *Edit_BZ = nullptr;
    QPushButton *btTS = nullptr, *btAssignJE = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr, *DBLookupComboboxEh_JSFS = nullptr,
              *ComboBox_LX = nullptr, *ComboBox_SKQX = nullptr, *ComboBox_PJLX = nullptr;
    QCheckBox *CheckBox_Price = nullptr, *CheckBox_Class = nullptr;
    QWidget *Panel_Review = nullptr;
    QComboBox *DBComboBox_BZQK = nullptr, *DBComboBox_ZLZK = nullptr, *DBComboBox_FHJL = nullptr;
    QLabel *Label_Balances = nullptr;
    QToolButton *tbXF = nullptr, *tbBH = nullptr, *tbCL = nullptr, *tbSZBL = nullptr, *tbHotKey = nullptr,
                *tbExit = nullptr;
};
