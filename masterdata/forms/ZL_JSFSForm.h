#pragma once
// The settlement-method editor: one list with the method type and the default account.

#include "forms/CodeTableWindow.h"

class TFormZL_JSFS : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_JSFS(QWidget *parent = nullptr);
};
