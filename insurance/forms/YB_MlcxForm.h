#pragma once
// "目录查询": a catalogue of the national platform queried with the parameters the account set
// defines for its code; the first page of 50 rows is shown.

#include "RowSetModel.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QListWidget;
class TYB_NationService;

class TFormYB_Mlcx : public QDialog {
    Q_OBJECT
public:
    TFormYB_Mlcx(TYB_NationService &service, QWidget *parent = nullptr);
    RowSetModel *result() { return m_result.get(); }
    RowSetModel *params() { return m_params.get(); }
    QListWidget *list() const { return m_list; }

public slots:
    void ListBox1Click();
    void btnQueryClick();

private:
    QString code() const;

    TYB_NationService &m_service;
    std::unique_ptr<RowSetModel> m_result, m_params;
    QListWidget *m_list = nullptr;
    DataGrid *m_paramGrid = nullptr;
    DataGrid *m_grid = nullptr;
};
