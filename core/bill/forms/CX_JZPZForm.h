#pragma once
// "调阅记账凭证": the vouchers booked from a bill under its voucher number, read-only.

#include "RowSetModel.h"

#include <QDialog>

#include <functional>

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

namespace VoucherView {
/// The voucher viewer of the bookkeeping, where it is part of the program: shows voucher `id`
/// modally over `owner`. Installed by the bookkeeping's windows.
using Viewer = std::function<void(QWidget *owner, const QString &voucherId)>;
void SetViewer(Viewer viewer);
/// Shows the vouchers booked under `voucherNumber`: the first in the installed viewer, else all
/// of them in TFormCX_JZPZ. Throws Db::Error.
void ShowVouchers(QWidget *owner, const QString &voucherNumber);
} // namespace VoucherView
