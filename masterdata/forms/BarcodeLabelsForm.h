#pragma once
// The print windows of barcode labels ("药品条码打印", TFormPrintTM) and shelf price tags
// ("药品价签打印", TFormPrintJQ) over the operator's list, and the receipt dialog
// "从[采购入库单]中选取药品" (TFormCX_RKD) that ticks the receipt lines to print.

#include "BarcodeLabels.h"
#include "HotKeys.h"

#include <QDialog>
#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;

class BarcodePrintWindow : public QWidget {
    Q_OBJECT
public:
    BarcodeLabels::PrintList &list() { return m_list; }

public slots:
    void tbSaveClick();
    void tbDeleteClick();
    void tbPrintClick();
    void tbPrintFormatClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbExitClick();
    void btGenerateClick();
    void btReferenceClick();
    void DBGridEh1Columns1EditButtonClick();
    void DBGridEh1DblClick();

protected:
    BarcodePrintWindow(BarcodeLabels::ListKind kind, const QString &objectName, const QString &caption, QWidget *parent);
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// The list's department and category from the boxes.
    void takeSelection();
    void refreshFooter();
    /// The cursor on the drug cell of `row`.
    void focusDrugCell(int row);

    BarcodeLabels::PrintList m_list;
    QComboBox *DBLookupComboboxEh_BM = nullptr;
    QComboBox *DBLookupComboboxEh_LB = nullptr;
    QCheckBox *CheckBox_Limit = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    THotKeyTable m_keys;
};

class TFormPrintTM : public BarcodePrintWindow {
    Q_OBJECT
public:
    explicit TFormPrintTM(QWidget *parent = nullptr);
    ~TFormPrintTM() override;

public slots:
    void tbGenerateClick();
};

class TFormPrintJQ : public BarcodePrintWindow {
    Q_OBJECT
public:
    explicit TFormPrintJQ(QWidget *parent = nullptr);

public slots:
    void Edit_TMKeyPress();

private:
    QLineEdit *Edit_TM = nullptr;
};

class TFormCX_RKD : public QDialog {
    Q_OBJECT
public:
    explicit TFormCX_RKD(QWidget *owner = nullptr);

    BarcodeLabels::ReceiptTicks &ticks() { return m_ticks; }
    /// The receipt number chosen by a confirmed dialog.
    QString chosenNumber() const { return m_chosen; }

public slots:
    void Edit1Exit();
    void Image1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void tbChoiceClick();
    void tbExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    BarcodeLabels::ReceiptTicks m_ticks;
    QLineEdit *Edit1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QString m_loaded;
    QString m_chosen;
};
