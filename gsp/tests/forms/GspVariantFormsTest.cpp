// The variants' windows on a notice table of the test's own: the number box of a numbered
// record, the editors locked while a row is approved, the date kept for operators with the
// right to change it, the dialog's own print, the period starting at the month's first day, and
// a read-only register without 新增, 编辑 and 删除.
#include "../GspTestBase.h"

#include "BillNumbers.h"
#include "PrintFormats.h"
#include "forms/GSP_AddForm.h"
#include "forms/GSP_ListForm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Exercises the shared add dialog and list on a record the test builds itself, so that each
// variant is switched on by setting its members. SetUp extends the notice record with numbering,
// approval, a date bound to a right, and a print key. A test adjusts that record further before it
// constructs TFormGSP_Add or TFormGSP_List from it directly, without a menu item. Results are read
// from the widgets, the prompter and the GSP_TESTTZ tables.
class GspVariantFormsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so this one
        // has to check env for itself.
        if (!env)
            return;
        record = noticeRecord();
        record.periodStart = Gsp::PeriodStart::MonthStart;
        record.numberKind = "TSTZD";
        record.approval = true;
        record.billRights = "TSTZD";
        record.dialogPrintKey = "TESTTZ";
        // Only RQ names a right; YPBM stays open to an operator who has none.
        record.fields = {{.name = "RQ", .label = "日期：", .kind = Gsp::FieldKind::Date, .right = "ChangeBillRQ"},
                         {.name = "YPBM", .label = "药品编码："}};
        record.grid = {{"ID", "单号"}, {"YPBM", "药品编码"}};
    }
    Gsp::Record record;
};

TEST_P(GspVariantFormsTest, ANumberedRecordIsLockedWhileApprovedAndPrintsItselfAfterSaving)
{
    // With no row set passed, the dialog starts a new record instead of stepping over a list's
    // rows.
    TFormGSP_Add dialog(record, nullptr, nullptr);
    ASSERT_NE(dialog.Edit_ID, nullptr);
    const QString number = dialog.Edit_ID->text();
    // Asked for after the dialog already shows its number, the next number is still the same:
    // showing one does not use it up.
    EXPECT_EQ(number, DMForm::NextBillNumber("TSTZD"));
    auto *code = qobject_cast<QLineEdit *>(dialog.control("YPBM"));
    code->setText("Y001");
    // No save comes first; a new row can be approved straight from what was entered.
    dialog.btOK->click();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_FALSE(dialog.btOK->isEnabled());
    EXPECT_FALSE(dialog.btSave->isEnabled());
    EXPECT_TRUE(dialog.btNotOK->isEnabled());
    EXPECT_FALSE(code->isEnabled());
    EXPECT_FALSE(dialog.control("RQ")->isEnabled());
    // An approved row asks nothing on closing.
    dialog.show();
    // The approval message is still in the prompter and would spoil the check for silence.
    prompter().clear();
    dialog.btExit->click();
    EXPECT_TRUE(prompter().empty());

    // Un-approved, the editors open again; admin holds the right to change the date.
    dialog.btNotOK->click();
    EXPECT_EQ(prompter().last(), "取消审核成功！");
    EXPECT_TRUE(code->isEnabled());
    EXPECT_TRUE(dialog.control("RQ")->isEnabled());

    // Without a template the dialog's print says so, after the save.
    code->setText("Y002");
    dialog.btPrint->click();
    EXPECT_EQ(prompter().last(), "打印格式文件不存在！");
    // btSave was not clicked after typing Y002: printing stores the change first, and the missing
    // template does not undo it.
    EXPECT_EQ(db().scalar("select YPBM from GSP_TESTTZ where ID=?", {number}).toString(), "Y002");

    // Typing another number and leaving the box loads that one: a number not stored starts it.
    dialog.Edit_ID->setText(number.left(15) + "X"); // a number holds 16 characters
    // setText clears the modified flag that real typing would set, so it is set again before the
    // exit handler is called.
    dialog.Edit_ID->setModified(true);
    dialog.Edit_IDExit();
    EXPECT_TRUE(dialog.editor().isNew());
    EXPECT_TRUE(code->text().isEmpty());
    dialog.Edit_ID->setText(number);
    dialog.Edit_ID->setModified(true);
    dialog.Edit_IDExit();
    // The same widget is read throughout, so loading another number must refill the editors and
    // not rebuild them.
    EXPECT_EQ(code->text(), "Y002");
}

TEST_P(GspVariantFormsTest, TheDateNeedsItsRightThePeriodStartsOnTheFirstAndARegisterOnlyReads)
{
    // The operator is switched before the windows are built, because the locks are checked right
    // after construction.
    env->dm().SessionOperator.LoginName = "zhang";
    env->dm().SessionOperator.QX_QT = "";
    TFormGSP_Add dialog(record, nullptr, nullptr);
    EXPECT_FALSE(dialog.control("RQ")->isEnabled());
    EXPECT_TRUE(dialog.control("YPBM")->isEnabled());

    TFormGSP_List list(record);
    // A work date of 17 May, for example, gives a period from 1 May to 17 May.
    EXPECT_EQ(list.DateTimePicker1->date(), QDate(env->dm().WorkDate.year(), env->dm().WorkDate.month(), 1));
    EXPECT_EQ(list.DateTimePicker2->date(), env->dm().WorkDate);
    // The counterpart of the null checks below: the same record has 新增 as long as it is not
    // read-only.
    ASSERT_NE(list.tbAdd, nullptr);

    Gsp::Record reg = record;
    reg.readOnly = true;
    reg.periodStart = Gsp::PeriodStart::YearStart;
    TFormGSP_List registerList(reg);
    EXPECT_EQ(registerList.tbAdd, nullptr);
    EXPECT_EQ(registerList.tbEdit, nullptr);
    EXPECT_EQ(registerList.tbDelete, nullptr);
    EXPECT_EQ(registerList.DateTimePicker1->date(), QDate(env->dm().WorkDate.year(), 1, 1));
}

TEST_P(GspVariantFormsTest, TheLineGridLooksUpTheDrugTypedIntoALineAndRefusesAnUnknownOne)
{
    db().exec("create table GSP_TESTTZ_MX (ID varchar(30), XH int, YPBM varchar(20), YPMC varchar(100))");
    db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('Y001','阿莫西林胶囊','AMXLJN','01','T')");
    record.lines.table = "GSP_TESTTZ_MX";
    record.lines.columns = {{"YPBM", "药品编码"}, {"YPMC", "药品名称", false, {}, true}};
    // Each pair is a line column and the BM_YP column that fills it, so one drug found sets both
    // YPBM and YPMC.
    record.lines.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"}};
    TFormGSP_Add dialog(record, nullptr, nullptr);
    ASSERT_NE(dialog.DBGridEh_MX, nullptr);
    dialog.btAddLine->click();
    RowSetModel &lines = dialog.editor().lines();
    ASSERT_EQ(lines.rowCount(), 1);
    // The typed text is the drug's JP in lower case; the look-up ignores case and puts the code
    // Y001 in its place.
    EXPECT_TRUE(lines.setText(0, "YPBM", "amxljn"));
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    EXPECT_EQ(lines.value(0, "YPMC").toString(), "阿莫西林胶囊");
    // A refused text returns false and leaves the cell with its earlier value.
    EXPECT_FALSE(lines.setText(0, "YPBM", "nothing"));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    // This YPBM is the record's own field, not the line column of the same name.
    qobject_cast<QLineEdit *>(dialog.control("YPBM"))->setText("Y001");
    dialog.btSave->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(db().scalar("select YPMC from GSP_TESTTZ_MX where XH=1").toString(), "阿莫西林胶囊");
    dialog.btDeleteLine->click();
    EXPECT_EQ(lines.rowCount(), 0);
}

TEST_P(GspVariantFormsTest, APersonFileIsChosenByANameOfferedFromTheStoredRows)
{
    // YPBM serves as the person's name here. 王五 appears in departments 01 and 02, which tests both
    // the single offer and the search across departments.
    for (const char *values : {"('T1','01','王五','2024-03-05 00:00:00')", "('T2','02','李四','2024-03-05 00:00:00')",
                               "('T3','02','王五','2024-03-05 00:00:00')"})
        db().exec(QString("insert into GSP_TESTTZ(ID,BMBM,YPBM,RQ) values") + values);
    record.departments = false;
    record.filters = {{.name = "DBComboBox_XM", .label = "姓名：", .column = "YPBM", .match = Gsp::ListFilter::Match::Equals,
                       .remembered = true}};
    TFormGSP_List list(record);
    // The rows are dated 5 March 2024, so the period is set to cover them whatever the work date
    // is.
    list.DateTimePicker1->setDate(QDate(2024, 3, 1));
    list.DateTimePicker2->setDate(QDate(2024, 3, 31));
    auto *names = list.findChild<QComboBox *>("DBComboBox_XM");
    ASSERT_NE(names, nullptr);
    QStringList offered;
    for (int i = 0; i < names->count(); ++i)
        offered << names->itemText(i);
    // Sorting makes the check independent of the order in the box; by code point 李 comes before 王.
    offered.sort();
    EXPECT_EQ(offered, QStringList({"李四", "王五"}));
    EXPECT_TRUE(names->currentText().isEmpty());
    list.tbHZ->trigger();
    EXPECT_EQ(list.list().rows().rowCount(), 3); // no name: every person's rows
    names->setCurrentIndex(names->findText("王五"));
    list.tbHZ->trigger();
    ASSERT_EQ(list.list().rows().rowCount(), 2);
    EXPECT_EQ(list.list().rows().value(1, "ID").toString(), "T3"); // across departments
}

VM_INSTANTIATE_DB_TEST(GspVariantFormsTest);

} // namespace
