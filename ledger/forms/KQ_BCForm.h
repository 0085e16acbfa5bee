#pragma once
// 基础资料－考勤班次: the shifts, a modal dialog over the code-table frame.

#include "forms/CodeTableDialog.h"

class TFormKQ_BC : public CodeTableDialog {
    Q_OBJECT
public:
    explicit TFormKQ_BC(QWidget *parent = nullptr);
};
