#pragma once
// The sales order window "销售订货单": the bill frame's window with the order's header (customer,
// department, salesman, sale type, advance and its settlement method), its lines with the
// delivered and undelivered quantities, the lines from a purchase or another sales order or a
// spreadsheet, and the replenishment list made from an audited order. The rules are SalesOrder's.

#include "RowSetModel.h"
#include "SalesOrder.h"
#include "HotKeys.h"
#include "forms/BillFormBase.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WholesaleHeader;

class TFormXS_DHD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormXS_DHD(QWidget *parent = nullptr);
    /// The review constructor of the approval centre: opens the order in review mode.
    TFormXS_DHD(QWidget *parent, const QString &billId);

    SalesOrder &order() { return *m_order; }

public slots:
    void btTSClick();
    /// "参考[&K]" → "采购订货单(&C)".
    void PopupMenu1_DHDClick();
    /// "参考[&K]" → "销售订货单(&D)".
    void PopupMenu1_XDDClick();
    void tbImportClick();
    /// "生成补货单(&B)": the list made from the order, or a new one.
    void btGenerateClick();
    void tbExitClick();

    /// The drug column's button and hot key 402: the drugs chosen, each on a line.
    void DBGridEh1Columns1EditButtonClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    void refreshOwnControls();
    /// The past sales of the current line's drug to the customer.
    void DBEdit_YPBMChange();

    SalesOrder *m_order = nullptr;
    WholesaleHeader *m_header = nullptr;
    QLineEdit *Edit_DWBM = nullptr, *Edit_DWMC = nullptr;
    QPushButton *btTS = nullptr, *btGenerate = nullptr;
    QComboBox *ComboBox_LX = nullptr;
    QLabel *Label_Balances = nullptr;
    QCheckBox *CheckBox_XSJL = nullptr;
    DataGrid *DBGridEh3 = nullptr;
    RowSetModel m_pastSales;
    QString m_pastKey;
    THotKeyTable m_keys;
    bool m_built = false, m_filling = false;
};
