#pragma once
// "首营企业审批记录": the supplier approvals by supplier category, with the department box.

#include "forms/GSP_Qualification_ListForm.h"

class TFormGSP_FirstEnterPrise_List : public TFormGSP_Qualification_List {
    Q_OBJECT
public:
    explicit TFormGSP_FirstEnterPrise_List(QWidget *parent = nullptr);
};
