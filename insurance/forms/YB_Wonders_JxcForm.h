#pragma once
// "数据上报对账": the 万达 purchase and dispensing uploads of a date range and the daily
// reconciliation of its first day.

#include <QDialog>

class NationDateRange;
class QPushButton;
class TFormYB_Wonders;

class TFormYB_Wonders_Jxc : public QDialog {
    Q_OBJECT
public:
    TFormYB_Wonders_Jxc(TFormYB_Wonders &module, QWidget *parent = nullptr);

    NationDateRange &range() { return *m_range; }

public slots:
    void btnPurchaseClick();
    void btnDispensingClick();
    void btnReconcileClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFormYB_Wonders &m_module;
    NationDateRange *m_range = nullptr;
};
