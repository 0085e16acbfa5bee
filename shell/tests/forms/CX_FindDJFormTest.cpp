// The bill finder window: the kind decides the filters and columns; a search fills the computed
// columns; a kept condition lasts until another kind is chosen; the batch asks first.
#include "TestEnv.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/CX_FindDJForm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

class TFormCX_FindDJTest : public vmtest::DbTest {
protected:
    int rowOf(TFormCX_FindDJ &w, const QString &table)
    {
        for (int i = 0; i < w.DBGridEh1->count(); ++i) {
            w.DBGridEh1->setCurrentRow(i);
            if (w.currentKind() == table)
                return i;
        }
        return -1;
    }
};

TEST_P(TFormCX_FindDJTest, KindsFiltersAndTheSearch)
{
    env->dm().WorkDate = QDate(2024, 6, 1);
    env->db().exec("insert into XSD_ZB(ID,RQ,BMBM,DWBM,SH,PJLX,ZJE) values('S1','2024-06-01 08:00:00','01','K1','T',1,10),"
                   "('S2','2024-06-01 09:00:00','01','K2','F',0,5)");
    TFormCX_FindDJ w;
    EXPECT_TRUE(w.btAuditALL->isEnabled()); // the test operator is "admin"

    ASSERT_GE(rowOf(w, "SKD_ZB"), 0);
    EXPECT_FALSE(w.Edit_YPBM->isEnabled());
    EXPECT_FALSE(w.ComboBox_LB->isEnabled());
    EXPECT_TRUE(w.Edit_WLDW->isEnabled());
    ASSERT_GE(rowOf(w, "TJD_ZB"), 0);
    EXPECT_FALSE(w.Edit_WLDW->isEnabled());
    ASSERT_GE(rowOf(w, "DBD_ZB"), 0);
    EXPECT_TRUE(w.ComboBox_BM2->isEnabled());

    ASSERT_GE(rowOf(w, "XSD_ZB"), 0);
    EXPECT_EQ(w.result().rowCount(), 0);
    ASSERT_NE(w.result().field("SHMC"), nullptr);
    EXPECT_EQ(w.result().field("DWMC")->label, "客户");
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 2);
    EXPECT_EQ(w.result().value(0, "SHMC").toString(), "已审核");
    EXPECT_EQ(w.result().value(1, "PJLXMC").toString(), "收据");

    // A typed partner code is a value; one that matches nothing warns and empties the box.
    w.Edit_WLDW->setText("K1' or 'a'='a");
    w.Edit_WLDWExit();
    EXPECT_TRUE(w.Edit_WLDW->text().isEmpty());
    EXPECT_EQ(env->prompter().last(), "无符合条件的往来单位！");

    // The batch asks first; No leaves everything as it was.
    w.btAuditALL->click();
    EXPECT_EQ(env->prompter().last(), "您确信要执行全部审核通过吗?");
    EXPECT_EQ(env->db().scalar("select SH from XSD_ZB where ID='S2'").toString(), "F");
}

VM_INSTANTIATE_DB_TEST(TFormCX_FindDJTest);
