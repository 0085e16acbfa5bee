#pragma once
// "药品库存分布": the available stock of one drug summed per department and warehouse, with the
// drug's particulars above the list and the department combo. Shown modally; the caller frees it.

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFormKc006 : public QDialog {
    Q_OBJECT
public:
    /// `deptCode` "%" for every department the operator may see.
    TFormKc006(QWidget *owner, const QString &drugCode, const QString &deptCode);

    RowSetModel &rows() { return m_rows; }

    QLineEdit *Edit_YPBM = nullptr;
    QLineEdit *Edit_MC = nullptr, *Edit_GG = nullptr, *Edit_JXMC = nullptr, *Edit_SCCJ = nullptr, *Edit_JLDW = nullptr;
    QPushButton *btYPBM = nullptr; ///< "...": the drug pick-list, one drug
    QComboBox *ComboBox_BM = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void Edit_YPBMChange();
    void Edit_YPBMExit();
    void OpenDistribution();
    void btYPBMClick();

private:
    /// Looks the text up; `leaving` widens the look-up and warns when nothing matches.
    void lookUp(const QString &text, bool leaving);

    QString m_drug;
    RowSetModel m_rows;
    RowSetModel m_departments;
};
