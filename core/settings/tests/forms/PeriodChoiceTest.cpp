// The period drop-down and the two pickers it sets.
#include "TestEnv.h"

#include "forms/PeriodChoice.h"

#include <QComboBox>
#include <QDateEdit>

// The working date falls in January, so "上月" must step back over the year's end.
TEST(PeriodChoice, FillsAndAppliesAroundTheWorkingDate)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    env.dm().WorkDate = QDate(2024, 1, 10);

    QComboBox combo;
    // The box starts with an entry of its own, so filling is checked on a list that was not empty.
    combo.addItem("旧的");
    DMForm::FillPeriodNames(&combo);
    EXPECT_EQ(combo.count(), 15);
    EXPECT_EQ(combo.currentText(), "时段选择");
    EXPECT_EQ(combo.maxVisibleItems(), 20);

    QDateEdit from, to;
    from.setDate(QDate(2020, 2, 2));
    to.setDate(QDate(2020, 3, 3));
    // The heading entry names no period, so both pickers keep the dates just set.
    DMForm::ApplyPeriod("时段选择", &from, &to);
    EXPECT_EQ(from.date(), QDate(2020, 2, 2));
    EXPECT_EQ(to.date(), QDate(2020, 3, 3));

    DMForm::ApplyPeriod("上月", &from, &to);
    EXPECT_EQ(from.date(), QDate(2023, 12, 1));
    EXPECT_EQ(to.date(), QDate(2023, 12, 31));
    EXPECT_EQ(to.time(), QTime(0, 0));
}
