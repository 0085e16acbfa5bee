#pragma once
// "经营范围": the business scopes, modal.

#include "forms/ModalCodeTable.h"

class TFormZL_Jyfw : public ModalCodeTable {
    Q_OBJECT
public:
    explicit TFormZL_Jyfw(QWidget *parent = nullptr);
};
