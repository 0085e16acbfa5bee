#pragma once
// The region editor: regions under their parent region.

#include "forms/CodeTableWindow.h"

class TFormZL_DQ : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_DQ(QWidget *parent = nullptr);
};
