#pragma once
// "处方类别": the BM_CFLB tree with its children in the grid.

#include "forms/CodeTableWindow.h"

class QToolButton;

class TFormZL_CFLB : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_CFLB(QWidget *parent = nullptr);
};
