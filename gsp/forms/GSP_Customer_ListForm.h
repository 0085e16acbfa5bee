#pragma once
// "购货方资质审批记录": the buyer approvals by dealer category, over every department.

#include "forms/GSP_Qualification_ListForm.h"

class TFormGSP_Customer_List : public TFormGSP_Qualification_List {
    Q_OBJECT
public:
    explicit TFormGSP_Customer_List(QWidget *parent = nullptr);
};
