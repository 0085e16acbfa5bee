#pragma once
// "配伍禁忌": the pairs of incompatible drugs, listed by the category of either drug.

#include "forms/CodeTableWindow.h"

class QComboBox;
class QLineEdit;

class TFormPwjj : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormPwjj(QWidget *parent = nullptr);
    QComboBox *ComboBox_Filter = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;

public slots:
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();
};
