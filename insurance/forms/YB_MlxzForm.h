#pragma once
// "目录下载": a catalogue of the national platform downloaded as a file and shown in the grid
// the account set defines for its code.

#include "RowSetModel.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QLineEdit;
class QListWidget;
class TYB_NationService;

class TFormYB_Mlxz : public QDialog {
    Q_OBJECT
public:
    TFormYB_Mlxz(TYB_NationService &service, QWidget *parent = nullptr);
    RowSetModel *result() { return m_result.get(); }
    QListWidget *list() const { return m_list; }
    QLineEdit *fileName() const { return m_fileName; }

public slots:
    void btnDownloadClick();

private:
    TYB_NationService &m_service;
    std::unique_ptr<RowSetModel> m_result;
    QListWidget *m_list = nullptr;
    QLineEdit *m_fileName = nullptr;
    DataGrid *m_grid = nullptr;
};
