#pragma once
// "疾病类别": the BM_JBLB tree with its children in the grid.

#include "forms/CodeTableWindow.h"

class QToolButton;

class TFormZL_JBLB : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_JBLB(QWidget *parent = nullptr);
};
