#pragma once
// "首营品种审批记录": the drug approvals by drug category.

#include "forms/GSP_Qualification_ListForm.h"

class TFormGSP_FirstMedicine_List : public TFormGSP_Qualification_List {
    Q_OBJECT
public:
    explicit TFormGSP_FirstMedicine_List(QWidget *parent = nullptr);
};
