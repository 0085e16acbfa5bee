#pragma once
// The GSP document library "GSP常用文档" (menu item GSP_DOC): the stored files with the row
// navigator and a filter, 添加 a file, 删除 (admin only) and 阅览 a copy (also a double click).
// Rules in GspDocuments.

#include "GspDocuments.h"

#include <QWidget>

class DataGrid;
class QLineEdit;
class QPushButton;

class TFormGSP_Doc : public QWidget {
    Q_OBJECT
public:
    explicit TFormGSP_Doc(QWidget *parent = nullptr);

    GspDocuments &documents() { return m_documents; }
    DataGrid *grid() const { return DBGridEh1; }
    /// The file the open-file dialog offers; tests put a path here instead.
    std::function<QString(QWidget *)> chooseFile;

    QLineEdit *Edit_Filter = nullptr;
    QPushButton *btAdd = nullptr, *btDelete = nullptr, *btBrowse = nullptr, *btExit = nullptr;

public slots:
    void btAddClick();
    void btDeleteClick();
    void btBrowseClick();
    void btExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    GspDocuments m_documents;
    DataGrid *DBGridEh1 = nullptr;
};
