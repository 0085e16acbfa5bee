#pragma once
// "不确定交易处理" of the 银海 interface: the trades left open at the insurer, listed by
// "汇总[&H]" and confirmed or cancelled by "处理[&C]" (a trade an audited return carries is
// confirmed, any other cancelled).

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QPushButton;

class TFormYB_Yinhai_Confirm : public QDialog {
    Q_OBJECT
public:
    explicit TFormYB_Yinhai_Confirm(QWidget *parent = nullptr);

    RowSetModel &trades() { return m_trades; }
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *btHZ = nullptr, *btCL = nullptr;

    void btHZClick();
    void btCLClick();

private:
    RowSetModel m_trades;
};
