// The page bar and the filter drop-downs.
#include "TestEnv.h"

#include "forms/PagedListWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TEST(PagedListWidgets, PageBar)
{
    QPushButton first("首页"), prior("上页"), next("下页"), last("尾页");
    QLabel label;
    // The label text shows the last three arguments: page 1, 3 pages and 45 records, which fits 45
    // records at 20 a page.
    BLL_1::UpdatePageBar(&first, &prior, &next, &last, &label, 20, 1, 3, 45);
    EXPECT_FALSE(first.isEnabled());
    EXPECT_FALSE(prior.isEnabled());
    EXPECT_TRUE(next.isEnabled());
    EXPECT_TRUE(last.isEnabled());
    EXPECT_FALSE(label.isHidden());
    EXPECT_EQ(label.text(), "第1页 共3页 记录总数：45");

    // With 0 in place of 20 the label is hidden and "next" goes off, although page 1 of 3 would
    // otherwise allow it.
    BLL_1::UpdatePageBar(&first, &prior, &next, &last, &label, 0, 1, 3, 45);
    EXPECT_TRUE(label.isHidden());
    EXPECT_FALSE(next.isEnabled());
}

TEST(PagedListWidgets, FilterCombos)
{
    QComboBox combo;
    BLL_1::FillPartnerFilterCombo(&combo, 2);
    EXPECT_EQ(combo.count(), 9);
    EXPECT_EQ(combo.itemText(8), "生日");
    EXPECT_EQ(combo.currentIndex(), 0);
    // The combo is not cleared here, so the count of 11 includes anything the second fill leaves
    // of the nine partner items.
    BLL_1::FillDrugFilterCombo(&combo);
    EXPECT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.currentText(), "全部");
}
