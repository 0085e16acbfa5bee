#pragma once
// The preparation list of a warehouse (登记盘点准备表, TFormKC_Pdzbb): the counted quantity of each
// drug, from scanning barcodes, typing drug codes, the drug pick-list, the sheet import or the
// count machine's file. Edits stay in the form until Save. Modal; the caller frees it. The rules
// are Stocktaking::PreparationList's.

#include "RowSetModel.h"
#include "Stocktaking.h"

#include <QDialog>

#include <optional>

class DataGrid;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormKC_Pdzbb : public QDialog {
    Q_OBJECT
public:
    TFormKC_Pdzbb(const QString &department, const QString &departmentName, const QString &warehouse,
                  const QString &warehouseName, QWidget *parent = nullptr);
    ~TFormKC_Pdzbb() override;

    RowSetModel &rows() { return m_rows; }
    Stocktaking::PreparationList &list() { return *m_list; }

public slots:
    void tbSaveClick();
    void tbImportClick();
    void tbDCClick();
    void tbPrintClick();
    void tbHotKeyClick();
    /// 清空盘点准备表(&C)
    void BitBtn1Click();
    /// 导入盘点机数据(&I): the file chosen, then read.
    void BitBtn2Click();
    /// 查看漏盘药品(&L)
    void BitBtn3Click();
    void Edit_CodebarKeyPress();
    /// The drug pick-list into the current row.
    void pickDrugs();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void buildGrid();
    void focusDrugCode();

    QString m_department, m_warehouse;
    RowSetModel m_rows;
    std::optional<Stocktaking::PreparationList> m_list;
    double m_remembered = 0;
    DataGrid *DBGridEh1 = nullptr;
    QLineEdit *Edit_Codebar = nullptr, *Edit_SL = nullptr;
};
