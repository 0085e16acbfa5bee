#pragma once
// "结算金额分配" of a sale, in the back office and at the retail counter: shows PaymentSplit,
// the rules are all there.

#include "PaymentSplit.h"

#include <QDialog>

#include <memory>

class BillGridDataSet;
class DataGrid;
class QLabel;
class QPushButton;

class TFormAssignJE2 : public QDialog {
    Q_OBJECT
public:
    /// Retail mode when `retailOptions` is given. Set the split's public values, then exec().
    /// Throws Db::Error when the methods cannot be read.
    TFormAssignJE2(QWidget *owner, BillModel &bill, std::optional<VoucherOptions> retailOptions = std::nullopt,
                   std::function<void(int, double)> onDisplay = {});
    ~TFormAssignJE2() override;

    PaymentSplit &split() { return *m_split; }

public slots:
    void btOKClick();
    void btResetClick();
    void btPointsClick();
    void btInsuranceClick();
    void btWeChatClick();
    void btAlipayClick();
    void btVoucherClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void showTotals();
    void commitEdit();
    void focusAmounts();

    std::unique_ptr<PaymentSplit> m_split;
    std::unique_ptr<BillGridDataSet> m_data;
    DataGrid *DBGridEh1 = nullptr;
    QLabel *lbHint = nullptr, *lbTotals = nullptr;
    QLabel *lbYJS = nullptr, *lbSK = nullptr, *lbWJS = nullptr, *lbZL = nullptr;
    QWidget *pnRetail = nullptr;
    QPushButton *btOK = nullptr, *btReset = nullptr, *btPoints = nullptr, *btInsurance = nullptr,
                *btWeChat = nullptr, *btAlipay = nullptr, *btVoucher = nullptr;
    bool m_shown = false;
    bool m_done = false;
};
