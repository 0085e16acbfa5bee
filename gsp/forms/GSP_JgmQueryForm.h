#pragma once
// "电子监管码查询": every bill that moved one supervision code, with drug, batch, department, time
// and operator; a double click opens the bill.

#include "RowSetModel.h"

#include <QWidget>

class DataGrid;
class QAction;
class QLineEdit;
class QToolBar;

class TFormGSP_JgmQuery : public QWidget {
    Q_OBJECT
public:
    explicit TFormGSP_JgmQuery(QWidget *parent = nullptr);
    ~TFormGSP_JgmQuery() override;

    RowSetModel &rows() { return m_rows; }
    DataGrid *grid() const { return DBGridEh1; }

    QLineEdit *LabeledEdit_CODE = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *tbHZ = nullptr, *tbPrint = nullptr, *tbDC = nullptr, *tbExit = nullptr;

public slots:
    void tbHZClick();
    void tbPrintClick();
    void tbDCClick();
    void tbExitClick();
    void DBGridEh1DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    RowSetModel m_rows;
    DataGrid *DBGridEh1 = nullptr;
};
