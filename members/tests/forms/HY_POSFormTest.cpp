// The counter program's member manager: a maximised top-level window of its own name, whose
// command nodes only select, and whose page size is kept apart from the back office's.
#include "MemberManager.h"
#include "forms/HY_POSForm.h"

#include "TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

class HY_POSFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        env->dm().WorkDate = QDate(2024, 6, 1);
    }
    // Searches all levels of the tree for the exact text and returns the first hit, or null when
    // there is none, so callers assert the result before clicking.
    QTreeWidgetItem *node(TFormHY &form, const QString &text)
    {
        const auto found = form.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Selecting an item in code does not emit itemClicked, so the signal the form reacts to is
    // sent by hand after the selection.
    void click(TFormHY &form, QTreeWidgetItem *item)
    {
        form.tree()->setCurrentItem(item);
        emit form.tree()->itemClicked(item, 0);
    }
    std::unique_ptr<vmtest::TestEnv> env;
};

TEST_F(HY_POSFormTest, CommandNodesOnlySelectAnEmptyCategory)
{
    TFormHY_POS form;
    form.resize(1000, 600);
    form.show();
    EXPECT_EQ(form.windowTitle(), "VIP会员管理");
    EXPECT_TRUE(form.isWindow());
    QTreeWidgetItem *add = node(form, "新增类别"), *refresh = node(form, "刷新列表"), *gold = node(form, "301.金卡会员");
    ASSERT_TRUE(add && refresh && gold);
    for (QTreeWidgetItem *command : {add, refresh}) {
        SCOPED_TRACE(command->text(0).toStdString());
        // The gold category is opened before each command, so that the empty list afterwards is
        // the command's doing and not left over from the round before.
        click(form, gold);
        EXPECT_GT(form.members().rows().rowCount(), 0);
        click(form, command);
        EXPECT_EQ(form.members().rows().rowCount(), 0);
        EXPECT_TRUE(env->prompter().empty()) << env->prompter().last().toStdString();
    }
    // After the commands an ordinary category still fills the list, with as many rows as the
    // database holds for it.
    click(form, gold);
    EXPECT_EQ(form.members().rows().rowCount(),
              env->db().scalar("select count(*) from BM_WLDW where DWLX=3 and LB='301'").toInt());
}

// The page size goes into the counter's own section when the window closes; the back office's
// stays as it was.
TEST_F(HY_POSFormTest, ClosingKeepsThePageSizeInTheCountersSection)
{
    IniFile &ini = *env->dm().DefaultIni;
    ini.WriteInteger("FormHY", "PageSize", 50);
    // exec() blocks until the window closes, so the steps are queued first and run inside its
    // event loop.
    QTimer::singleShot(100, [] {
        auto *form = qobject_cast<TFormHY_POS *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isMaximized());
        form->Edit_PageSize->setText("7");
        // setText does not emit editingFinished, so the page size is confirmed by hand. The days
        // box gets no such signal, yet its value must reach the ini as well.
        emit form->Edit_PageSize->editingFinished();
        form->Edit_Days->setText("2");
        form->close();
    });
    {
        // The inner block destroys the form before the ini is read.
        TFormHY_POS form;
        form.exec();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(ini.ReadInteger("FormHY_POS", "PageSize", 0), 7);
    EXPECT_EQ(ini.ReadInteger("FormHY", "PageSize", 0), 50);
    EXPECT_EQ(ini.ReadString("Public", "Birthdy_Alert_Days"), "2");
    // A second window must start with the stored 7, which shows that the section is read as well
    // as written.
    TFormHY_POS again;
    EXPECT_EQ(again.members().pageSize(), 7);
}

} // namespace
