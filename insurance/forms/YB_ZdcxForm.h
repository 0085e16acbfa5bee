#pragma once
// "字典查询": a dictionary type of the national platform looked up with "1901", its raw reply
// shown first, then its values and labels in the grid.

#include "RowSetModel.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QListWidget;
class TYB_NationService;

class TFormYB_Zdcx : public QDialog {
    Q_OBJECT
public:
    TFormYB_Zdcx(TYB_NationService &service, QWidget *parent = nullptr);
    RowSetModel *result() { return m_result.get(); }
    QListWidget *list() const { return m_list; }

public slots:
    void btnQueryClick();

private:
    TYB_NationService &m_service;
    std::unique_ptr<RowSetModel> m_result;
    QListWidget *m_list = nullptr;
    DataGrid *m_grid = nullptr;
};
