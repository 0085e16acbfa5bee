/*
 * Declares the template dialog, which owns the VoucherTemplates model that both of its grids
 * display.
 */
#pragma once
// "记账凭证模板管理": the templates and the lines of the selected one (VoucherTemplates).

#include "VoucherTemplates.h"

#include <QDialog>

class DataGrid;

class TFormZW_JzpzMB : public QDialog {
    Q_OBJECT
public:
    explicit TFormZW_JzpzMB(QWidget *owner = nullptr);

    VoucherTemplates &templates() { return m_templates; }
    DataGrid *listGrid() const { return DBGridEh1; }
    DataGrid *lineGrid() const { return DBGridEh2; }

public slots:
    void tbAddClick();
    void tbDeleteClick();
    void tbSaveClick();

protected:
    void reject() override;

private:
    void chooseAccount(int line);

    VoucherTemplates m_templates;
    DataGrid *DBGridEh1 = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    // List row whose lines are on screen, -1 until the constructor has read it; a signal for this
    // same row is ignored.
    int m_shown = -1;
};
