#pragma once
// "店长签单优惠": a person in charge of the department signs a discount into a saved sale, the
// whole-bill discount or the prices of single lines (ManagerSignOff holds the rules).

#include "ManagerSignOff.h"

#include <QDialog>

#include <memory>

class BillGridDataSet;
class DataGrid;
class QLineEdit;

class TFormXS_QDYH : public QDialog {
    Q_OBJECT
public:
    /// Throws Db::Error when the bill cannot be read.
    TFormXS_QDYH(QWidget *owner, const QString &billId, const QString &department);
    ~TFormXS_QDYH() override;

    ManagerSignOff &signOff() { return *m_rules; }

public slots:
    /// "签单[&Q]": the person in charge signs with their password; written when their right holds.
    void btQDClick();
    /// "表栏[&B]".
    void btBLClick();
    /// The whole-bill discount typed.
    void Edit_ZDZKExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<ManagerSignOff> m_rules;
    std::unique_ptr<BillGridDataSet> m_data;
    DataGrid *DBGridEh1 = nullptr;
    QLineEdit *Edit_ZDZK = nullptr;
};
