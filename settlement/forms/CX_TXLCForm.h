#pragma once
// "摊销历程": the audited amortisations of one deferred-expense line, read-only, with their sum.

#include "RowSet.h"
#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QLabel;

class TFormCX_TXLC : public QDialog {
    Q_OBJECT
public:
    /// `lines` positioned on the deferred-expense line whose history is shown. Throws Db::Error.
    TFormCX_TXLC(QWidget *owner, const RowSet &lines);
    ~TFormCX_TXLC() override;

    RowSetModel &rows() { return m_rows; }
    /// The footer's sum of 本次摊销.
    QString total() const;

private:
    RowSetModel m_rows;
    DataGrid *DBGridEh1 = nullptr;
    QLabel *stTotal = nullptr;
};
