// A disabled control says why: its tips give the reason while it is disabled (by itself or with
// its parent) and are its own again once it is enabled; actions alike.
#include "forms/DisabledReason.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QWidget>

// Checks that a reason given once through SetDisabledReason replaces the tool tip and status tip
// while a button or action is disabled, and gives way again once it is enabled. After the call the
// tests mostly just switch the enabled state, and the tips must follow at once, without running an
// event loop.
TEST(DisabledReason, TheTipsGiveTheReasonOnlyWhileDisabled)
{
    QWidget parent;
    auto *button = new QPushButton(QStringLiteral("结转"), &parent);
    button->setToolTip(QStringLiteral("结转本期损益"));
    const QString reason = QStringLiteral("系统还没有启用账务");
    DMForm::SetDisabledReason(button, reason);
    EXPECT_EQ(button->toolTip(), QStringLiteral("结转本期损益")) << "enabled: its own tip";
    EXPECT_EQ(DMForm::DisabledReason(button), reason);

    // Qt disables a child along with its parent, so the third step shows the reason although the
    // button's own flag stays true.
    const struct {
        const char *what;
        bool self, ofParent;
        bool reasonShown;
    } steps[] = {{"disabled", false, true, true},
                 {"enabled again", true, true, false},
                 {"its window disabled", true, false, true},
                 {"both enabled", true, true, false}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        button->setEnabled(s.self);
        parent.setEnabled(s.ofParent);
        EXPECT_EQ(button->toolTip(), s.reasonShown ? reason : QStringLiteral("结转本期损益"));
        EXPECT_EQ(button->statusTip(), s.reasonShown ? reason : QString());
    }

    // Taking the reason away must restore the tip at once, without waiting for a change of state.
    button->setEnabled(false);
    DMForm::SetDisabledReason(button, QString());
    EXPECT_EQ(button->toolTip(), QStringLiteral("结转本期损益")) << "no reason: its own tip, disabled or not";
}

TEST(DisabledReason, AnActionsTipsFollowItsState)
{
    QAction action(QStringLiteral("结转[&J]"));
    DMForm::SetDisabledReason(&action, QStringLiteral("请先结束初始化"));
    // No tip was set on the action and Qt derives one from its text, so only the absence of the
    // reason is checked.
    EXPECT_NE(action.toolTip(), QStringLiteral("请先结束初始化"));
    action.setEnabled(false);
    EXPECT_EQ(action.toolTip(), QStringLiteral("请先结束初始化"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("请先结束初始化"));
    action.setEnabled(true);
    EXPECT_NE(action.toolTip(), QStringLiteral("请先结束初始化"));
    EXPECT_EQ(action.statusTip(), QString());
}
