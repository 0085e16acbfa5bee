#pragma once
// "店长签单优惠": after a sale has been saved, a person in charge of the department signs a
// discount into its lines. F1 signs, F2 goes to the whole-bill discount.

#include "SignOffDiscount.h"

#include <QDialog>

#include <memory>

class BillGridDataSet;
class DataGrid;
class QLineEdit;
class QPushButton;

class TFormXS_QDYH : public QDialog {
    Q_OBJECT
public:
    /// Opens the saved bill `billId`; `department` is the one whose people may sign. Throws Db::Error.
    TFormXS_QDYH(QWidget *owner, const QString &billId, const QString &department);
    ~TFormXS_QDYH() override;

    SignOffDiscount &discount() { return *m_discount; }
    QLineEdit *wholeDiscountBox() const { return Edit_ZDZK; }

public slots:
    void btQDClick();
    void tbSZBLClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFooters();

    std::unique_ptr<SignOffDiscount> m_discount;
    std::unique_ptr<BillGridDataSet> m_lineData;
    DataGrid *DBGridEh1 = nullptr;
    QLineEdit *Edit_ZDZK = nullptr;
    QPushButton *btQD = nullptr, *btExit = nullptr, *btSZBL = nullptr;
};
