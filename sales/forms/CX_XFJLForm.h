#pragma once
// "客户消费记录": the customer's top-ups, sales, returns and point redemptions of the year with
// running totals of consumption, points and stored value; the lines of the sale or return on
// the current row below. Read-only; Esc closes it.

#include "CustomerLookups.h"
#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QLabel;
class QPlainTextEdit;

class TFormCX_XFJL : public QDialog {
    Q_OBJECT
public:
    /// Builds the history at once. Throws Db::Error.
    TFormCX_XFJL(QWidget *owner, const QString &customerCode);
    ~TFormCX_XFJL() override;

    RowSetModel &rows() { return m_rows; }
    RowSetModel &lines() { return m_lines; }
    const CustomerLookups::HistoryTexts &texts() const { return m_texts; }

public slots:
    /// The detail grid follows the current row.
    void ClientDataSet1AfterScroll();

private:
    /// The history; a row with an open amount is drawn in red, the totals row excepted.
    class HistoryRows : public RowSetModel {
    public:
        QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    };
    HistoryRows m_rows;
    RowSetModel m_lines;
    CustomerLookups::HistoryTexts m_texts;
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;
    bool m_built = false;
};
