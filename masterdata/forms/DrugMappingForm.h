#pragma once
// The window "时空软件药品信息表": the upstream supplier's product table, its download with
// progress and stop, the link of each product to one of our drugs, save and clear.

#include "DrugMapping.h"

#include <QWidget>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormSK_YPXX : public QWidget {
    Q_OBJECT
public:
    explicit TFormSK_YPXX(QWidget *parent = nullptr);

    DrugMapping::ForeignDrugTable &table() { return m_table; }

public slots:
    void btStartClick();
    void btStopClick();
    void btSaveClick();
    void tbSaveClick();
    void tbClearClick();
    void tbSZBLClick();
    void tbExitClick();
    void Edit_FilterContentChange();
    void DBGridEh1Columns26EditButtonClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFiltered();

    DrugMapping::ForeignDrugTable m_table;
    QLineEdit *Edit_Address = nullptr;
    QPushButton *btStart = nullptr;
    QPushButton *btStop = nullptr;
    QLabel *Label_Progress = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    bool m_stopRequested = false;
    bool m_downloading = false;
};
