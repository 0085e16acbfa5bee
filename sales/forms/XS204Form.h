#pragma once
// "交(接)班单结算情况": the settlement totals of one shift-handover bill, read-only.

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;

class TFormXS204 : public QDialog {
    Q_OBJECT
public:
    /// Throws Db::Error when the rows cannot be read.
    TFormXS204(QWidget *owner, const QString &billId);

    RowSetModel &rows() { return m_rows; }

private:
    RowSetModel m_rows;
    DataGrid *DBGridEh1 = nullptr;
};
