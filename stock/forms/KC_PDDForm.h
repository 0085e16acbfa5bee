#pragma once
// The stocktaking bill's window (TFormKC_PDD): the bill form base with department, warehouse and
// storekeeper, the book re-check box, the two ways of making lines (from the preparation list,
// from the book stock by category and shelf), selection, zero counts and the missed batches.
// The rules are Stocktaking's and the stock bill frame's.

#include "HotKeys.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class StockLineDeleteKey;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormKC_PDD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormKC_PDD(QWidget *parent = nullptr);
    ~TFormKC_PDD() override;

public slots:
    /// <1> 登记盘点准备表
    void btPdzbbClick();
    /// <2> 根据盘点准备表生成盘点单明细
    void btGenerate1Click();
    /// <2> 根据库存帐面数据生成盘点单明细
    void btGenerate2Click();
    /// 漏盘药品[&L]
    void sbLPYPClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void tbSZBLClick();
    void tbHotKeyClick();
    /// The drug pick-list of the current line (hot key 402).
    void DBGridEh1Columns1EditButtonClick();
    /// The batch pick-list of the current line (hot key 403).
    void DBGridEh1Columns8EditButtonClick();
    void DBGridEh1DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateControls() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildHeader();
    void buildGrid();
    void buildPanel();
    void refreshOwnControls();
    void fillCombo(QComboBox *box, RowSetModel &rows);
    void chosen(QComboBox *box, const QString &codeField, const QString &nameField);
    QString chooseBatch();

    THotKeyTable m_keys;
    RowSetModel m_departments, m_warehouses, m_employees, m_categories;
    StockLineDeleteKey *m_deleteKey = nullptr;
    bool m_built = false;
    bool m_filling = false;
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_CK = nullptr, *DBLookupComboboxEh_JBR = nullptr,
              *DBLookupComboboxEh_LB = nullptr;
    QCheckBox *CheckBox_Veryfy = nullptr, *CheckBox_FKC = nullptr;
    QLineEdit *Edit_HWBH = nullptr;
    QPushButton *btPdzbb = nullptr, *btGenerate1 = nullptr, *btGenerate2 = nullptr, *BitBtn1 = nullptr,
                *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QToolButton *sbLPYP = nullptr, *tbSZBL = nullptr, *tbHotKey = nullptr;
};
