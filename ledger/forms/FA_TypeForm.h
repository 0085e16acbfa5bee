#pragma once
// The asset categories FA_Type, a modal dialog over the code-table frame.

#include "forms/CodeTableDialog.h"

class TFormFA_Type : public CodeTableDialog {
    Q_OBJECT
public:
    explicit TFormFA_Type(QWidget *parent = nullptr);
};
