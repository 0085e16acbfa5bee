// The stop-sale notices', the key maintenance list's and the reminder settings' windows: opened
// from their menu items through the program's registration with their own tool bars, the
// notice's batch box filled with the drug's batches and closed for a drug not kept by batch,
// and the reminder settings refusing a day that is no whole number and writing all ten keys;
// the plans' and records' line grids ignoring Insert and Ctrl+Delete; the records' findings
// offered as pick lists.
#include "GspFormsTestBase.h"

#include "GridLayout.h"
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
#include <QLabel>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QFontMetrics>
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

// An approved plan keeps its lines whatever keys are pressed in its grid (Down and Enter on the
// last line, Insert) or whichever line button; un-approved, the same Down adds one again, and a
// line left without a drug is neither stored nor kept.
TEST_P(MaintenanceFormsTest, AnApprovedPlanKeepsItsLineCountWhateverKeysArePressed)
{
    auto list = open("GSP_YHJH");
    ASSERT_TRUE(list);
    ASSERT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
        d.findChild<QPushButton *>("btGetData")->click();
        const int lines = d.editor().lines().rowCount();
        ASSERT_EQ(lines, 3);
        d.btOK->click();
        ASSERT_EQ(prompter().last(), "审核通过成功！");
        EXPECT_FALSE(d.btAddLine->isEnabled());
        QTableView *grid = d.DBGridEh_MX->view();
        const int lastColumn = grid->model()->columnCount() - 1;
        const struct {
            Qt::Key key;
            int column;
        } presses[] = {{Qt::Key_Down, 0}, {Qt::Key_Return, lastColumn}, {Qt::Key_Insert, 0}, {Qt::Key_Down, lastColumn}};
        for (const auto &p : presses) {
            grid->setCurrentIndex(grid->model()->index(lines - 1, p.column));
            QTest::keyClick(grid, p.key);
            QCoreApplication::processEvents();
            EXPECT_EQ(d.editor().lines().rowCount(), lines) << "key " << p.key;
        }
        d.btAddLineClick();
        d.btDeleteLineClick();
        EXPECT_EQ(d.editor().lines().rowCount(), lines);
        const QString id = d.editor().text("ID");
        EXPECT_EQ(db().scalar("select count(*) from GSP_YHJH_MX where ID=?", {id}).toInt(), lines);

        d.btNotOK->click();
        ASSERT_EQ(prompter().last(), "取消审核成功！");
        grid->setCurrentIndex(grid->model()->index(lines - 1, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(d.editor().lines().rowCount(), lines + 1) << "un-approved, Down adds a line again";
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
        EXPECT_EQ(d.editor().lines().rowCount(), lines) << "the line without a drug is no line of the plan";
        EXPECT_EQ(db().scalar("select count(*) from GSP_YHJH_MX where ID=?", {id}).toInt(), lines);
        EXPECT_EQ(db().scalar("select max(XH) from GSP_YHJH_MX where ID=?", {id}).toInt(), lines);
    }));
}

// Two users on one notice: one approves it while the other's dialog still shows it unapproved;
// the other's 保存 and 审核通过 then change nothing, so the batch stopped stays the notice's.
// The other way round, a 取消审核 in a dialog that still shows it approved changes nothing either.
TEST_P(MaintenanceFormsTest, ANoticeApprovedOrUnapprovedMeanwhileIsNotSavedOrDecidedAgain)
{
    auto list = open("GSP_TSTZ");
    ASSERT_TRUE(list);
    QString id;
    ASSERT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
        auto *code = qobject_cast<QLineEdit *>(d.control("YPBM"));
        code->setText("Y1");
        code->setModified(true);
        emit code->editingFinished();
        qobject_cast<QComboBox *>(d.control("TSYY"))->setEditText("包装破损");
        d.btSave->click();
        ASSERT_EQ(prompter().last(), "保存成功！");
        id = d.editor().text("ID");
    }));
    summariseToToday(*list);
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    const auto approvedElsewhere = [&](bool on) {
        db().exec("update GSP_TSTZD set SH=?,SHR='李四' where ID=?", {on ? "T" : "F", id});
        db().exec("update KC_KCDTB set ZT=? where YPBM='Y1' and SCPH='B1'", {on ? 1 : 0});
    };
    ASSERT_TRUE(inDialog([&] { list->tbEdit->trigger(); }, [&](TFormGSP_Add &d) {
        ASSERT_FALSE(d.editor().isApproved());
        approvedElsewhere(true);
        auto *batch = qobject_cast<QComboBox *>(d.control("SCPH"));
        batch->setEditText("B2");
        emit batch->lineEdit()->editingFinished();
        EXPECT_EQ(d.editor().text("SCPH"), "B2");
        prompter().clear();
        d.btSave->click();
        EXPECT_TRUE(prompter().last().startsWith("保存失败！")) << prompter().last().toStdString();
        prompter().clear();
        d.btOK->click();
        EXPECT_FALSE(prompter().last().endsWith("成功！")) << prompter().last().toStdString();
        prompter().answer(PromptButton::Yes); // leave without saving
    }));
    Db::Rows stored = db().select("select SCPH,SH,SHR from GSP_TSTZD where ID=?", {id});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().text("SCPH"), "B1");
    EXPECT_EQ(stored.front().text("SHR"), "李四");
    EXPECT_EQ(db().scalar("select ZT from KC_KCDTB where YPBM='Y1' and SCPH='B2'").toInt(), 0);

    ASSERT_TRUE(inDialog([&] { list->tbEdit->trigger(); }, [&](TFormGSP_Add &d) {
        ASSERT_TRUE(d.editor().isApproved());
        approvedElsewhere(false);
        db().exec("update KC_KCDTB set ZT=1 where YPBM='Y1' and SCPH='B1'"); // stopped again by another notice
        prompter().clear();
        d.btNotOK->click();
        EXPECT_FALSE(prompter().last().endsWith("成功！")) << prompter().last().toStdString();
    }));
    EXPECT_EQ(db().scalar("select ZT from KC_KCDTB where YPBM='Y1' and SCPH='B1'").toInt(), 1);
    EXPECT_EQ(db().scalar("select SH from GSP_TSTZD where ID=?", {id}).toString(), "F");
}

// A plan approved earlier and opened again by 编辑 keeps its lines too: Down on its last line,
// Enter on its last cell, the line buttons, the drug pick button and the generation add nothing.
TEST_P(MaintenanceFormsTest, AnApprovedPlanOpenedAgainTakesNoLine)
{
    for (const auto &[item, table] : {std::pair{"GSP_YHJH", "GSP_YHJH_MX"}, {"GSP_JCJH", "GSP_JCJH_MX"}}) {
        SCOPED_TRACE(item);
        auto list = open(item);
        ASSERT_TRUE(list);
        QString id;
        ASSERT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
            ASSERT_TRUE(d.editor().enterLineDrug(0, "Y2", true));
            d.btOK->click();
            ASSERT_EQ(prompter().last(), "审核通过成功！");
            id = d.editor().text("ID");
        }));
        summariseToToday(*list);
        ASSERT_EQ(list->list().rows().rowCount(), 1);
        ASSERT_TRUE(inDialog([&] { list->tbEdit->trigger(); }, [&](TFormGSP_Add &d) {
            ASSERT_TRUE(d.editor().isApproved());
            ASSERT_EQ(d.editor().lines().rowCount(), 1);
            QTableView *grid = d.DBGridEh_MX->view();
            const int lastColumn = grid->model()->columnCount() - 1;
            for (const auto &[key, column] : {std::pair{Qt::Key_Down, 0}, {Qt::Key_Return, lastColumn}, {Qt::Key_Insert, 0}}) {
                grid->setCurrentIndex(grid->model()->index(0, column));
                QTest::keyClick(grid, key);
                QCoreApplication::processEvents();
                EXPECT_EQ(d.editor().lines().rowCount(), 1) << "key " << key;
            }
            d.btAddLine->click();
            emit d.DBGridEh_MX->editButtonClicked(0, 0);
            if (auto *generate = d.findChild<QPushButton *>("btGetData"))
                generate->click();
            EXPECT_EQ(d.editor().lines().rowCount(), 1);
            EXPECT_FALSE(d.btSave->isEnabled());
        }));
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + table + " where ID=?", {id}).toInt(), 1);
    }
}

// 保存 on a new plan, and a new display-check plan, with no drug on its line: the plan is not
// saved; a drug typed into the line then lets it be saved.
TEST_P(MaintenanceFormsTest, ANewPlanWithoutADrugIsRefused)
{
    for (const auto &[item, table] : {std::pair{"GSP_YHJH", "GSP_YHJH_ZB"}, {"GSP_JCJH", "GSP_JCJH_ZB"}}) {
        SCOPED_TRACE(item);
        auto list = open(item);
        ASSERT_TRUE(list);
        ASSERT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
            ASSERT_EQ(d.editor().lines().rowCount(), 1) << "a new plan starts with one empty line";
            d.btSave->click();
            EXPECT_EQ(prompter().last(), "还没有填写药品明细呢！");
            EXPECT_EQ(db().scalar(QString("select count(*) from ") + table).toInt(), 0);
            // Down adds a second empty line: still no drug.
            QTableView *grid = d.DBGridEh_MX->view();
            grid->setCurrentIndex(grid->model()->index(0, 0));
            QTest::keyClick(grid, Qt::Key_Down);
            d.btSave->click();
            EXPECT_EQ(prompter().last(), "还没有填写药品明细呢！");
            ASSERT_TRUE(d.editor().enterLineDrug(0, "Y2", true));
            d.btSave->click();
            EXPECT_EQ(prompter().last(), "保存成功！");
            EXPECT_EQ(db().scalar(QString("select count(*) from ") + table).toInt(), 1);
        }));
    }
}

// The line grids show each of their columns once, each as wide as a drug code, a day or its title
// needs; a generated line's texts widen their columns.
TEST_P(MaintenanceFormsTest, TheLineGridsShowEachColumnOnceAndWideEnoughForItsText)
{
    db().exec("update KC_KCDTB set YXQZ=? where SCPH='B1'", {QDateTime(QDate(2029, 12, 31), QTime(0, 0))});
    db().exec("update BM_YP set SCCJ='华北制药集团有限责任公司石家庄分公司' where BM='Y1'");
    for (const char *item : {"GSP_YHJH", "GSP_JCJH", "GSP_YHJL", "GSP_JXQYPGZJL"}) {
        SCOPED_TRACE(item);
        auto list = open(item);
        ASSERT_TRUE(list);
        ASSERT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
            const GridLayout &layout = d.DBGridEh_MX->gridLayout();
            QStringList titles;
            for (int c = 0; c < layout.columnCount(); ++c)
                if (layout.column(c).visible) {
                    EXPECT_FALSE(titles.contains(layout.column(c).title)) << layout.column(c).title.toStdString();
                    titles << layout.column(c).title;
                }
            EXPECT_EQ(titles.count("药品编码"), 1);
            const QFontMetrics cells(d.DBGridEh_MX->view()->font());
            const auto width = [&](const char *field) { return layout.column(layout.indexOfField(field)).width; };
            EXPECT_GT(width("YPBM"), cells.horizontalAdvance("0101001234"));
            EXPECT_GT(width("YXQZ"), cells.horizontalAdvance("2029-12-31"));
            const std::string kind(item);
            if (kind == "GSP_YHJH" || kind == "GSP_JCJH") { // the records generate from an approved plan
                d.findChild<QPushButton *>("btGetData")->click();
                // The widening waits for the lines to settle: the records' generation posts more.
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                EXPECT_GT(width("SCCJ"), cells.horizontalAdvance("华北制药集团有限责任公司"));
            }
            prompter().answer(PromptButton::Yes); // leave without saving
        }));
    }
}

// A stop-sale notice without a department: its pick button asks for the department first and
// opens no pick-list; 保存 asks for it in the notice's words. Its buttons and number box are
// captioned as the notices' are.
TEST_P(MaintenanceFormsTest, ANoticeAsksForTheDepartmentBeforeItsPickListOpens)
{
    // An operator of no department: his notices start without one and none can be chosen.
    env->dm().SessionOperator.LoginName = "zhang";
    env->dm().SessionOperator.QX_BM = "";
    env->dm().SessionOperator.Department = "";
    auto list = open("GSP_TSTZ");
    ASSERT_TRUE(list);
    ASSERT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
        EXPECT_EQ(d.btSave->text(), "保    存(&S)");
        EXPECT_EQ(d.btExit->text(), "退    出(&E)");
        EXPECT_EQ(d.btOK->text(), "审核通过(&T)");
        ASSERT_NE(d.Edit_ID, nullptr);
        EXPECT_EQ(d.Edit_ID->maxLength(), 16);
        bool numberLabelled = false;
        for (const QLabel *l : d.findChildren<QLabel *>())
            numberLabelled = numberLabelled || (l->text() == "通知单号：" && l->buddy() == d.Edit_ID);
        EXPECT_TRUE(numberLabelled);
        QString opened;
        QTimer::singleShot(0, [&opened] { // a pick-list opened by mistake is closed again
            if (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget()); w && w->objectName() != "FormGSP_TSTZ_Add") {
                opened = w->objectName();
                w->reject();
            }
        });
        prompter().clear();
        d.findChild<QPushButton *>("btChoice")->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter().last(), "请先填写[部门]！");
        EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "请先填写[部门]！");
        // A drug typed without a department: the same words, and no drug is taken.
        prompter().clear();
        auto *code = qobject_cast<QLineEdit *>(d.control("YPBM"));
        ASSERT_NE(code, nullptr);
        code->setText("Y1");
        code->setModified(true);
        emit code->editingFinished();
        EXPECT_EQ(prompter().last(), "请先填写[部门]！");
        EXPECT_TRUE(d.editor().text("YPMC").isEmpty());
        prompter().answer(PromptButton::Yes); // leave the new notice unsaved
    }));
}

// Near-expiry tracking: a generation that finds no batch says so; Esc does not close its dialog;
// a typed drug is found by code, barcode or pinyin but not by its approval number; editing a
// saved line offers no 上移/下移.
TEST_P(MaintenanceFormsTest, NearExpiryTrackingSaysWhenNothingIsFoundAndKeepsItsLines)
{
    db().exec("update BM_YP set PZWH='国药准字H1' where BM='Y1'");
    auto list = open("GSP_JXQYPGZJL");
    ASSERT_TRUE(list);
    ASSERT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
        d.findChild<QPushButton *>("btGetData")->click();
        EXPECT_EQ(prompter().last(), "没有找到近效期的药品！");
        EXPECT_EQ(d.editor().lines().rowCount(), 1);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible()) << "Esc does not close the lines";
        EXPECT_FALSE(d.editor().enterLineDrug(0, "H1", false));
        EXPECT_EQ(prompter().last(), "无符合条件的药品！");
        ASSERT_TRUE(d.editor().enterLineDrug(0, "AMXL", false));
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
    }));
    summariseToToday(*list);
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    ASSERT_TRUE(inDialog([&] { list->tbEdit->trigger(); }, [&](TFormGSP_Add &d) {
        EXPECT_FALSE(d.btPrior->isVisibleTo(&d));
        EXPECT_FALSE(d.btNext->isVisibleTo(&d));
    }));
}

} // namespace

VM_INSTANTIATE_DB_TEST(MaintenanceFormsTest);
