#pragma once
// "客户超期未付款记录": the customer's overdue unpaid receivables, shown when the customer is chosen
// for a sale. The sale goes on only when it closes with "继续销售(&O)", which the right
// "CQWFKKHXS" offers.

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QPushButton;

class TFormCX_CQWFKJL : public QDialog {
    Q_OBJECT
public:
    /// Builds the list at once. Throws Db::Error.
    TFormCX_CQWFKJL(QWidget *owner, const QString &customerCode, const QString &customerName);
    ~TFormCX_CQWFKJL() override;

    /// At least one overdue item: only then is the dialog shown.
    bool HasRows() const { return m_rows.rowCount() > 0; }
    RowSetModel &rows() { return m_rows; }
    QPushButton *continueButton() const { return btOK; }

    /// The customer choice's gate: true when the customer has no overdue items or the seller
    /// chose to go on.
    static bool ConfirmCustomer(QWidget *owner, const QString &customerCode, const QString &customerName);

private:
    RowSetModel m_rows;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *btOK = nullptr, *btCancel = nullptr;
};
