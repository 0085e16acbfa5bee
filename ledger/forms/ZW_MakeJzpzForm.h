#pragma once
// "编制记账凭证": the modal dialog over MakeVouchers: the bill kinds with their ticks, the
// generation date and the last one, and the buttons that generate and reverse.

#include "RowSetModel.h"
#include "VoucherGeneration.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QDateEdit;
class QLabel;

class TFormZW_MakeJzpz : public QDialog {
    Q_OBJECT
public:
    explicit TFormZW_MakeJzpz(QWidget *owner = nullptr);
    ~TFormZW_MakeJzpz() override;

    VoucherGeneration::MakeVouchers &run() { return *m_run; }
    RowSetModel &kinds() { return m_kinds; }

public slots:
    void btJGClick();
    void btFJGClick();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeTicks();
    /// "编制" or "反编制" of the ticked kinds under the wait cursor.
    void runAction(bool generate);
    void showLastDate();

    std::unique_ptr<VoucherGeneration::MakeVouchers> m_run;
    RowSetModel m_kinds;
    DataGrid *DBGridEh1 = nullptr;
    QDateEdit *DateTimePicker_rq1 = nullptr, *DateTimePicker_rq2 = nullptr;
    QLabel *lbTS = nullptr;
};
