#pragma once
// "结算金额分配": the amount a bill settles split over the settlement methods, one row each, in
// the bill's settlement dataset. Confirming keeps the split (the bill's save writes it); leaving
// otherwise drops the rows of an unaudited bill.

#include "SettlementSplit.h"

#include <QDialog>

#include <memory>

class BillGridDataSet;
class DataGrid;
class QLabel;
class QPushButton;

class TFormAssignJE1 : public QDialog {
    Q_OBJECT
public:
    /// See SettlementSplit for the arguments. Throws Db::Error when the methods cannot be read.
    TFormAssignJE1(QWidget *owner, BillModel &bill, const QString &billKind, const QString &sourceSaleId,
                   bool withInsurance);
    ~TFormAssignJE1() override;

    SettlementSplit &split() { return *m_split; }

public slots:
    void btOKClick();
    void btResetClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void showTotals();
    void commitEdit();

    std::unique_ptr<SettlementSplit> m_split;
    std::unique_ptr<BillGridDataSet> m_data;
    DataGrid *DBGridEh1 = nullptr;
    QLabel *lbXJS = nullptr, *lbWJS = nullptr;
    QPushButton *btOK = nullptr, *btReset = nullptr;
    bool m_done = false;
};
