// The drop-downs of distinct values and the drug picture viewer.
#include "TestEnv.h"

#include "RowSetModel.h"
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

// The employee box of a bill header (入库人, 业务员) names a stored employee outside its list by
// name: the bill's own, else the employee's, the administrator's "0000" as "管理员"; only a code
// without any name shows as the code.
TEST_P(CodeLookupWidgetsTest, TheEmployeeBoxShowsANameWhereOneExists)
{
    env->db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values('0101',?,'01',?,'T'),('0102',?,'02',?,'T')",
                   {QString("张销售"), QString("销售岗"), QString("李库管"), QString("库管岗")});
    env->dm().GlobalSettings.Limit_YG = true; // the box lists the department's employees only
    const struct {
        const char *code, *storedName, *shown;
    } cases[] = {
        {"0101", "", "张销售"},     // one of the list
        {"0000", "", "管理员"},     // the administrator, who has no employee row
        {"0102", "", "李库管"},     // an employee of another department
        {"0102", "李四", "李四"},   // the bill's own name comes first
        {"9999", "", "9999"},       // nothing names it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        QComboBox box;
        RowSetModel employees;
        DMForm::ShowEmployees(&box, employees, "01", "销售岗", c.code, QString::fromUtf8(c.storedName), true);
        EXPECT_EQ(box.currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(box.currentData().toString(), c.code);
    }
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
