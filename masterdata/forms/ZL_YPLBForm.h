#pragma once
// "药品类别": the BM_YPLB tree with its children in the grid.

#include "forms/CodeTableWindow.h"

class QToolButton;

class TFormZL_YPLB : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_YPLB(QWidget *parent = nullptr);

    QToolButton *tbUpdate = nullptr;

public slots:
    void tbUpdateClick();
};
