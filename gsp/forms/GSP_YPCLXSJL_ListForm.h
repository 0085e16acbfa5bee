#pragma once
// 药品拆零销售记录: the audited split lines of a period above, and below, for the split line
// double-clicked, the sales that used it up with the quantity left and the sold-out date. Each
// list is exported and printed on its own template ("YPCLJL", "YPCLXSJL").

#include "GspList.h"
#include "PrintFormats.h"
#include "RowSetModel.h"

#include <QWidget>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QPushButton;

class TFormGSP_YPCLXSJL_List : public QWidget {
    Q_OBJECT
public:
    explicit TFormGSP_YPCLXSJL_List(QWidget *parent = nullptr);
    ~TFormGSP_YPCLXSJL_List() override;

    GspList &splits() { return m_list; }
    RowSetModel &tracking() { return m_tracking; }
    /// 起始日期, 截止日期 (with their times) and 部门 of both prints.
    std::optional<QVariant> reportVariable(const QString &name) const;

    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *DBLookupComboboxEh_BM = nullptr;
    QPushButton *btHZ = nullptr, *btTJ = nullptr, *btExit = nullptr;
    QAction *tbDC1 = nullptr, *tbPrint1 = nullptr, *tbPrintFormat1 = nullptr;
    QAction *tbDC2 = nullptr, *tbPrint2 = nullptr, *tbPrintFormat2 = nullptr;
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;

public slots:
    void btHZClick();
    void btTJClick();
    void btExitClick();
    void DBGridEh1DblClick();
    void tbDC1Click();
    void tbPrint1Click();
    void tbPrintFormat1Click();
    void tbDC2Click();
    void tbPrint2Click();
    void tbPrintFormat2Click();
    void ComboBox_sdChange(const QString &periodName);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void exportList(DataGrid &grid, const QString &title);
    void print(RowSetModel &rows, DataGrid &grid, const QString &key, const QString &title);
    void editFormats(RowSetModel &rows, const QString &key);
    QString departmentCode() const;

    const Gsp::Record m_record;
    GspList m_list;
    RowSetModel m_tracking;
    RowSetModel m_departments;
    bool m_upperShaped = false;
};
