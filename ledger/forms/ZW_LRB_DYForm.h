#pragma once
// "利润表定义": the lines of the profit statement (GG_LRB) edited in place.

#include "forms/StatementDefinitionDialog.h"

class TFormZW_LRB_DY : public StatementDefinitionDialog {
    Q_OBJECT
public:
    explicit TFormZW_LRB_DY(QWidget *owner = nullptr);
};
