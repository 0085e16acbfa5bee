#pragma once
// 固定资产折旧: generates, deletes, audits and un-audits a month's depreciation and books its
// voucher through the voucher viewer.

#include <QWidget>

class DepreciationMonthPanel;
class QAction;
class QToolBar;
class QToolButton;

class TFormFA_Depreciation : public QWidget {
    Q_OBJECT
public:
    explicit TFormFA_Depreciation(QWidget *parent = nullptr);

    DepreciationMonthPanel *panel = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *tbMake = nullptr, *tbDelete = nullptr, *tbAduit = nullptr, *tbUnAudit = nullptr, *tbVoucher = nullptr,
            *tbDC = nullptr, *tbPrint = nullptr, *tbBL = nullptr, *tbExit = nullptr;
    QToolButton *nvDelete = nullptr;

public slots:
    void tbMakeClick();
    void tbDeleteClick();
    void tbAduitClick();
    void tbUnAuditClick();
    void tbVoucherClick();
    void tbDCClick();
    void tbPrintClick();
    void nvDeleteClick();

private:
    QString title() const;
};
