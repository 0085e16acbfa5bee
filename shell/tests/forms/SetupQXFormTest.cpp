// The rights editor as a window: the check tree's cascade, choosing a subject, the bill-right
// ticks, Save and the group list.
#include "forms/SetupQXForm.h"
#include "forms/ZL_QXZForm.h"
#include "forms/TMyTreeView.h"

#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/AdminWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace RightsEditor;
using vmtest::DbTest;

namespace {

// Works the rights editor on a small seeded database: first the tree view's check cascade alone,
// then choosing, ticking, saving and copying rights in the window, and last the group list dialog.
// findItem locates nodes by their key and click toggles them as an operator would. Saved results
// are mostly read back with LoadLists instead of from the widgets. Rights are kept as
// comma-separated quoted keys, so many checks compare exact strings, order included.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &key)
{
    // Depth first, parent before children. A lambda cannot name itself, so it recurses through the
    // std::function, captured by reference.
    std::function<QTreeWidgetItem *(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) -> QTreeWidgetItem * {
        if (n->data(0, Qt::UserRole).toString() == key)
            return n;
        for (int i = 0; i < n->childCount(); ++i)
            if (QTreeWidgetItem *f = walk(n->child(i)))
                return f;
        return nullptr;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *f = walk(tree->topLevelItem(i)))
            return f;
    return nullptr;
}

void click(TMyTreeView *, QTreeWidgetItem *node)
{
    // What a click on the box does: the box toggles, then the cascade runs.
    node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace

TEST(TMyTreeView, ClickChecksTheDirectParentAndAllDescendants)
{
    TMyTreeView tree;
    // A holds B and B2, and B holds C1 and C2. The second argument is the list of rights, so B2
    // alone starts checked.
    tree.fill({{"A", "A", {{"B", "B", {{"C1", "C1", {}}, {"C2", "C2", {}}}}, {"B2", "B2", {}}}}}, "'B2'");
    QTreeWidgetItem *a = findItem(&tree, "A");
    QTreeWidgetItem *b = findItem(&tree, "B");
    QTreeWidgetItem *c1 = findItem(&tree, "C1");
    QTreeWidgetItem *c2 = findItem(&tree, "C2");
    EXPECT_TRUE(tree.IsChecked(findItem(&tree, "B2")));
    EXPECT_FALSE(tree.IsChecked(a)); // filling checks by the list alone
    EXPECT_FALSE(tree.IsChecked(nullptr));

    int events = 0;
    // Counts signals, not boxes: the five clicks below give 5, although the cascade changes
    // further boxes and SetChecked changes one.
    QObject::connect(&tree, &TMyTreeView::OnCheckCilck, [&](QTreeWidgetItem *, bool) { ++events; });
    click(&tree, c1);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(tree.IsChecked(b));
    EXPECT_FALSE(tree.IsChecked(a)); // only the direct parent
    click(&tree, c2);
    // C1 goes off while C2 still holds B; the next click takes C2 away and B with it.
    click(&tree, c1);
    EXPECT_TRUE(tree.IsChecked(b)); // a sibling is still checked
    click(&tree, c2);
    EXPECT_FALSE(tree.IsChecked(b)); // the last checked child went

    click(&tree, b);
    EXPECT_TRUE(tree.IsChecked(c1));
    EXPECT_TRUE(tree.IsChecked(c2));
    EXPECT_TRUE(tree.IsChecked(a));
    // Keys come in tree order, parents first. B2 is there from the filling, not from the click on
    // B.
    EXPECT_EQ(tree.checkedKeys(), QStringList({"A", "B", "C1", "C2", "B2"}));
    tree.SetChecked(a, false); // alone: no cascade
    EXPECT_TRUE(tree.IsChecked(b));
    EXPECT_EQ(events, 5);
}

class TFormSetupQXTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // GoogleTest goes on with this method after the base class has skipped, so it must stop
        // before using the database.
        if (IsSkipped())
            return;
        Db::Connection &c = env->db();
        // Leaves 01 as the single top department, with 0101 below it through FL; the tests count
        // on one top-level item.
        c.exec("delete from BM_BM");
        c.exec("insert into BM_BM(BM,MC,FL,CC,LX,QY_FLAG) values('01','总部','*',0,'总部','T')");
        c.exec("insert into BM_BM(BM,MC,FL,CC,LX,QY_FLAG) values('0101','一店','01',1,'自营','T')");
        c.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG,DLMC,QX_DJ,QX_CD) values('0101001','张三','0101','T','zhang','','')");
        // The tripled quotes store the keys with their own quotes, so QX_CD holds 'XT_QX'. One
        // right of each kind makes a copy of the group easy to recognise.
        c.exec("insert into BM_QXZ(BM,MC,QY_FLAG,QX_CD,QX_DJ,QX_BM,QX_QT) "
               "values('01','收银','T','''XT_QX''','''XSD1''','''0101''','''SEE_CB''')");
    }
    void TearDown() override
    {
        // The form was built on env->dm(), so it has to go before the base class takes the
        // environment down.
        form.reset();
        DbTest::TearDown();
    }
    TFormSetupQX &open()
    {
        form = std::make_unique<TFormSetupQX>(env->dm());
        return *form;
    }
    std::unique_ptr<TFormSetupQX> form;
};

TEST_P(TFormSetupQXTest, ChoosingAnOperatorLoadsItsRightsAndSaveWritesThem)
{
    TFormSetupQX &f = open();
    QTreeWidget *tv = f.subjects();
    ASSERT_EQ(tv->topLevelItemCount(), 1);
    tv->setCurrentItem(tv->topLevelItem(0)); // department 01: its children appear, nothing loaded
    EXPECT_TRUE(f.subject().isEmpty());
    QTreeWidgetItem *store = findItem(tv, "0101");
    ASSERT_NE(store, nullptr);
    // Nodes below a department appear only when it is selected, so each level must be chosen
    // before the next can be searched.
    tv->setCurrentItem(store);
    // Operators carry the prefix @@ in the tree, which sets them apart from department codes;
    // subject() gives the code without it.
    QTreeWidgetItem *op = findItem(tv, "@@0101001");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->text(0), "0101001.张三");
    tv->setCurrentItem(op);
    EXPECT_EQ(f.subject(), "0101001");
    EXPECT_TRUE(f.groupLookup()->isEnabled());
    EXPECT_EQ(f.groupLookup()->currentText(), "未分配权限组");

    // No ticks for an empty QX_DJ; ticking see ticks all seven of that kind.
    QTableWidget *bills = f.billGrid();
    // The row is found by its title, not by a fixed position; -1 marks it as missing. Column 0
    // holds the title, columns 1 to 7 the ticks.
    int xsd = -1;
    for (int r = 0; r < bills->rowCount(); ++r) {
        EXPECT_EQ(bills->item(r, 1)->checkState(), Qt::Unchecked);
        if (bills->item(r, 0)->text() == "销售出库单")
            xsd = r;
    }
    ASSERT_GE(xsd, 0);
    bills->item(xsd, 1)->setCheckState(Qt::Checked);
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(bills->item(xsd, d)->checkState(), Qt::Checked) << d;
    // Taking one tick away leaves the others alone, so XSD6 is the one key missing from the saved
    // list.
    bills->item(xsd, 6)->setCheckState(Qt::Unchecked);

    click(f.menuTree(), findItem(f.menuTree(), "XT_QX"));
    // The cascade checks the direct parent too, which is why 01 is saved along with 0101.
    click(f.departmentTree(), findItem(f.departmentTree(), "0101"));
    f.tbSaveClick();
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    const TRightsLists stored = LoadLists(env->db(), false, "0101001");
    EXPECT_TRUE(HasRight(stored.QX_CD, "XT_QX"));
    EXPECT_TRUE(HasRight(stored.QX_CD, "XT")); // the parent menu came with it
    EXPECT_EQ(stored.QX_DJ, "'XSD1','XSD2','XSD3','XSD4','XSD5','XSD7'");
    EXPECT_EQ(stored.QX_BM, "'01','0101'");
    EXPECT_EQ(stored.QX_QT, "");

    // Choosing the group copies its lists (departments only with the box) until the next Save.
    QComboBox *lookup = f.groupLookup();
    lookup->setCurrentIndex(lookup->findData("01"));
    // Setting the index from code does not emit Qt's activated() signal, so the handler is called
    // directly.
    f.groupLookupChange();
    f.tbSaveClick();
    QString group;
    const TRightsLists fromGroup = LoadLists(env->db(), false, "0101001", nullptr, &group);
    EXPECT_EQ(group, "01");
    EXPECT_EQ(fromGroup.QX_CD, "'XT_QX'");
    EXPECT_EQ(fromGroup.QX_DJ, "'XSD1'");
    EXPECT_EQ(fromGroup.QX_QT, "'SEE_CB'");
    // The group holds only '0101' here; 01 still being present shows that the operator's own
    // departments were kept.
    EXPECT_EQ(fromGroup.QX_BM, "'01','0101'");
}

TEST_P(TFormSetupQXTest, GroupsModeListsGroupsAndCopiesThemToTheirOperators)
{
    TFormSetupQX &f = open();
    // Relies on the order of the radio buttons among the form's children: the second one selects
    // groups.
    f.findChildren<QRadioButton *>().at(1)->setChecked(true);
    EXPECT_TRUE(f.groupsMode());
    QTreeWidget *tv = f.subjects();
    ASSERT_EQ(tv->topLevelItemCount(), 1);
    EXPECT_EQ(tv->topLevelItem(0)->text(0), "收银");
    f.btUpdateClick(); // nothing loaded: nothing happens
    EXPECT_TRUE(env->prompter().empty());
    tv->setCurrentItem(tv->topLevelItem(0));
    EXPECT_EQ(f.subject(), "01");
    EXPECT_FALSE(f.groupLookup()->isEnabled());

    // Ties the operator to group 01 only now; the update button then copies the group's lists to
    // the operators whose QXZ names it.
    env->db().exec("update BM_YG set QXZ='01' where BM='0101001'");
    f.btUpdateClick();
    EXPECT_EQ(env->prompter().last(), "更新成功！");
    EXPECT_EQ(LoadLists(env->db(), false, "0101001").QX_QT, "'SEE_CB'");

    f.pages()->setCurrentIndex(3);
    // Acts on the page in front, so the page is chosen first. Saving then leaves the group's QX_QT
    // empty.
    f.btUnSelectClick();
    f.tbSaveClick();
    EXPECT_EQ(LoadLists(env->db(), true, "01").QX_QT, "");
}

TEST_P(TFormSetupQXTest, GroupListAsksBeforeDroppingEditsAndIsRegistered)
{
    AdminWindows::Register();
    EXPECT_TRUE(WindowRegistry::instance().contains("XT_QX"));
    TFormZL_QXZ dialog(env->dm());
    dialog.insertClick();
    ASSERT_EQ(dialog.grid()->rowCount(), 2);
    // The new row takes the code after the existing 01.
    EXPECT_EQ(dialog.grid()->item(1, 0)->text(), "02");
    // The answer has to be waiting before close(), which asks its question while it runs. No keeps
    // the dialog open with its edits.
    env->prompter().answer(PromptButton::No);
    dialog.show();
    dialog.close();
    EXPECT_EQ(env->prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(dialog.isVisible());
    dialog.grid()->item(1, 1)->setText("采购");
    dialog.tbSaveClick();
    EXPECT_EQ(env->db().scalar("select MC from BM_QXZ where BM='02'").toString(), "采购");
    // After saving there are no unsaved edits, so this time the dialog closes.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

VM_INSTANTIATE_DB_TEST(TFormSetupQXTest);
