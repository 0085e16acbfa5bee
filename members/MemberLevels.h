#pragma once
// "会员级别" (BM_HYJB) and "充值类型" (BM_CZLX): two code tables of the member business, each
// edited as one batch. A level gives its members a price column, a discount and the double-points
// and auto-upgrade flags; "更新[&U]" pushes them onto the members of every level.

#include "CodeTableEditor.h"

/// The eight price columns a member or a level may name.
QStringList MemberPriceColumns();

class MemberLevelEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit MemberLevelEditor(QObject *parent = nullptr);
    /// After "您确信要更新会员资料中的[适用价格]、[适用折扣]及[双倍积分]等信息吗?" (Yes): the
    /// values of every level row as the grid holds them, saved or not, onto the members of the
    /// level, in one transaction; "更新成功！". False when not asked for or refused.
    bool pushToMembers();

protected:
    void initRow(int row) override;
};

class RechargeTypeEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit RechargeTypeEditor(QObject *parent = nullptr);

protected:
    void initRow(int row) override;
};
