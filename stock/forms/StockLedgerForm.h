#pragma once
// 药品进销存台帐 (TFormCX_TZ) on the report window frame: the drug list and its batches beside the
// ledger of the chosen drug, with 更新库存 and 重摊成本 for an operator with the right KCTZ.

#include "ListFilters.h"
#include "StockLedger.h"
#include "forms/ReportWindow.h"

class QLineEdit;
class QProgressBar;

class TFormCX_TZ : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormCX_TZ(QWidget *parent = nullptr);
    ~TFormCX_TZ() override;

    /// The drill-down of the stock reports: the department (and warehouse) when not "%", the
    /// dates when given, the drug list filtered to the code, the batch when given (found without
    /// regard to case), then the summary.
    void showDrug(const QString &department, const QString &warehouse, const QString &drugCode,
                  const QString &batch = {}, const QDate &from = {}, const QDate &to = {});

    RowSetModel &drugs() { return m_drugs; }
    RowSetModel &batches() { return m_batches; }
    const StockLedger::Result &lastResult() const { return m_last; }

    QAction *tbUpdateKC = nullptr, *tbUpdateCB = nullptr;
    DataGrid *DBGridEh2 = nullptr, *DBGridEh3 = nullptr;
    QComboBox *ComboBox_FilterItems = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

public slots:
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();
    void Edit_FilterContentKeyDown();
    void SQL_BM_YPAfterScroll();
    void tbUpdateKCClick();
    void tbUpdateCBClick();

protected:
    void run() override;
    QString pageHeader() const override;
    QString pageFooter() const override;
    int paperSize() const override { return 8; }
    bool printsLandscape() const override { return true; }
    int titleAlignment() const override { return 1; }

private:
    void listDrugs(int mode);
    /// The rows of the last summary into the grid.
    void showResult();
    QString currentDrug(const char *field) const;
    StockLedger::Conditions m_conditions;
    StockLedger::Result m_last;
    QString m_costing, m_warehouseName;
    RowSetModel m_drugs, m_batches;
    BLL_1::DrugList m_drugList;
    DataGrid *m_drugGrid = nullptr;
    bool m_forceSearch = false;
};

namespace StockLedgerWindows {
/// Registers the ledger for its menu item.
void Register();
} // namespace StockLedgerWindows
