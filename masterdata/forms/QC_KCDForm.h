#pragma once
// The opening stock bill window "期初药品库存单" on the bill frame: the number box listing the
// stored bills, the department list, the remark, the barcode box, and the lines with their drug,
// supervision-code and warehouse buttons, import and export, and the hot keys of form key
// "QCKCD".

#include "HotKeys.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class QComboBox;
class QLineEdit;

class TFormQC_KCD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormQC_KCD(QWidget *parent = nullptr);

public slots:
    /// The number box's text changed: the bill closes and the number waits for ComboBox1Exit.
    void ComboBox1Change(const QString &text);
    /// The number box was left or a number chosen: the bill of that number opens or starts.
    void ComboBox1Exit();
    /// A department chosen in the department list.
    void DBLookupComboboxEh_BMKeyValueChanged();
    /// The barcode box (Enter): quantity, price, supervision code, barcode or drug key.
    void Edit_CodebarKeyPress();
    /// The drug column's button: the drugs chosen from the pick-list, each on a line.
    void DBGridEh1Columns1EditButtonClick();
    /// The quantity column's button: the supervision codes of the line.
    void DBGridEh1Columns13EditButtonClick();
    /// The warehouse column's button: the department's warehouse pick-list.
    void DBGridEh1Columns20EditButtonClick();
    /// The drug picture of the current line.
    void DBGridEh1DblClick();
    void tbImportClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbExitClick();

protected:
    void updateControls() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Acts on a hot key; false when the key is none of this form's.
    bool hotKey(QKeyEvent *event);
    /// Typed-text rules on the line fields, once the fields exist.
    void prepareFields();
    void refreshFooters();
    /// The department list and the warehouse columns follow the header.
    void refreshDepartment();
    /// Puts the cursor on the drug cell of `row` (after the cell edit has ended).
    void backToDrugCell(int row);
    void exportToExcel();

    QComboBox *ComboBox1 = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr;
    QLineEdit *Edit_Codebar = nullptr;
    RowSetModel m_departments;
    THotKeyTable m_keys;
    bool m_fieldsPrepared = false;
    bool m_syncing = false;
};
