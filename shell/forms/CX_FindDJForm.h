#pragma once
// "业务单据查找": a kind's bills by date, department, drug, category, partner, state and kept
// conditions; opens a bill in its form and, for "admin", audits or un-audits the whole list.

#include "BillFinder.h"
#include "RowSetModel.h"

#include <QWidget>

#include <memory>

class DataGrid;
class QKeyEvent;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFormCX_FindDJ : public QWidget {
    Q_OBJECT
public:
    explicit TFormCX_FindDJ(QWidget *parent = nullptr);

    QString currentKind() const;
    RowSetModel &result() { return *m_result; }
    const SqlCondition &condition() const { return m_condition; }

    QListWidget *DBGridEh1 = nullptr; ///< the kind list "单据类型"
    DataGrid *DBGridEh2 = nullptr;    ///< the result
    QAction *tbHZ = nullptr, *tbTJ = nullptr, *tbPrint = nullptr, *tbDC = nullptr, *tbExit = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *ComboBox_BM = nullptr, *ComboBox_BM2 = nullptr, *ComboBox_LB = nullptr;
    QLabel *Label_BM = nullptr, *Label_BM2 = nullptr, *Label_YPMC = nullptr, *Label_WLDW = nullptr;
    QLineEdit *Edit_YPBM = nullptr, *Edit_WLDW = nullptr;
    QToolButton *btYPBM = nullptr, *btWLDW = nullptr;
    QRadioButton *rbAll = nullptr, *rbAudited = nullptr, *rbPending = nullptr;
    QPushButton *btAuditALL = nullptr, *btCancelALL = nullptr;

public slots:
    void tbHZClick();
    void tbTJClick();
    void tbPrintClick();
    void tbDCClick();
    void DBGridEh2DblClick();
    void btAuditALLClick();
    void btCancelALLClick();
    void Edit_YPBMExit();
    void Edit_WLDWExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseKind();
    void batch(int mode, const QString &question);
    bool lookUpDrug(bool exactOnly);
    void lookUpPartner();
    BillFinder::Filter filter() const;
    std::vector<BillFinder::Kind> m_kinds;
    std::unique_ptr<RowSetModel> m_result = std::make_unique<RowSetModel>();
    SqlCondition m_condition;
    Db::Rows m_rows; ///< the rows of the last search
};
