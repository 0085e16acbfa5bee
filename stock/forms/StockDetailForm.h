#pragma once
// 药品库存明细表 (TFormKc008): the stock rows one by one on the frame of the stock summary, with the
// department's prices on request and the rows coloured by their expiry.

#include "StockDetail.h"
#include "forms/StockSummaryForms.h"

class QCheckBox;

class TFormKc008 : public StockRowsWindow {
    Q_OBJECT
public:
    explicit TFormKc008(QWidget *parent = nullptr);
    ~TFormKc008() override;

    QCheckBox *CheckBox_Price = nullptr;
    QAction *KCTZ = nullptr;
    /// The colour of a result row by its batch's expiry.
    StockDetail::BatchColour rowColour(int row) const;

public slots:
    /// 库存调整(&T): the stock-row editor for the current row.
    void KCTZClick();
    void tbBLClick();

protected:
    void run() override;
    DrugDrillDowns::DrugScope rowScope() const override;
    void setFooters() override;

private:
    void hideSuppliers();
};
