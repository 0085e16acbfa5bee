#pragma once
// "药品预订记录": the audited sales orders of one drug that still have goods to deliver, with the
// total undelivered; it explains why the drug's available stock is below its stock on hand.

#include "Database.h"
#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QToolButton;

class TFormCX_YDJL : public QDialog {
    Q_OBJECT
public:
    /// `department` "%" for every department the operator may see; `batch` is shown only.
    TFormCX_YDJL(QWidget *owner, const QString &department, const QString &departmentName, const QString &drug,
                 const QString &drugName, const QString &batch);

    RowSetModel &rows() { return m_rows; }

public slots:
    /// "汇总[&H]": the list again.
    void tbHZClick();
    void tbDCClick();
    void tbPrintClick();
    /// "过滤[客户]：" changed.
    void Edit_FilterChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void show(const QString &filter);

    QString m_department, m_drug;
    Db::Rows m_loaded;
    RowSetModel m_rows;
    QComboBox *ComboBox_QJ = nullptr;
    QDateTimeEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QLineEdit *Edit_Filter = nullptr;
    DataGrid *DBGridEh1 = nullptr;
};
