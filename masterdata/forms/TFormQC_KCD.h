#pragma once
// The opening stock bill window "期初药品库存单" on the bill frame: department and remark in the
// header, the barcode box, and the lines with their drug and warehouse buttons.

#include "forms/BillFormBase.h"

class QLineEdit;

class TFormQC_KCD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormQC_KCD(QWidget *parent = nullptr);

public slots:
    /// The barcode box (Enter): a barcode of YP_YPDM puts its drug on a line, any other text
    /// is looked up as a code, barcode, pinyin or approval number.
    void Edit_CodebarKeyPress();
    /// The drug column's button: the drugs chosen from the pick-list, each on a line.
    void DBGridEh1Columns1EditButtonClick();

protected:
    void updateControls() override;

private:
    QLineEdit *Edit_Codebar = nullptr;
};
