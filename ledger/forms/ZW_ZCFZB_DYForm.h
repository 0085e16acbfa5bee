#pragma once
// "资产负债表定义": the line pairs of the balance sheet (GG_ZCFZB) edited in place.

#include "forms/StatementDefinitionDialog.h"

class TFormZW_ZCFZB_DY : public StatementDefinitionDialog {
    Q_OBJECT
public:
    explicit TFormZW_ZCFZB_DY(QWidget *owner = nullptr);
};
