#pragma once
// "登记记账凭证": the manual voucher window (one MDI child), the voucher form with the tree of
// voucher templates beside its lines.

#include "forms/VoucherForm.h"

class QTreeWidget;
class QTreeWidgetItem;

class TFormZW_Jzpz : public VoucherForm {
    Q_OBJECT
public:
    /// The window on voucher `number` (empty: none); the caller then calls Edit_IDExit.
    explicit TFormZW_Jzpz(const QString &number = {}, QWidget *parent = nullptr);

    QTreeWidget *templateTree() const { return tvMB; }

public slots:
    void tvMBClick(QTreeWidgetItem *node);
    void RefreshTemplates();

private:
    QTreeWidget *tvMB = nullptr;
};
