// The quality records' windows: the health file asks for the name before it lists anything and
// prints it, and a loss approval signed by another opens with only the stepping buttons usable.
#include "GspFormsTestBase.h"

#include <QComboBox>
#include <QDateEdit>

namespace {

// Adds nothing to the base fixture. The separate class gives these tests their own suite name,
// which the instantiation at the end refers to.
class QualityRecordFormsTest : public GspFormsTest {};

TEST_P(QualityRecordFormsTest, TheHealthFileListsNothingUntilANameIsGivenAndPrintsThatName)
{
    // This record supplies both the name the combo box offers and the one row the last query must
    // find. Its date lies after the window's starting date checked below.
    insert("GSP_YGJKJCJL", "BMBM,XM,JCRQ,JCXM", {"02", "张三", "2024-02-01 00:00:00", "胸透"});
    auto file = open("GSP_YGJKDA");
    ASSERT_TRUE(file);
    // The test sets no date before this, so the first of January is the window's own default for
    // the start of the period.
    EXPECT_EQ(file->DateTimePicker1->date(), QDate(2024, 1, 1));
    auto *name = file->findChild<QComboBox *>("Edit1");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->findText("张三"), 0); // the names stored are offered
    // Cleared explicitly, so the refusal is tested whatever the box shows on opening.
    name->setEditText("");
    // Emptied first, so the message read next can only come from this trigger.
    prompter().clear();
    file->tbHZ->trigger();
    EXPECT_EQ(prompter().last(), "请先填写[姓名]！");
    // A closed list, not an open one with no rows: without a name the query must not run at all.
    EXPECT_FALSE(file->list().isOpen());

    name->setEditText("张三");
    file->tbHZ->trigger();
    ASSERT_EQ(file->list().rows().rowCount(), 1);
    EXPECT_EQ(file->list().rows().value(0, "JCXM").toString(), "胸透");
    EXPECT_EQ(file->reportVariable("姓名"), QVariant("张三"));
}

// The two rows differ mainly in FZR: row 0 carries 李主任, row 1 has none. Stepping from one to the
// other inside the same dialog shows that the lock follows the row and not the dialog.
TEST_P(QualityRecordFormsTest, ALossApprovalSignedByAnotherOpensLockedAndAnUnsignedOneDoesNot)
{
    // Must differ from the FZR of the first row, otherwise that row would count as signed by the
    // operator.
    env->dm().SessionOperator.Name = "管理员";
    insert("GSP_BHGYPBSSPB", "BMBM,BMMC,BSZS,BSZE,FZR,BGRQ", {"01", "总部", 1, 5, "李主任", "2024-03-05 00:00:00"});
    insert("GSP_BHGYPBSSPB", "BMBM,BMMC,BSZS,BSZE,BGRQ", {"01", "总部", 2, 9, "2024-03-05 00:00:00"});
    auto list = open("GSP_BHGYPBSSPB");
    ASSERT_TRUE(list);
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 2);
    list->list().rows().setCurrentRow(0);
    EXPECT_TRUE(inDialog([&] { list->tbEdit->trigger(); },
                         [&](TFormGSP_Add &d) {
                             auto *sign = d.findChild<QPushButton *>("btSign_FZR");
                             ASSERT_NE(sign, nullptr);
                             EXPECT_FALSE(d.btSave->isEnabled());
                             EXPECT_FALSE(d.control("BSZS")->isEnabled());
                             EXPECT_FALSE(sign->isEnabled());
                             EXPECT_TRUE(d.btNext->isEnabled());
                             d.btNext->click(); // the unsigned row opens everything again
                             EXPECT_TRUE(d.btSave->isEnabled());
                             EXPECT_TRUE(d.control("BSZS")->isEnabled());
                             EXPECT_TRUE(sign->isEnabled());
                             // Employees that cannot be read: the sign-off says what failed and
                             // why, and signs nothing.
                             db().exec("alter table BM_YG rename to BM_YG_AWAY");
                             prompter().clear();
                             sign->click();
                             // The table gets its name back before anything is checked, so a
                             // failed expectation cannot leave the database without it.
                             db().exec("alter table BM_YG_AWAY rename to BM_YG");
                             EXPECT_TRUE(prompter().last().startsWith("签字失败！原因：")) << prompter().last().toStdString();
                             // A failed sign-off must leave the field empty in the editor too, or
                             // a later save would store a signature nobody gave.
                             EXPECT_TRUE(d.editor().value("FZR").toString().isEmpty());
                         }));
}

TEST_P(QualityRecordFormsTest, AUseRecordAddedOnTheLedgersPageStartsWithItsEquipmentChosen)
{
    insert("GSP_SBXX", "BMBM,BMMC,SBBH,SBMC,PZDD", {"0101", "一分店", "LC-01", "冷藏柜", "库房"});
    // Same number LC-01 as the row before, so the number alone cannot tell the two apart; only
    // name, place and ID can.
    insert("GSP_SBXX", "BMBM,BMMC,SBBH,SBMC,PZDD", {"0101", "一分店", "LC-01", "冰柜", "门店"});
    auto ledger = open("GSP_SBXX");
    ASSERT_TRUE(ledger);
    ledger->tbHZ->trigger();
    ASSERT_EQ(ledger->list().rows().rowCount(), 2);
    // The second row is chosen because a box that merely preselected its first entry would show
    // 冷藏柜 and pass with row 0.
    ledger->list().rows().setCurrentRow(1);
    EXPECT_TRUE(inDialog([&] { ledger->detailAdd(0); },
                         [&](TFormGSP_Add &d) {
                             auto *box = qobject_cast<QComboBox *>(d.control("SBID"));
                             ASSERT_NE(box, nullptr);
                             EXPECT_EQ(box->count(), 2); // the department's equipment, both numbers
                             EXPECT_TRUE(box->currentText().contains("冰柜"));
                             EXPECT_EQ(qobject_cast<QLineEdit *>(d.control("PZDD"))->text(), "门店");
                             d.btSave->click();
                             EXPECT_EQ(prompter().last(), "保存成功！");
                         }));
    // The row inserted last has the highest ID, so this is the 冰柜. Comparing IDs proves that the
    // record is tied to the chosen equipment and not to its twin with the same number.
    const QVariant second = db().scalar("select max(ID) from GSP_SBXX");
    EXPECT_EQ(db().scalar("select SBID from GSP_SBSYJL").toLongLong(), second.toLongLong());
}

VM_INSTANTIATE_DB_TEST(QualityRecordFormsTest);

} // namespace
