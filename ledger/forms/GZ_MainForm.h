#pragma once
// 工资管理: the pay sheet of a month over Payroll::PaySheet, with its audit and voucher panel.

#include "Payroll.h"
#include "RowSetModel.h"

#include <QWidget>

#include <memory>

class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolBar;

class TFormGZ_Main : public QWidget {
    Q_OBJECT
public:
    explicit TFormGZ_Main(QWidget *parent = nullptr);

    Payroll::PaySheet &sheet() { return m_sheet; }
    RowSetModel &lines() { return *m_lines; }

    QToolBar *ToolBar1 = nullptr;
    QAction *tbXM = nullptr, *tbSL = nullptr, *tbHZB = nullptr, *tbCompute = nullptr, *tbSave = nullptr,
            *tbPrint = nullptr, *tbFormat = nullptr, *tbExport = nullptr, *tbExit = nullptr;
    QLineEdit *edYear = nullptr;
    QSpinBox *edMonth = nullptr;
    QCheckBox *cbMore = nullptr, *cbSDS = nullptr;
    QGroupBox *gbMore = nullptr;
    QPushButton *btAudit = nullptr, *btUnAudit = nullptr, *btMakeJT = nullptr, *btViewJT = nullptr, *btDeleteJT = nullptr,
                *btMakeZF = nullptr, *btViewZF = nullptr, *btDeleteZF = nullptr;
    QComboBox *cbAccount = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *miCopy = nullptr, *miPaste = nullptr, *miClear = nullptr, *miClearAll = nullptr, *miClearUnaudited = nullptr,
            *miExtract = nullptr;

public slots:
    void loadMonth();
    void tbComputeClick();
    bool tbSaveClick();
    void btAuditClick();
    void btUnAuditClick();
    void btMakeJTClick();
    void btMakeZFClick();
    void btDeleteJTClick();
    void btDeleteZFClick();
    void tbPrintClick();
    void tbExportClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildColumns();
    void showLines();
    void takeLines();
    void showDroppedLines();
    void setState();
    void viewVoucher(const QString &id);
    QString title() const;

    Payroll::PaySheet m_sheet;
    std::unique_ptr<RowSetModel> m_lines;
    std::vector<Payroll::PaymentAccount> m_accounts;
    bool m_showing = false;
    QString m_shownYear;
    int m_shownMonth = 0;
};
