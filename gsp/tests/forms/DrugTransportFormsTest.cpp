// The drug transport record's dialog from its menu item: no department to start with, the
// receiving partner typed or picked, the carrier's drivers offered in the driver box.
#include "GspFormsTestBase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QTimer>

namespace {

// The fixture adds nothing to its base. Both dialog tests run through inDialog: the trigger opens
// a modal dialog and blocks, the zero timer runs the lambda inside that dialog, and the database
// is read once the dialog is closed. Controls are reached by field name through control() or by
// object name, and signals that Qt sends only for a user's action are emitted by hand. The last
// test needs no dialog and looks only at the list's report variables.
class DrugTransportFormsTest : public GspFormsTest {};

TEST_P(DrugTransportFormsTest, APartnerIsTypedAndTheCarriersDriversAreOffered)
{
    // Set before the dialog opens, because its FHDZ box is expected to show this address from the
    // start.
    env->dm().GlobalSettings.DZ = "杭州市文一路1号";
    db().exec("insert into GSP_CYDW(DWMC) values('顺达物流')");
    // The database assigns the carrier's ID, so it is read back and used as DWID to tie the driver
    // and the vehicle to this carrier.
    const qlonglong carrier = db().scalar("select ID from GSP_CYDW").toLongLong();
    insert("GSP_SJXX", "DWID,XM", {carrier, "王师傅"});
    insert("GSP_CLXX", "DWID,CLMC,CPH", {carrier, "冷藏车", "浙A12345"});
    // The look-up below types "rhyf" in small letters while JP holds RHYF, so it must match
    // whatever the case, then replace the typed text with the code K1.
    insert("BM_WLDW", "BM,MC,JP,DZ,QY_FLAG", {"K1", "仁和药房", "RHYF", "滨江区1号", "T"});

    auto list = open("GSP_YSD_List");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "药品运输记录");
    EXPECT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
        EXPECT_EQ(d.windowTitle(), "药品运输单－新增");
        auto *department = d.findChild<QComboBox *>("DBLookupComboboxEh_BM");
        ASSERT_NE(department, nullptr);
        EXPECT_EQ(department->currentText(), "");
        EXPECT_EQ(qobject_cast<QLineEdit *>(d.control("FHDZ"))->text(), "杭州市文一路1号");
        EXPECT_NE(d.findChild<QPushButton *>("btChoiceWLDW"), nullptr);

        // A dispatch time set before the partner look-up stays.
        auto *dispatch = d.findChild<QTimeEdit *>("TimePicker_FHRQ");
        ASSERT_NE(dispatch, nullptr);
        dispatch->setTime(QTime(7, 30));
        type(d.control("DWBM"), "rhyf");
        // insert() changes the text without sending editingFinished, which Qt emits on Enter or on
        // loss of focus, so the test emits it to set off the look-up.
        qobject_cast<QLineEdit *>(d.control("DWBM"))->editingFinished();
        EXPECT_EQ(qobject_cast<QLineEdit *>(d.control("DWBM"))->text(), "K1");
        EXPECT_EQ(qobject_cast<QLineEdit *>(d.control("SHDW"))->text(), "仁和药房");
        EXPECT_EQ(qobject_cast<QLineEdit *>(d.control("SHDZ"))->text(), "滨江区1号");
        EXPECT_EQ(dispatch->time(), QTime(7, 30));

        auto *carriers = qobject_cast<QComboBox *>(d.control("DWID"));
        carriers->setCurrentIndex(carriers->findText("顺达物流"));
        // Qt sends activated only for a user's choice, and setCurrentIndex alone does not count as
        // one. The index is set first so that the signal carries the new row.
        carriers->activated(carriers->currentIndex());
        auto *drivers = qobject_cast<QComboBox *>(d.control("JSY"));
        ASSERT_EQ(drivers->count(), 1);
        EXPECT_EQ(drivers->itemText(0), "王师傅");
        // A name outside the offered list: the box must take free text, and JSY is checked for
        // this name after the save, not for 王师傅.
        drivers->setEditText("临时司机");
        drivers->lineEdit()->editingFinished();
        auto *plates = qobject_cast<QComboBox *>(d.control("CPH"));
        plates->setCurrentIndex(0);
        plates->activated(0);
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
    }));
    EXPECT_EQ(db().scalar("select JSY from GSP_YSD").toString(), "临时司机");
    // The box belongs to the field DWID, yet the carrier's name is stored too, in CYDW.
    EXPECT_EQ(db().scalar("select CYDW from GSP_YSD").toString(), "顺达物流");
    EXPECT_EQ(db().scalar("select CPH from GSP_YSD").toString(), "浙A12345");
    // Only the time of day is compared: the 7:30 set before the look-up must reach the stored
    // record as well as stay on screen.
    EXPECT_EQ(Db::toDateTime(db().scalar("select FHRQ from GSP_YSD")).time(), QTime(7, 30));
}

// An operator without the record's rights: 审核通过 saves the record first and only then refuses
// the approval; the list deletes without a right. The dialog offers a clinic as receiving
// department, the list does not; the number box holds 16 characters.
TEST_P(DrugTransportFormsTest, ApprovalSavesBeforeItAsksForTheRightAndTheListDeletesWithoutOne)
{
    db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('0102','内科','科室','01',1,'T')");
    db().exec("insert into GSP_CYDW(DWMC) values('顺达物流')");
    env->dm().GlobalSettings.DZ = "杭州市文一路1号";
    env->dm().GlobalSettings.BillDateLocked = false;
    env->dm().SessionOperator.LoginName = "zhang";
    env->dm().SessionOperator.Name = "张三";
    // The clinic 0102 is among the departments granted here, so its absence from the list's box
    // cannot come from a missing department right.
    env->dm().SessionOperator.QX_BM = "'01','0101','0102'";
    // With no record rights at all, the approval must be refused, while the save and the deletion
    // must still go through.
    env->dm().SessionOperator.QX_DJ = "";
    auto list = open("GSP_YSD_List");
    ASSERT_TRUE(list);
    ASSERT_NE(list->DBLookupComboboxEh_BM, nullptr);
    // findData gives -1 when no entry carries the code, so below 0 means not offered here, and 0
    // or more means offered in the dialog below.
    EXPECT_LT(list->DBLookupComboboxEh_BM->findData("0102"), 0) << "the list's box has no clinics";
    // Declared outside the lambda because the stored row is looked up by this number after the
    // dialog has closed.
    QString number;
    EXPECT_TRUE(inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &d) {
        ASSERT_NE(d.Edit_ID, nullptr);
        EXPECT_EQ(d.Edit_ID->maxLength(), 16);
        EXPECT_EQ(d.btSave->text(), "保    存(&S)");
        EXPECT_EQ(d.btOK->text(), "审核通过(&T)");
        auto *department = d.findChild<QComboBox *>("DBLookupComboboxEh_BM");
        ASSERT_NE(department, nullptr);
        const int clinic = department->findData("0102");
        ASSERT_GE(clinic, 0) << "a clinic receives transports too";
        department->setCurrentIndex(clinic);
        department->activated(clinic);
        auto *carriers = qobject_cast<QComboBox *>(d.control("DWID"));
        carriers->setCurrentIndex(carriers->findText("顺达物流"));
        carriers->activated(carriers->currentIndex());
        qobject_cast<QComboBox *>(d.control("JSY"))->setEditText("王师傅");
        qobject_cast<QComboBox *>(d.control("CPH"))->setEditText("浙A12345");
        // Emptied just before the click, so that the message checked next can only come from btOK.
        prompter().clear();
        d.btOK->click();
        // Only the beginning is compared, as the rest of the message goes on inside the bracket.
        EXPECT_TRUE(prompter().last().startsWith("对不起，您没有该单据的[")) << prompter().last().toStdString();
        // Read after the click, because a save can move the record to another number than the one
        // proposed on opening.
        number = d.editor().text("ID");
    }));
    const Db::Rows stored = db().select("select SH,BMBM from GSP_YSD where ID=?", {number});
    ASSERT_EQ(stored.size(), 1u) << "saved before the right was asked";
    // The row exists but SH is still F: the refusal stopped the approval and did not undo the
    // save.
    EXPECT_EQ(stored.front().text("SH"), "F");
    EXPECT_EQ(stored.front().text("BMBM"), "0102");

    // The list was opened before the record existed, so it is read again to give 删除 a current row.
    summariseToToday(*list);
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    prompter().clear();
    // The answer is queued first because the question comes up while trigger() is still running.
    prompter().answer(PromptButton::Yes);
    list->tbDelete->trigger();
    // The question is still the last message, so no refusal for a missing right came after it.
    EXPECT_EQ(prompter().last(), "您确信要删除当前行吗?");
    EXPECT_EQ(db().scalar("select count(*) from GSP_YSD").toInt(), 0);
}

// The list's report has no variables of its own: neither the period, nor the department, nor
// the carrier chosen.
TEST_P(DrugTransportFormsTest, TheListsReportHasNoVariablesOfItsOwn)
{
    auto list = open("GSP_YSD_List");
    ASSERT_TRUE(list);
    list->tbHZClick();
    // The list must be open before the names are tried, otherwise a missing variable could merely
    // mean that nothing had been summarised.
    ASSERT_TRUE(list->list().isOpen());
    for (const char *name : {"起始日期", "截止日期", "部门", "承运单位"})
        EXPECT_FALSE(list->reportVariable(QString::fromUtf8(name)).has_value()) << name;
}

} // namespace

VM_INSTANTIATE_DB_TEST(DrugTransportFormsTest);
