#pragma once
// The transfer bill's window: the bill form base with the sending department, warehouse and
// storekeeper, the receiving department and warehouse, the price column, the barcode box, the
// drug pick-list of the sending warehouse's stock and "全部调拨" of a drug category. The rules are
// StockTransfer's and the stock bill frame's.

#include "HotKeys.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormKC_DBD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormKC_DBD(QWidget *parent = nullptr);
    /// The approval centre's review of bill `billId`: read-only but for the review of each line,
    /// audited here.
    TFormKC_DBD(QWidget *parent, const QString &billId);
    ~TFormKC_DBD() override;

public slots:
    void Edit_CodebarKeyPress();
    /// The drug pick-list of the current line (hot key 402).
    void DBGridEh1Columns1EditButtonClick();
    /// The supervision codes of the current line (hot key 405).
    void DBGridEh1Columns13EditButtonClick();
    /// "全部调拨(&V)": every batch of the chosen category with available stock.
    void btALLClick();
    void DBComboBox_JGClick();
    /// 签字: the second reviewer of the current line.
    void btSignClick();
    /// 全部合格(&H): every line passes its review today.
    void btAllPassedClick();
    /// 扫码复核(&F): the scan re-check of the lines' quantities.
    void btScanClick();
    /// The batch pick-list of the current line (hot key 403).
    void DBGridEh1Columns9EditButtonClick();
    /// 参考[&K]: lines from a purchase receipt ("RKD"), a transfer ("DBD") or a replenishment
    /// list ("BHD").
    void copyFrom(const QString &source);
    void DBGridEh1DblClick();
    void tbSZBLClick();
    void tbHotKeyClick();

protected:
    void updateControls() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildHeader();
    void buildGrid();
    void refreshOwnControls();
    void fillCombo(QComboBox *box, RowSetModel &rows);
    void chosen(QComboBox *box, const QString &codeField, const QString &nameField);
    void buildReviewPanel();
    void showReviewOfLine();

    THotKeyTable m_keys;
    RowSetModel m_sendingDepartments, m_receivingDepartments, m_sendingWarehouses, m_receivingWarehouses, m_employees,
        m_categories;
    bool m_built = false;
    bool m_filling = false;
    QComboBox *DBLookupComboboxEh_DCBM = nullptr, *DBLookupComboboxEh_DCCK = nullptr, *DBLookupComboboxEh_DRBM = nullptr,
              *DBLookupComboboxEh_DRCK = nullptr, *DBLookupComboboxEh_JBR = nullptr, *DBComboBox_JG = nullptr,
              *DBLookupComboboxEh_LB = nullptr;
    QLineEdit *Edit_Codebar = nullptr;
    QPushButton *btALL = nullptr;
    QList<QPair<QString, QComboBox *>> m_review; ///< BZQK, ZLZK, FHJL of the current line
    QLabel *lbFHR2 = nullptr, *lbMessage = nullptr;
};
