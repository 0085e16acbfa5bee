#pragma once
// "[电子监管码]输入窗口" of an outgoing bill line (sale "XSD", purchase return "THD", transfer
// "DCD"): the entry frame with the pick list of the codes in stock for the line's department,
// drug and batch as its second way in. Double click moves a code between the line and the list.

#include "forms/InputJGBM1Form.h"

class TFormInputJGBM2 : public TFormInputJGBM1 {
    Q_OBJECT
public:
    /// `header` is the bill's header (ID, BMBM or DCBMBM for "DCD", SH), `line` its lines
    /// positioned on the line to edit, `codes` the bill's JG_JGDTB rows, `billKind` their DJLX.
    TFormInputJGBM2(QWidget *owner, RowSet &header, RowSet &line, RowSet &codes, const QString &billKind);

    DataGrid *DBGridEh2 = nullptr; ///< the pick list
    QPushButton *btAddChecked = nullptr;
    QPushButton *btAddAll = nullptr;

public slots:
    void btAddCheckedClick();
    void btAddAllClick();
    void DBGridEh2DblClick();
    void DBGridEh1DblClick();
};
