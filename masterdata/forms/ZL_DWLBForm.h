#pragma once
// "往来单位类别": the partner categories of one kind, chosen by the four tabs.

#include "forms/CodeTableWindow.h"

class QTabBar;

class TFormZL_DWLB : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_DWLB(QWidget *parent = nullptr);
    QTabBar *TC = nullptr;

public slots:
    /// Another kind: offers to save, then its tree and its top categories.
    void TCChange(int index);
    void tbDCClick();
    void tbPrintClick();

private:
    void loadKind();
};
