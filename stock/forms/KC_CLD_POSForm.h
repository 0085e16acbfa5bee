#pragma once
// The split-to-retail bill opened from a sale line: a modal dialog that makes, saves and audits a
// split bill for the line's drug in the sale's stock department, and hands the split drug and its
// batch back. The rules are SplitBill's.

#include "BillModel.h"
#include "HotKeys.h"
#include "SplitBill.h"

#include <QDialog>

#include <memory>

class BillGridDataSet;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class RowSet;

class TFormKC_CLD_POS : public QDialog {
    Q_OBJECT
public:
    /// For the current line of `saleLines` of the sale `saleHeader` (its department).
    TFormKC_CLD_POS(QWidget *owner, const RowSet &saleHeader, const RowSet &saleLines);
    ~TFormKC_CLD_POS() override;

    BillModel &model() { return m_model; }
    /// Filled once the split was audited here.
    const SplitBill::Result &result() const { return m_result; }

public slots:
    void btTSClick();
    void btPHClick();
    void tbSaveClick();
    void btOKClick();
    void tbCLClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void typed(QLineEdit *box, const QString &field);

    BillModel m_model;
    std::unique_ptr<BillGridDataSet> m_lineData;
    THotKeyTable m_keys;
    SplitBill::Result m_result;
    bool m_refreshing = false;

    QLineEdit *DBEdit_BM = nullptr, *DBEdit_PH = nullptr, *DBEdit_SL = nullptr;
    QLabel *lbDrug = nullptr, *lbBatch = nullptr, *lbAmount = nullptr;
    QPushButton *btTS = nullptr, *btPH = nullptr, *tbSave = nullptr, *btOK = nullptr, *tbCL = nullptr, *btExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;
};
