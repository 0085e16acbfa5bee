#pragma once
// "总账": the general ledger of one account, one line per voucher date.

#include "forms/LedgerWindow.h"

class TFormZW_ZZ : public LedgerWindow {
    Q_OBJECT
public:
    explicit TFormZW_ZZ(QWidget *parent = nullptr);
};
