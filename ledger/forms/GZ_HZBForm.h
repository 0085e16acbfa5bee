#pragma once
// 工资汇总表: the net pay of a year's audited months per person or per month.

#include "RowSetModel.h"

#include <QWidget>

#include <memory>

class DataGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

class TFormGZ_HZB : public QWidget {
    Q_OBJECT
public:
    explicit TFormGZ_HZB(QWidget *parent = nullptr);

    QToolBar *ToolBar1 = nullptr;
    QAction *tbHZ = nullptr, *tbPrint = nullptr, *tbExport = nullptr, *tbExit = nullptr;
    QLineEdit *edYear = nullptr;
    QComboBox *cbKind = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    RowSetModel &rows() { return *m_rows; }

public slots:
    void tbHZClick();
    void tbPrintClick();
    void tbExportClick();

private:
    QString title() const;
    std::unique_ptr<RowSetModel> m_rows;
};
