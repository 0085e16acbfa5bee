/*
 * Drives the member windows through their own trees, boxes and buttons, then compares what they
 * show with the database, the ini or the simulated card. The plain tests share a SQLite
 * environment with a fixed work date, while the last one is parameterised and builds its own
 * departments and operator. Windows that block in a modal loop are operated by a timer queued
 * before the call. Card tests point the card helper at the simulators, a setting that lives
 * outside the environment and is undone after each test.
 */
#include "CardReader.h"
#include "MemberManager.h"
#include "forms/HY_POSForm.h"
#include "forms/HYForm.h"
#include "forms/InputCardForm.h"
#include "forms/MemberWindows.h"
#include "forms/ZL_HYJBForm.h"

#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

class MemberFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        env->dm().WorkDate = QDate(2024, 6, 1);
    }
    void TearDown() override
    {
        // The library folder is global to the card helper, so it must not stay set for the tests
        // that follow.
        CardHelper::SetLibraryFolder(QString());
        env.reset();
    }
    // Saves a picture of the window into the folder named by VM_SHOTS; without that variable it
    // does nothing. A failed save does not fail the test.
    void shot(QWidget &w, const char *name)
    {
        if (const QByteArray dir = qgetenv("VM_SHOTS"); !dir.isEmpty())
            w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name)));
    }
    std::unique_ptr<vmtest::TestEnv> env;
};

TEST_F(MemberFormsTest, MemberManagerListsTheDemoMembersAndFindsByMobile)
{
    TFormHY form;
    form.resize(1200, 600);
    form.show();
    EXPECT_EQ(form.windowTitle(), "VIP会员管理");
    EXPECT_EQ(form.members().rows().rowCount(),
              env->db().scalar("select count(*) from BM_WLDW where DWLX='3'").toInt());
    // The list narrows while the keys are typed, without Enter; the first six digits are enough to
    // leave one member.
    QTest::keyClicks(form.Edit_FilterContent, "138001");
    EXPECT_EQ(form.members().rows().rowCount(), 1);
    EXPECT_EQ(form.members().rows().value(0, "MC").toString(), "张明");
    shot(form, "FormHY.png");
}

// The card reader's simulator gives the demo card; the dialog shows its member and "确定"
// returns both.
TEST_F(MemberFormsTest, CardInputReadsTheSimulatorsCard)
{
    // The folder is set before the first card call, so that the helper finds the simulator there.
    CardHelper::SetLibraryFolder(VM_CARD_SIMULATORS);
    QLibrary sim(QDir(VM_CARD_SIMULATORS).filePath("HCE300_Api"));
    ASSERT_TRUE(sim.load());
    // The test calls the simulator's own reset before it writes a card. resolve() returns an
    // untyped function pointer, hence the cast to the signature that is called.
    reinterpret_cast<void (*)()>(sim.resolve("vmsim_reset"))();
    env->dm().GlobalSettings.CardType = "HCE300";
    env->dm().GlobalSettings.CardPort = "COM1";
    // The dialog reads whatever card is present, so the number is written beforehand. It belongs
    // to member 3010001, whom the dialog must find by it.
    CardHelper::WriteMemberCardNo("66047789", "");
    QString code, card;
    bool found = false;
    // InputMemberCard does not return until the dialog closes. The timer fires within its event
    // loop, and the captured locals stay alive during that time.
    QTimer::singleShot(300, [&] {
        auto *dialog = qobject_cast<TFormInputCard *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Edit_Card->text(), "66047789");
        EXPECT_EQ(dialog->Edit_KHMC->text(), "张明");
        EXPECT_TRUE(dialog->Label_Amounts->text().contains("当前余额：5000.00"));
        shot(*dialog, "FormInputCard.png");
        // Pressing the button ends the blocking call, which then hands back the code and the card
        // number.
        dialog->btOK->click();
    });
    found = DMForm::InputMemberCard(nullptr, code, card);
    EXPECT_TRUE(found);
    EXPECT_EQ(code, "3010001");
    EXPECT_EQ(card, "66047789");
}

TEST_F(MemberFormsTest, LevelDialogShowsTheLevels)
{
    TFormZL_HYJB dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "会员级别");
    // text() keeps the ampersand that marks the shortcut key, so it belongs in the expected
    // string.
    EXPECT_EQ(dialog.btUpdate->text(), "更新[&U]");
    shot(dialog, "FormZL_HYJB.png");
}

// The counter program's member manager: a maximised top-level window of its own name, whose
// command nodes only select, and whose page size is kept apart from the back office's.
QTreeWidgetItem *treeNode(TFormHY &form, const QString &text)
{
    const auto found = form.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void clickNode(TFormHY &form, QTreeWidgetItem *item)
{
    // The node becomes current first, as with a real click, and then the signal that code alone
    // would not emit is sent.
    form.tree()->setCurrentItem(item);
    emit form.tree()->itemClicked(item, 0);
}

TEST_F(MemberFormsTest, TheCountersManagerOnlySelectsItsCommandNodes)
{
    TFormHY_POS form;
    form.resize(1000, 600);
    form.show();
    EXPECT_EQ(form.windowTitle(), "VIP会员管理");
    EXPECT_TRUE(form.isWindow());
    QTreeWidgetItem *add = treeNode(form, "新增类别"), *refresh = treeNode(form, "刷新列表"), *gold = treeNode(form, "301.金卡会员");
    ASSERT_TRUE(add && refresh && gold);
    for (QTreeWidgetItem *command : {add, refresh}) {
        SCOPED_TRACE(command->text(0).toStdString());
        // Filling the list before each command makes the drop to zero rows meaningful.
        clickNode(form, gold);
        EXPECT_GT(form.members().rows().rowCount(), 0);
        clickNode(form, command);
        EXPECT_EQ(form.members().rows().rowCount(), 0);
        // The message after << is evaluated only if the check fails, so last() is not called on an
        // empty prompter.
        EXPECT_TRUE(env->prompter().empty()) << env->prompter().last().toStdString();
    }
    clickNode(form, gold);
    EXPECT_EQ(form.members().rows().rowCount(),
              env->db().scalar("select count(*) from BM_WLDW where DWLX=3 and LB='301'").toInt());
}

// The page size goes into the counter's own section when the window closes; the back office's
// stays as it was.
TEST_F(MemberFormsTest, TheCountersManagerKeepsItsPageSizeInItsOwnSection)
{
    IniFile &ini = *env->dm().DefaultIni;
    // The back office gets 50, a value different from the 7 typed below, so a mix-up of the two
    // sections would be seen.
    ini.WriteInteger("FormHY", "PageSize", 50);
    // Queued before exec(), which blocks; the window is then found as the active modal one.
    QTimer::singleShot(100, [] {
        auto *form = qobject_cast<TFormHY_POS *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isMaximized());
        form->Edit_PageSize->setText("7");
        emit form->Edit_PageSize->editingFinished();
        form->Edit_Days->setText("2");
        form->close();
    });
    {
        // The form is gone at the end of this block, before the stored values are read.
        TFormHY_POS form;
        form.exec();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(ini.ReadInteger("FormHY_POS", "PageSize", 0), 7);
    EXPECT_EQ(ini.ReadInteger("FormHY", "PageSize", 0), 50);
    EXPECT_EQ(ini.ReadString("Public", "Birthdy_Alert_Days"), "2");
    TFormHY_POS again;
    EXPECT_EQ(again.members().pageSize(), 7);
}

// A member added in the manager opened from its menu item belongs to the first department of
// the operator's scope, not to the operator's own department.
class MemberManagerWindowTest : public vmtest::DbTest {};

TEST_P(MemberManagerWindowTest, ANewMemberTakesTheFirstDepartmentOfTheOperatorsScope)
{
    Db::Connection &db = env->db();
    // With the old departments removed, the three inserted below are the whole table and their
    // order is known.
    db.exec("delete from BM_BM");
    db.exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T'),('02','东门店','T'),('03','西门店','T')");
    // The new category has no members yet, so the first code made in it is 9010001, the category
    // followed by 0001.
    db.exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('901','金卡',3,'*',0,'T')");
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zdz";
    s.Code = "0201";
    // The three candidates differ on purpose: 01 is first in the table but outside the scope, 03
    // is the operator's own, and 02 is the first in the scope. Only 02 may end up in LLBM.
    s.Department = "03";
    // The scope is a list of codes, each in single quotes and separated by commas.
    s.QX_BM = "'02','03'";
    s.QX_QT = "'HY_SEE','HY_BJ','SEE_ALL_HY'";
    // The registry has to be filled before the entry can be looked up.
    MemberWindows::Register();
    const TWindowEntry *entry = WindowRegistry::instance().find("FZ_HY");
    ASSERT_NE(entry, nullptr);
    // The unique_ptr owns the created window; form is a plain view of it and must not be deleted.
    std::unique_ptr<QWidget> window(entry->Create());
    auto *form = qobject_cast<TFormHY *>(window.get());
    ASSERT_NE(form, nullptr);
    form->show();
    QTreeWidgetItem *gold = treeNode(*form, "901.金卡");
    ASSERT_NE(gold, nullptr);
    // The category must be selected before the insert, because the new member is filed under it.
    clickNode(*form, gold);
    form->nvInsert->click();
    RowSetModel &rows = form->members().rows();
    ASSERT_EQ(rows.rowCount(), 1) << env->prompter().last().toStdString() << " category " << form->members().category().toStdString();
    EXPECT_EQ(rows.value(0, "BM").toString(), "9010001");
    EXPECT_EQ(rows.value(0, "LLBM").toString(), "02");
    EXPECT_EQ(rows.value(0, "DWLX").toInt(), 3);
}

} // namespace

// Only the parameterised suite needs this; without an instantiation a TEST_P does not run.
VM_INSTANTIATE_DB_TEST(MemberManagerWindowTest);
