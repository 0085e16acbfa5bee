#pragma once
// The voucher on screen: the bill form frame over the kind "JZPZ" with the voucher's own header
// (word, attachments, number, date), its lines (summary, account, debit, credit) with the totals
// in the footers, the maker and auditor below, "自动找平", prior and next, and the hot keys of
// "JZPZ". The manual voucher window TFormZW_Jzpz and the viewer TFormZW_JzpzShow are this form
// with their own words.

#include "HotKeys.h"
#include "VoucherModel.h"
#include "forms/BillFormBase.h"

class QComboBox;
class QLabel;
class QPushButton;

class VoucherForm : public BillFormBase {
    Q_OBJECT
public:
    VoucherForm(const VoucherWords &words, const QString &objectName, QWidget *parent = nullptr);
    ~VoucherForm() override;

    VoucherEntry &entry() { return *m_entry; }
    /// Installs the pick-lists, the print and the export of the program's windows.
    static void InstallServices();

public slots:
    void btBalanceClick();
    void tbHotKeyClick();
    void tbExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    /// A stored voucher left unbalanced is not left silently (the frame then asks about edits).
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;
    bool lineIsBlank(int row) const override;
    void focusNewLine() override;

private:
    void refreshVoucherControls();
    void lineButton(int column, int row);
    void leftCell(const QModelIndex &from);

    VoucherEntry *m_entry = nullptr;
    THotKeyTable m_keys;
    QComboBox *ComboBox_PZZ = nullptr;
    QLineEdit *Edit_FJS = nullptr;
    QLabel *lbZDR = nullptr, *lbSHR = nullptr;
    QPushButton *btBalance = nullptr, *btPrior = nullptr, *btNext = nullptr;
    bool m_built = false;
};
