#pragma once
// 药品库存报警表 (TFormKc003): the drugs below their minimum or above their maximum stock, and under
// them the batches and suppliers of the current drug.

#include "StockLimits.h"
#include "forms/ReportWindow.h"

class QRadioButton;

class TFormKc003 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormKc003(QWidget *parent = nullptr);

    QRadioButton *RB1 = nullptr, *RB2 = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    RowSetModel &batches() { return m_batches; }

public slots:
    /// The batches of the current drug, not while the report fills.
    void ClientDataSet1AfterScroll();

protected:
    void run() override;
    QString outputTitle() const override { return m_title.isEmpty() ? windowTitle() : m_title; }
    QString pageHeader() const override { return {}; }
    QString pageFooter() const override;
    bool printsLandscape() const override { return true; }

private:
    QString m_title;
    SqlCondition m_stock;
    RowSetModel m_batches;
    bool m_filling = false;
};
