#pragma once
// 个人所得税税率: the income-tax brackets, a modal dialog over the code-table frame.

#include "forms/CodeTableDialog.h"

class TFormGZ_SL : public CodeTableDialog {
    Q_OBJECT
public:
    explicit TFormGZ_SL(QWidget *parent = nullptr);
};
