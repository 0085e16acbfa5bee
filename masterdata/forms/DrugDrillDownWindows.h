#pragma once
// The read-only windows that answer a question about one drug: its purchase-in and sales-out
// history, its borrowed-in and lent-out records. Shown modally by the pick-lists and the stock
// reports; the caller frees them after the run. The queries are DrugDrillDowns (logic).

#include "DrugDrillDowns.h"
#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

/// The purchase-in and sales-out history: the audited lines of the drug in a date range.
class DrugHistoryWindow : public QDialog {
    Q_OBJECT
public:
    DrugHistoryWindow(QWidget *owner, DrugDrillDowns::HistoryKind kind, const DrugDrillDowns::DrugScope &scope);

    RowSetModel &rows() { return m_rows; }

    QToolButton *tbHZ = nullptr;
    QToolButton *tbExport = nullptr;
    QToolButton *tbPrint = nullptr;
    QToolButton *tbExit = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_Period = nullptr;
    QLineEdit *Edit_Filter = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void tbHZClick();
    void tbExportClick();
    void tbPrintClick();
    void Edit_FilterChange();

private:
    QString title() const;

    DrugDrillDowns::HistoryKind m_kind;
    DrugDrillDowns::DrugScope m_scope;
    RowSetModel m_rows;
};

/// "药品采购入库记录".
class TFormCX_RKJL : public DrugHistoryWindow {
    Q_OBJECT
public:
    TFormCX_RKJL(QWidget *owner, const DrugDrillDowns::DrugScope &scope)
        : DrugHistoryWindow(owner, DrugDrillDowns::HistoryKind::PurchaseIn, scope)
    {
    }
};

/// "药品销售出库记录".
class TFormCX_XSJL : public DrugHistoryWindow {
    Q_OBJECT
public:
    TFormCX_XSJL(QWidget *owner, const DrugDrillDowns::DrugScope &scope)
        : DrugHistoryWindow(owner, DrugDrillDowns::HistoryKind::SalesOut, scope)
    {
    }
};

/// The borrowed-in and lent-out records, built once at creation.
class DrugBorrowWindow : public QDialog {
    Q_OBJECT
public:
    DrugBorrowWindow(QWidget *owner, DrugDrillDowns::BorrowKind kind, const DrugDrillDowns::DrugScope &scope);

    RowSetModel &rows() { return m_rows; }

    QToolButton *tbExport = nullptr;
    QToolButton *tbPrint = nullptr;
    QToolButton *tbExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void tbExportClick();
    void tbPrintClick();

private:
    RowSetModel m_rows;
};

/// "药品借入记录".
class TFormKc103 : public DrugBorrowWindow {
    Q_OBJECT
public:
    TFormKc103(QWidget *owner, const DrugDrillDowns::DrugScope &scope)
        : DrugBorrowWindow(owner, DrugDrillDowns::BorrowKind::BorrowedIn, scope)
    {
    }
};

/// "药品借出记录".
class TFormKc104 : public DrugBorrowWindow {
    Q_OBJECT
public:
    TFormKc104(QWidget *owner, const DrugDrillDowns::DrugScope &scope)
        : DrugBorrowWindow(owner, DrugDrillDowns::BorrowKind::LentOut, scope)
    {
    }
};
