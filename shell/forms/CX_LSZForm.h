/*
 * Declares one widget class that serves both journal windows, told apart by the Journals::Kind
 * handed to the constructor. The controls are public pointers that start as null, while the row
 * set, the SQL condition and the print format are private and held by value, so they live exactly
 * as long as the window does.
 */
#pragma once
// "药品采购流水帐" (TFormCX_LSZ_CG) and "药品销售流水帐" (TFormCX_LSZ_XS): the twin journal windows.

#include "Journals.h"
#include "PrintFormats.h"
#include "RowSetModel.h"

#include <QWidget>

class DataGrid;
class QKeyEvent;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

class TFormCX_LSZ : public QWidget {
    Q_OBJECT
public:
    explicit TFormCX_LSZ(Journals::Kind kind, QWidget *parent = nullptr);
    // Hands out the window's own row set by reference, so a caller must not keep it past the
    // window's life.
    RowSetModel &result() { return m_result; }

    DataGrid *DBGridEh1 = nullptr;
    QAction *tbHZ = nullptr, *tbTJ = nullptr, *tbPrint = nullptr, *tbDC = nullptr, *tbPrintFormat = nullptr,
            *tbBL = nullptr, *tbExit = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *ComboBox_BM = nullptr, *ComboBox_JSFS = nullptr;
    QLineEdit *Edit_WLDW = nullptr;
    QLabel *Label_WLDW = nullptr;
    QToolButton *btWLDW = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;

public slots:
    void tbHZClick();
    void tbTJClick();
    void tbPrintClick();
    void tbDCClick();
    void tbPrintFormatClick();
    void tbBLClick();
    void Edit_WLDWExit();
    void DBGridEh1DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString costColumns() const;
    Journals::Kind m_kind;
    RowSetModel m_result;
    SqlCondition m_condition;
    PrintFormats::Resolution m_format;
};
