// The drop-downs of distinct values and the drug picture viewer.
#include "TestEnv.h"

#include "forms/CodeLookupWidgets.h"

#include <QComboBox>

using vmtest::DbTest;

class CodeLookupWidgetsTest : public DbTest {};

TEST_P(CodeLookupWidgetsTest, DistinctValuesWithAndWithoutTheAllItem)
{
    env->db().exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('0101','一店','门店','T'),('0102','二店','','T'),"
                   "('0103','三店','加盟','T')");
    QComboBox combo;
    combo.addItem("旧");
    DMForm::FillDistinctCombo("LX from BM_BM where BM like '010%' order by LX", &combo, "ALL");
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items.first(), "全部");
    EXPECT_EQ(items.size(), 3) << "the empty type is left out";
    EXPECT_TRUE(items.contains("门店") && items.contains("加盟"));
    DMForm::FillDistinctCombo("LX from BM_BM where BM like '010%'", &combo);
    EXPECT_EQ(combo.count(), 2);

    QComboBox bound;
    bound.setEditable(true);
    bound.setEditText("直营");
    DMForm::FillDistinctDbCombo("LX from BM_BM where BM like '010%'", &bound);
    EXPECT_EQ(bound.count(), 2);
    EXPECT_EQ(bound.currentText(), "直营") << "the field's value stays in the box";
}

TEST_P(CodeLookupWidgetsTest, TheDrugPictureViewerGetsTheDrugAndTheDepartment)
{
    QStringList calls;
    DMForm::SetDrugPictureViewer([&](QWidget *, const QString &drug, const QString &dept) { calls << drug + "/" + dept; });
    DMForm::ShowDrugPicture("", "0101");
    DMForm::ShowDrugPicture("YP001", "0101");
    DMForm::ShowDrugPicture("YP002", "");
    EXPECT_EQ(calls, (QStringList{"YP001/0101", "YP002/"}));
    DMForm::SetDrugPictureViewer(nullptr);
    DMForm::ShowDrugPicture("YP001", "0101");
    EXPECT_EQ(calls.size(), 2);
}

VM_INSTANTIATE_DB_TEST(CodeLookupWidgetsTest);
