#pragma once
// "登记记帐凭证(单)": one voucher of the store in a modal dialog, for a form that has just written
// it (or shows it) to let the user complete, save, audit or print it. It returns nothing: the
// caller reads SH of the voucher afterwards.

#include <QDialog>

class VoucherForm;

class TFormZW_JzpzShow : public QDialog {
    Q_OBJECT
public:
    /// Made on voucher `number`, which is loaded at once (or started, with the Add right).
    TFormZW_JzpzShow(QWidget *owner, const QString &number);

    VoucherForm *form() const { return m_form; }

public:
    void reject() override;

private:
    VoucherForm *m_form;
};
