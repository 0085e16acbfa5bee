#pragma once
// "营销分类": the marketing categories, modal.

#include "forms/ModalCodeTable.h"

class TFormZL_YXFL : public ModalCodeTable {
    Q_OBJECT
public:
    explicit TFormZL_YXFL(QWidget *parent = nullptr);
};
