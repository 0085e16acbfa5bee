// The reminders window: counts on refresh, a details button opens its item, settings kept on close.
#include "TestEnv.h"

#include "DataModule.h"
#include "IniFile.h"
#include "forms/RemindForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

class TFormRemindTest : public vmtest::DbTest {};

TEST_P(TFormRemindTest, CountsOpensAndKeepsItsSettings)
{
    // The work date is the real current day, and the member's birthday is the same day, so the
    // default window of 0 days finds exactly one.
    env->dm().WorkDate = QDate::currentDate();
    env->db().exec("insert into BM_WLDW(BM,MC,DWLX,SR) values('M1','甲',3,?)",
                   {QDate::currentDate().toString("yyyy-MM-dd")});
    QStringList opened;
    {
        // The callback records the requested item instead of opening a window, so the test can
        // compare the names.
        TFormRemind w(nullptr, [&](const QString &item) { opened << item; });
        EXPECT_EQ(w.Edit_Days[0]->text(), "30");
        EXPECT_TRUE(w.Edit_Days[5]->isReadOnly());
        w.btRefreshClick();
        EXPECT_EQ(w.StatusBar1->currentMessage(), "检索完成！");
        EXPECT_EQ(w.Edit_Count[3]->text(), "1");
        EXPECT_TRUE(w.Edit_Total->text().isEmpty()); // no unsettled bill: the boxes stay empty
        w.btDetails[3]->click();
        EXPECT_EQ(opened, QStringList{"FZ_HY"});
        // Text that is not a number is stored as 0. The settings are checked after the block, once
        // the window is destroyed; ticking the "no show" box stores Show as false.
        w.Edit_Days[0]->setText("x");
        w.CheckBox_NoShow->setChecked(true);
    }
    EXPECT_FALSE(env->dm().DefaultIni->ReadBool("Remind", "Show", true));
    EXPECT_EQ(env->dm().DefaultIni->ReadString("Public", "Stock_Alert_Days"), "0");
}

VM_INSTANTIATE_DB_TEST(TFormRemindTest);
