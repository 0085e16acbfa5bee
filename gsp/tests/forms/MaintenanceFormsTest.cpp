// The stop-sale notices', the key maintenance list's and the reminder settings' windows: opened
// from their menu items through the program's registration with their own tool bars, the
// notice's batch box filled with the drug's batches and closed for a drug not kept by batch,
// and the reminder settings refusing a day that is no whole number and writing all ten keys;
// the plans' and records' line grids ignoring Insert and Ctrl+Delete; the records' findings
// offered as pick lists.
#include "GspFormsTestBase.h"

#include "IniFile.h"
#include "WindowRegistry.h"
#include "forms/GSP_AddForm.h"
#include "forms/DataGrid.h"
#include "forms/GSP_ConifgForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/GspWindows.h"
#include "forms/PickListDelegate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

class MaintenanceFormsTest : public GspFormsTest {
protected:
    void SetUp() override
    {
        GspFormsTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YP(BM,MC,JP,CB_FLAG,QY_FLAG,LB) values('Y1','阿莫西林','AMXL','A','T','01'),"
                  "('Y2','棉签','MQ','N','T','01')");
        for (const auto &[drug, batch] : {std::pair{"Y1", "B1"}, {"Y1", "B2"}, {"Y2", "M1"}})
            db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,ZT) values('01','0101','仓库',?,?,5,5,0)",
                      {drug, batch});
    }
};

TEST_P(MaintenanceFormsTest, TheNoticesAndTheKeyListOpenFromTheirMenuItems)
{
    const struct {
        const char *item, *caption;
        bool print, conditions;
        const char *extra; // a control of the record's own, or null
    } cases[] = {
        {"GSP_TSTZ", "药品停售通知", false, true, nullptr},
        {"GSP_JTTZ", "药品解除停售通知", false, true, nullptr},
        {"GSP_ZDYHPZ", "重点养护品种", true, true, "tbGenerate"},
        {"GSP_YHJH", "药品养护计划", false, false, nullptr},
        {"GSP_JCJH", "陈列药品检查计划", false, false, nullptr},
        {"GSP_YHJL", "药品养护记录", true, true, "ComboBox_YHLX"},
        {"GSP_JCJL", "陈列药品检查记录", true, true, nullptr},
        {"GSP_JXQYPGZJL", "近效期药品跟踪记录", true, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        auto list = open(c.item);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(list->tbTJ != nullptr, c.conditions);
        EXPECT_EQ(list->tbPrint != nullptr, c.print);
        if (c.extra) {
            EXPECT_NE(list->findChild<QObject *>(c.extra), nullptr);
        }
        list->tbHZClick();
        EXPECT_TRUE(list->list().isOpen());
    }
    // 全部 is no department to generate for.
    auto keys = open("GSP_ZDYHPZ");
    keys->DBLookupComboboxEh_BM->setCurrentIndex(keys->DBLookupComboboxEh_BM->findData("%"));
    keys->findChild<QAction *>("tbGenerate")->trigger();
    EXPECT_EQ(prompter().last(), "请先选择具体的[部门]！");
}

TEST_P(MaintenanceFormsTest, TheNoticesBatchBoxOffersTheDrugsBatchesAndClosesForADrugNotKeptByBatch)
{
    const Gsp::Record *record = Gsp::RecordOfMember("TSTZ");
    ASSERT_NE(record, nullptr);
    TFormGSP_Add dialog(*record, nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "药品停售通知单－新增");
    auto *code = qobject_cast<QLineEdit *>(dialog.control("YPBM"));
    auto *batch = qobject_cast<QComboBox *>(dialog.control("SCPH"));
    ASSERT_TRUE(code && batch);
    code->setText("AMXL");
    code->setModified(true);
    emit code->editingFinished();
    EXPECT_EQ(code->text(), "Y1");
    EXPECT_EQ(batch->count(), 2);
    EXPECT_EQ(batch->currentText(), "B1");
    EXPECT_TRUE(batch->isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit *>(dialog.control("SL"))->text(), "5.00");

    code->setText("Y2");
    code->setModified(true);
    emit code->editingFinished();
    EXPECT_EQ(batch->currentText(), "M1");
    EXPECT_FALSE(batch->isEnabled());
    // The stop reason is asked for last.
    dialog.btSaveClick();
    EXPECT_EQ(prompter().last(), "请先填写[停售原因]！");
}

TEST_P(MaintenanceFormsTest, APlanOffersItsStockPanelOnlyWhileNewAndKeepsItsDayCounts)
{
    const Gsp::Record *record = Gsp::RecordOfMember("YHJH");
    ASSERT_NE(record, nullptr);
    QString number;
    {
        TFormGSP_Add dialog(*record, nullptr, nullptr);
        ASSERT_NE(dialog.Panel_Limit, nullptr);
        EXPECT_TRUE(dialog.Panel_Limit->isVisibleTo(&dialog));
        ASSERT_NE(dialog.btRemind, nullptr);
        auto *days = dialog.findChild<QLineEdit *>("Edit_GQTS");
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->text(), "30");
        days->setText("45");
        // Generated lines, saved: the plan is stored and its panel stays for this dialog.
        dialog.findChild<QPushButton *>("btGetData")->click();
        EXPECT_EQ(dialog.editor().lines().rowCount(), 3);
        dialog.btSaveClick();
        EXPECT_EQ(prompter().last(), "保存成功！");
        number = dialog.editor().text("ID");
        dialog.btExitClick();
    }
    TFormGSP_Add again(*record, nullptr, nullptr);
    EXPECT_EQ(again.findChild<QLineEdit *>("Edit_GQTS")->text(), "45");
    again.Edit_ID->setText(number);
    again.Edit_ID->setModified(true);
    again.Edit_IDExit();
    EXPECT_EQ(again.editor().lines().rowCount(), 3);
    EXPECT_FALSE(again.Panel_Limit->isVisibleTo(&again));
}

TEST_P(MaintenanceFormsTest, TheReminderSettingsRefuseADayThatIsNoWholeNumberAndWriteAllTenKeys)
{
    IniFile &ini = *env->dm().DefaultIni;
    {
        TFormGSP_Conifg dialog;
        EXPECT_EQ(dialog.Edit_Repair_Day->text(), "15");
        EXPECT_EQ(dialog.Edit_CheckPlan_Day->text(), "1");
        dialog.show();
        dialog.Edit_CheckPlan_Day->setText("3号");
        dialog.btSureClick();
        EXPECT_EQ(prompter().last(), "[陈列药品检查计划制作日期]不是合法的整数！");
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit_CheckPlan_Day);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(ini.ReadSection("GSP").contains("CheckPlan_Alert_Days"));

        dialog.Edit_CheckPlan_Day->setText("31");
        dialog.CheckBox_RepairImportant->setChecked(true);
        dialog.btSureClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ini.ReadSection("GSP").size(), 10);
    EXPECT_EQ(ini.ReadString("GSP", "CheckPlan_Alert_Days"), "31");
    EXPECT_TRUE(ini.ReadBool("GSP", "RepairImportant", false));
    EXPECT_FALSE(ini.ReadBool("GSP", "RepairCommon", true));
    TFormGSP_Conifg again;
    EXPECT_TRUE(again.CheckBox_RepairImportant->isChecked());
    EXPECT_EQ(again.Edit_CheckPlan_Day->text(), "31");
}

// Lines are added and removed with the buttons only: Insert and Ctrl+Delete in the grid leave
// them as they are. A plan offers its reminder settings always, a record only with the panel of
// a new record.
TEST_P(MaintenanceFormsTest, TheLineGridsIgnoreInsertAndCtrlDeleteAndTheRemindButtonSitsWhereItBelongs)
{
    const struct {
        const char *member;
        bool remindOnPanel;
    } cases[] = {{"YHJH", false}, {"JCJH", false}, {"YHJL", true}, {"JCJL", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const Gsp::Record *record = Gsp::RecordOfMember(c.member);
        ASSERT_NE(record, nullptr);
        TFormGSP_Add dialog(*record, nullptr, nullptr);
        ASSERT_NE(dialog.btRemind, nullptr);
        ASSERT_NE(dialog.Panel_Limit, nullptr);
        EXPECT_EQ(dialog.btRemind->parent() == dialog.Panel_Limit, c.remindOnPanel);
        dialog.findChild<QPushButton *>("btGetData")->click();
        const int lines = dialog.editor().lines().rowCount();
        ASSERT_GT(lines, 1);
        ASSERT_NE(dialog.DBGridEh_MX, nullptr);
        QTableView *grid = dialog.DBGridEh_MX->view();
        grid->setCurrentIndex(grid->model()->index(lines - 1, 1));
        QTest::keyClick(grid, Qt::Key_Insert);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(dialog.editor().lines().rowCount(), lines);
        // Down on the last line still adds one, so the keys reach the grid.
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(dialog.editor().lines().rowCount(), lines + 1);
        dialog.btExitClick();
    }
}

// The findings of the records are offered as pick lists that still take any typed text; the two
// records keep their own lists (only maintenance seals against damp, only the check's
// appearance may be left empty).
TEST_P(MaintenanceFormsTest, TheRecordsFindingsArePickListsOfTheirOwnThatTakeTypedText)
{
    const struct {
        const char *member, *field;
        QStringList items;
    } cases[] = {
        {"YHJL", "YH_WG", {"合格", "不合格"}},
        {"YHJL", "YH_ZL", {"异常", "无异常"}},
        {"YHJL", "YH_CS", {"无", "日晒", "烘干", "摊凉", "吸潮", "晾", "晒", "筛", "干", "捡", "倒垛", "密封防潮"}},
        {"YHJL", "YH_CL", {"继续销售", "撤柜"}},
        {"JCJL", "WGBZ", {"无异常", "有异常", ""}},
        {"JCJL", "HJWS", {"清洁", "不清洁"}},
        {"JCJL", "CLFF", {"无", "日晒", "烘干", "摊凉", "吸潮", "晾", "晒", "筛", "干", "捡", "倒垛"}},
        {"JCJL", "CLJG", {"合格", "不合格", "不确定"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.field);
        const Gsp::Record *record = Gsp::RecordOfMember(c.member);
        ASSERT_NE(record, nullptr);
        TFormGSP_Add dialog(*record, nullptr, nullptr);
        ASSERT_NE(dialog.DBGridEh_MX, nullptr);
        const PickListDelegate *list = DMForm::ColumnPickList(dialog.DBGridEh_MX, c.field);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->items(), c.items);
        EXPECT_TRUE(list->isEditable());
        EXPECT_EQ(DMForm::ColumnPickList(dialog.DBGridEh_MX, "YPMC"), nullptr);
    }
}

// Only near-expiry tracking offers a batch pick-list in its lines' batch cell.
TEST_P(MaintenanceFormsTest, OnlyNearExpiryTrackingHasABatchButtonOnItsLines)
{
    for (const auto &[member, button] : {std::pair{"JXQYPGZJL", true}, {"YHJL", false}, {"JCJL", false}}) {
        SCOPED_TRACE(member);
        const Gsp::Record *record = Gsp::RecordOfMember(member);
        ASSERT_NE(record, nullptr);
        TFormGSP_Add dialog(*record, nullptr, nullptr);
        ASSERT_NE(dialog.DBGridEh_MX, nullptr);
        const GridLayout &layout = dialog.DBGridEh_MX->gridLayout();
        int batch = -1;
        for (int c = 0; c < layout.columnCount(); ++c)
            if (layout.column(c).fieldName == "SCPH")
                batch = c;
        ASSERT_GE(batch, 0);
        EXPECT_EQ(layout.column(batch).editButton, button);
    }
}

} // namespace

VM_INSTANTIATE_DB_TEST(MaintenanceFormsTest);
