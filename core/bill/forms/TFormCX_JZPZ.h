#pragma once
// "调阅记账凭证": the vouchers booked from a bill under its voucher number, read-only.

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QComboBox;

class TFormCX_JZPZ : public QDialog {
    Q_OBJECT
public:
    /// `voucherNumber` is the bill's PZH (empty: nothing to choose). Throws Db::Error.
    TFormCX_JZPZ(QWidget *owner, const QString &voucherNumber);
    ~TFormCX_JZPZ() override;

    RowSetModel &lines() { return m_lines; }
    DataGrid *grid() const { return DBGridEh1; }

public slots:
    void cbPZChange();

private:
    RowSetModel m_lines;
    QComboBox *cbPZ = nullptr;
    DataGrid *DBGridEh1 = nullptr;
};
