#pragma once
// The sales return window "销售退货单": the bill frame's window with the return's header
// (customer, department, salesman, settlement method, payment term, amounts), the lines with their
// batches and the acceptance panel of the approval centre's acceptance mode, the copy from a sale
// and the supervision codes of incoming goods. The rules are SalesReturn's.

#include "SalesReturn.h"
#include "HotKeys.h"
#include "forms/BillFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class WholesaleHeader;

class TFormXS_THD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormXS_THD(QWidget *parent = nullptr);
    /// The acceptance constructor of the approval centre.
    TFormXS_THD(QWidget *parent, const QString &billId);

    SalesReturn &salesReturn() { return *m_return; }

public slots:
    void btTSClick();
    /// "参考[&K]": the lines of a sale.
    void tbCKClick();
    /// "结算金额分配(&F)".
    void btAssignJEClick();
    /// "全部合格".
    void btAllPassedClick();
    /// "签字": the second acceptor signs.
    void btSignClick();
    void DBComboBox_YSJLChange();
    void tbExitClick();
    void Edit_CodebarKeyPress();
    /// "消费[&X]": the customer's consumption history.
    void tbXFClick();
    /// The grid's buttons: drug pick-list, batch pick-list, supervision codes.
    void gridButton(const QString &field, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    void refreshOwnControls();

    SalesReturn *m_return = nullptr;
    WholesaleHeader *m_header = nullptr;
    QLineEdit *Edit_DWBM = nullptr, *Edit_Codebar = nullptr;
    QComboBox *ComboBox_PJLX = nullptr;
    QPushButton *btTS = nullptr, *btAssignJE = nullptr;
    QComboBox *ComboBox_FKQX = nullptr;
    QWidget *Panel_YS = nullptr;
    QComboBox *DBComboBox_BZQK = nullptr, *DBComboBox_ZLZK = nullptr, *DBComboBox_YSJL = nullptr;
    QLabel *Label_YSR2 = nullptr, *Label_Balances = nullptr;
    THotKeyTable m_keys;
    bool m_built = false, m_filling = false;
};
