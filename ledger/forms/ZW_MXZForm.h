#pragma once
// "明细账": the detail ledger of one account, one line per voucher line.

#include "forms/LedgerWindow.h"

class TFormZW_MXZ : public LedgerWindow {
    Q_OBJECT
public:
    explicit TFormZW_MXZ(QWidget *parent = nullptr);
};
