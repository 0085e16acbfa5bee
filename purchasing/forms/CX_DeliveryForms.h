#pragma once
// The delivery take-over dialogs: the outbound bills of an upstream supplier's 时空 system
// (TFormCX_SK_CKD), of an upstream 用友 system (TFormCX_YY_CKD) and those reported to the
// supervision network (TFormCX_UperBill), listed for a date range; the one chosen is returned.
// The lists are DeliveryTakeover's.

#include "DeliveryTakeover.h"
#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;

class TFormCX_DeliveryBills : public QDialog {
    Q_OBJECT
public:
    TFormCX_DeliveryBills(QWidget *owner, DeliveryTakeover::Source source, const QString &argument);

    RowSetModel &list() { return m_list; }
    /// The chosen row's number (empty when nothing was chosen).
    QString SelectedBillNo;

public slots:
    void tbHZClick();
    void tbChoiceClick();
    void tbExitClick();
    void ComboBox_sdChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    /// The chosen row was taken (the supervision dialog keeps its type and sender too).
    virtual void chosen(int) {}

    DeliveryTakeover::Source m_source;
    QString m_argument;
    RowSetModel m_list;
    QComboBox *ComboBox_sd = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QPushButton *tbHZ = nullptr, *tbChoice = nullptr, *tbExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;
};

class TFormCX_SK_CKD : public TFormCX_DeliveryBills {
    Q_OBJECT
public:
    TFormCX_SK_CKD(QWidget *owner, const QString &stockDepartment);
};

class TFormCX_YY_CKD : public TFormCX_DeliveryBills {
    Q_OBJECT
public:
    TFormCX_YY_CKD(QWidget *owner, const QString &stockDepartment);
};

class TFormCX_UperBill : public TFormCX_DeliveryBills {
    Q_OBJECT
public:
    TFormCX_UperBill(QWidget *owner, const QString &enterpriseCode);
    QString SelectedBillType, SelectedBillId, SelectedSenderId;

protected:
    void chosen(int row) override;
};

namespace PurchaseDialogs {
/// The dialog of `source` (DeliveryTakeover::Source) run modally: true with the chosen bill.
bool ChooseDeliveryBill(QWidget *owner, int source, const QString &argument, QString &type, QString &id, QString &sender);
} // namespace PurchaseDialogs
