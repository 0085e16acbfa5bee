#pragma once
// The warehouse editor: the warehouses of the departments in the operator's scope.

#include "forms/CodeTableWindow.h"

class TFormZL_CK : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_CK(QWidget *parent = nullptr);
};
