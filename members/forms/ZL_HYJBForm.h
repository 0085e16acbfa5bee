#pragma once
// "会员级别" and "充值类型": the member levels (with "更新[&U]", which pushes their values onto
// the members) and the recharge types, modal.

#include "forms/ModalCodeTable.h"

class QToolButton;

class TFormZL_HYJB : public ModalCodeTable {
    Q_OBJECT
public:
    explicit TFormZL_HYJB(QWidget *parent = nullptr);
    QToolButton *btUpdate = nullptr;
};

class TFormZL_CZLX : public ModalCodeTable {
    Q_OBJECT
public:
    explicit TFormZL_CZLX(QWidget *parent = nullptr);
};
