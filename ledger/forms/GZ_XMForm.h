#pragma once
// 工资项目: the pay and deduction items, a modal dialog over the code-table frame.

#include "forms/CodeTableDialog.h"

class TFormGZ_XM : public CodeTableDialog {
    Q_OBJECT
public:
    explicit TFormGZ_XM(QWidget *parent = nullptr);
};
