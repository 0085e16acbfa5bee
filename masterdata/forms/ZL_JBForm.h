#pragma once
// "疾病资料": the diseases of the enabled disease categories, with a local filter (F1).

#include "forms/CodeTableWindow.h"

class QLineEdit;

class TFormZL_JB : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_JB(QWidget *parent = nullptr);
    QLineEdit *Edit_FilterContent = nullptr;

public slots:
    void Edit_FilterContentChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
