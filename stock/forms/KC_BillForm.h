#pragma once
// The window of every stock bill (loss, overage, price adjustment, promotion, cost difference,
// stock-in, stock-out and split to retail): the bill form base with the header controls and grid columns of the
// kind's flow, the barcode box, the drug, batch and loss-reason pick-lists and the frame's hot
// keys. One class serves every kind; its object name is the kind's form class ("TFormKC_BSD").
// The rules are StockBills'.

#include "HotKeys.h"
#include "RowSetModel.h"
#include "StockBills.h"
#include "forms/BillFormBase.h"

class BillModel;
class DataGrid;
class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QToolButton;

/// Hot key 801 of the stock bill windows: deletes the current line, except while the line cursor
/// stands at the beginning of the list, from the opening of the lines until the cursor moves on
/// or a line is added.
class StockLineDeleteKey : public QObject {
public:
    StockLineDeleteKey(BillModel &bill, DataGrid &grid, QObject *parent);
    void press();

private:
    BillModel &m_bill;
    bool m_atStart = false;
};

/// Points the stock bills' printing and export at the windows (the report printer, the grid of
/// the bill's window in "黑体" 18).
void InstallStockBillServices();

class TFormKC_Bill : public BillFormBase {
    Q_OBJECT
public:
    /// The window of stock kind `code` (one of StockBills::Codes()).
    explicit TFormKC_Bill(const QString &code, QWidget *parent = nullptr);
    ~TFormKC_Bill() override;

    /// "TFormKC_" + code.
    static QString formClass(const QString &code);
    QString kindCode() const { return m_code; }
    /// The printing and export of the stock bill frame, through the window of the bill.
    static void installServices();

public slots:
    void Edit_CodebarKeyPress();
    /// The drug pick-list of the current line (hot key 402).
    void pickDrugs();
    /// The batch pick-list of the current line (hot key 403).
    void pickBatch();
    /// The loss reason pick-list of the current line.
    void pickReason();
    /// "提取已过期药品" of the loss bill; "提取[&T]" (a whole drug category) of the price bills.
    void BitBtn1Click();
    /// "执行[&R]" of the price bills: new prices of the chosen column from the purchase price.
    void BitBtn2Click();
    /// The split and assembly bills' header drug pick-list, batch pick-list and definition.
    void btTSClick();
    void btPHClick();
    void tbCLClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbExitClick();
    void DBGridEh1DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateControls() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildHeader();
    void buildGrid();
    void gridButton(int column, int row);
    void focusField(const QString &field);
    void refreshOwnControls();
    void fillCombo(QComboBox *box, RowSetModel &rows);
    void headerChosen(QComboBox *box, const QString &field);
    bool hasHeader(const char *field) const;
    void buildPriceControls();
    void buildSplitControls();
    QString radioTarget() const;

    QString m_code;
    StockBills::Flow m_flow;
    THotKeyTable m_keys;
    RowSetModel m_departments, m_warehouses, m_employees, m_categories;
    bool m_built = false;
    bool m_filling = false;
    StockLineDeleteKey *m_deleteKey = nullptr;
    bool m_costLinesDue = false;

    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_CK = nullptr, *DBLookupComboboxEh_JBR = nullptr;
    QGroupBox *RadioGroup1 = nullptr; // the loan bills' type, its buttons in the order of LX
    QButtonGroup *m_loanTypes = nullptr;
    QLineEdit *Edit_DWBM = nullptr, *Edit_BZ = nullptr, *Edit_Codebar = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QRadioButton *RB1 = nullptr, *RB2 = nullptr;
    QComboBox *DBLookupComboboxEh_LB = nullptr, *ComboBox_ZK = nullptr;
    QLineEdit *Edit_ZK = nullptr, *Edit_TS = nullptr;
    QDateTimeEdit *DateTimePicker_SSSJ1 = nullptr, *DateTimePicker_SSSJ2 = nullptr;
    QLineEdit *DBEdit_BM = nullptr, *DBEdit_PH = nullptr, *DBEdit_SL = nullptr, *DBEdit_FY = nullptr, *DBEdit_YXQZ = nullptr,
              *DBEdit_DWMC = nullptr;
    QPushButton *btTS = nullptr, *btPH = nullptr;
    QToolButton *tbCL = nullptr;
    QToolButton *tbSZBL = nullptr, *tbHotKey = nullptr, *tbExit = nullptr;
};
