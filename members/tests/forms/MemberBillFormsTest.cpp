// The member bill dialogs on the demo account set: a top-up entered through the controls credits
// the member, a type with a gift locks the amount, and the history lists the points bill.
#include "MemberBills.h"
#include "forms/MemberBillForm.h"

#include "TestEnv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class MemberBillFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        env->dm().WorkDate = QDate(2024, 6, 1);
        // With this switch on, a successful audit reports a message, which the tests read back as
        // the prompter's last one.
        env->dm().AuditSuccessPrompt = true;
    }
    void TearDown() override
    {
        // The services are shared state outside the fixture, so they are put back to their
        // defaults before the environment goes, and nothing set in one test reaches the next.
        MemberBills::services() = {};
        env.reset();
    }
    // Reads one column of the test member afresh from the database. A column name can't be a bound
    // parameter, so it is put into the SQL text; pass literals only. A null reads as 0.
    double member(const char *column)
    {
        return env->db().scalar(QString("select %1 from BM_WLDW where BM='3010001'").arg(column)).toDouble();
    }
    // Picks an entry by its code, not by its visible text, and then sends activated by hand,
    // because setCurrentIndex does not emit the signal of a user's choice. A failed ASSERT leaves
    // this helper only; the calling test goes on.
    static void choose(QComboBox *box, const QString &code)
    {
        ASSERT_NE(box, nullptr);
        const int index = box->findData(code);
        ASSERT_GE(index, 0) << code.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selecting the old text first makes the typed keys replace it; otherwise "120" would be
        // added to the amount already there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        emit edit->editingFinished();
    }
    std::unique_ptr<vmtest::TestEnv> env;
};

// The member's "..." button sits right of the member box, never over it.
TEST_F(MemberBillFormsTest, TheMemberButtonSitsBesideTheMemberBox)
{
    TFormMemberBill form(MemberBills::kTopUp);
    form.show();
    // The positions are final only once the window has been laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto *box = form.findChild<QLineEdit *>("DBEdit_DW");
    auto *button = form.findChild<QWidget *>("btTS");
    ASSERT_TRUE(box && button);
    // Both rectangles are mapped to the form's coordinates, since pos() is relative to each
    // widget's own parent.
    const QRect boxAt(box->mapTo(&form, QPoint()), box->size()), buttonAt(button->mapTo(&form, QPoint()), button->size());
    EXPECT_FALSE(boxAt.intersects(buttonAt));
    // QRect::right() is left + width - 1, so a button that touches the box still passes: a box at
    // 10 with width 100 ends at 109, and a button may start at 110.
    EXPECT_GT(buttonAt.left(), boxAt.right());
}

TEST_F(MemberBillFormsTest, ATopUpEnteredThroughTheDialogCreditsTheMember)
{
    // The balances are taken before the bill, so the test checks the increase and does not depend
    // on the demo figures.
    const double card = member("CARD_YE"), advance = member("YUSYE");
    TFormMemberBill form(MemberBills::kTopUp);
    form.show();
    form.CreateForMember("3010001");
    EXPECT_EQ(form.objectName(), "TFormJS_CZD");
    EXPECT_EQ(form.findChild<QLineEdit *>("DBEdit_DWMC")->text(), "张明");

    choose(form.findChild<QComboBox *>("DBLookupComboboxEh_LX"), "02");
    auto *amount = form.findChild<QLineEdit *>("DBEdit_JE");
    EXPECT_TRUE(amount->isReadOnly()); // a type with a gift fixes the amount
    // The gift and the total are the bill's own, whatever the type.
    for (const char *derived : {"DBEdit_ZS", "DBEdit_HJ"}) {
        SCOPED_TRACE(derived);
        auto *box = form.findChild<QLineEdit *>(derived);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
    }
    // Going back to type 01 must unlock the amount again. It has to come before typing, because a
    // read-only box ignores the keys.
    choose(form.findChild<QComboBox *>("DBLookupComboboxEh_LX"), "01");
    EXPECT_FALSE(amount->isReadOnly());
    type(amount, "120");
    choose(form.findChild<QComboBox *>("DBLookupComboboxEh_JSFS"), "1");
    auto *handler = form.findChild<QComboBox *>("DBLookupComboboxEh_JBR");
    // The handler is chosen only if the new bill has none yet and the list offers one.
    if (form.model().header().value(0, "JBRBM").toString().isEmpty() && handler->count() > 0)
        choose(handler, handler->itemData(0).toString());

    // Clearing the messages ensures that the one checked next comes from this audit.
    env->prompter().clear();
    QTest::mouseClick(form.findChild<QPushButton *>("btOK"), Qt::LeftButton);
    EXPECT_EQ(env->prompter().last(), "审核通过成功！");
    // One click saves and audits: both balances rise by 120, and afterwards the bill can be
    // un-audited but not audited again.
    EXPECT_DOUBLE_EQ(member("CARD_YE"), card + 120);
    EXPECT_DOUBLE_EQ(member("YUSYE"), advance + 120);
    EXPECT_FALSE(form.findChild<QPushButton *>("btOK")->isEnabled());
    EXPECT_TRUE(form.findChild<QPushButton *>("btNotOK")->isEnabled());
}

// A new top-up starts on the first type with that type's amount; the total shows as soon as a
// type or an amount is chosen, not only after the save; Ctrl+T audits as in every bill.
TEST_F(MemberBillFormsTest, TheTotalFollowsTheTypeAndCtrlTAudits)
{
    TFormMemberBill form(MemberBills::kTopUp);
    form.show();
    form.CreateForMember("3010001");
    auto *total = form.findChild<QLineEdit *>("DBEdit_HJ");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(form.model().header().text("LXBM"), "01");
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "JE").toDouble(), 100);
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "HJ").toDouble(), 100);
    choose(form.findChild<QComboBox *>("DBLookupComboboxEh_LX"), "02");
    // The total moves from 100 to 550 on the choice alone; nothing has been saved yet. The box is
    // compared as a number, so its format doesn't matter.
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "HJ").toDouble(), 550);
    EXPECT_EQ(total->text().toDouble(), 550);
    // Back on type 01 with 120 typed, the total is exactly 120, so no gift of type 02 is left in
    // it.
    choose(form.findChild<QComboBox *>("DBLookupComboboxEh_LX"), "01");
    type(form.findChild<QLineEdit *>("DBEdit_JE"), "120");
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "HJ").toDouble(), 120);
    choose(form.findChild<QComboBox *>("DBLookupComboboxEh_JSFS"), "1");
    auto *handler = form.findChild<QComboBox *>("DBLookupComboboxEh_JBR");
    if (form.model().header().value(0, "JBRBM").toString().isEmpty() && handler->count() > 0)
        choose(handler, handler->itemData(0).toString());

    env->prompter().clear();
    // The key goes to the form itself, not to a button, and must lead to the same message and an
    // audited bill.
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(env->prompter().last(), "审核通过成功！");
    EXPECT_TRUE(form.model().isAudited());
}

TEST_F(MemberBillFormsTest, ThePointsDialogShowsTheRemainingPointsAndTheHistory)
{
    // The bill is inserted directly as audited and dated before the work date, so the history has
    // a known entry to show.
    env->db().exec("insert into DFD_ZB(ID,RQ,DWBM,DXJF,DXNR,SH) values('DF9',?,'3010001',40,'雨伞','T')",
                   {QDateTime(QDate(2024, 5, 4), QTime())});
    TFormMemberBill form(MemberBills::kRedemption);
    form.show();
    form.CreateForMember("3010001");
    EXPECT_EQ(form.findChild<QLabel *>("stSYJF")->text(), Decimal::fromVariant(member("SYJF")).rounded(2).toString());

    TFormHY_Dxjf history("张明", "3010001");
    EXPECT_EQ(history.windowTitle(), "兑现积分历程 - 张明");
    QTableWidget *grid = history.grid();
    // At least one bill and the closing total row are needed, since the checks address rows from
    // the end: the last is the total, and the one above it is the bill inserted here.
    ASSERT_GE(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(grid->rowCount() - 1, 1)->text(), "合  计");
    EXPECT_EQ(grid->item(grid->rowCount() - 2, 4)->text(), "雨伞");
}

} // namespace
