// Category trees in a tree view: nodes, their data, one load per level.
#include "TestEnv.h"

#include "forms/CategoryTreeView.h"

#include <QCoreApplication>
#include <QTreeWidget>

using namespace BLL_1;

// Builds trees from category rows and opens them one level at a time. A load call creates the root
// with its first level, and an expand call adds the children of the node whose code it is given.
// That code is the node's data, so NodeData of a node can be passed straight back as the parent to
// expand.
class CategoryTreeViewTest : public vmtest::DbTest {};

TEST_P(CategoryTreeViewTest, PartnerTreeLoadsAndExpandsOnce)
{
    Db::Connection &db = env->db();
    db.exec("insert into BM_DWLB(BM,MC,LX,FL,QY_FLAG) values(?,?,?,?,?)", {"101", "批发", 1, "*", "T"});
    // FL holds the parent's code, "*" for the first level, so 10101 hangs below 101.
    db.exec("insert into BM_DWLB(BM,MC,LX,FL,QY_FLAG) values(?,?,?,?,?)", {"10101", "省内", 1, "101", "T"});
    db.exec("insert into BM_WLDW(BM,MC,DWLX,LB) values(?,?,?,?)", {"K1", "甲", 1, "%"});

    QTreeWidget tree;
    LoadPartnerCategoryTree(&tree, "客户", 1, 1);
    // The last argument decides this count: 1 gives the root and two further nodes, while the call
    // with 0 at the end of the test gives the root alone.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "客户");
    EXPECT_EQ(NodeData(root), "%");
    EXPECT_EQ(tree.currentItem(), root);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "101.批发");
    EXPECT_FALSE(root->child(0)->icon(0).isNull()) << "category nodes carry the category icon";
    EXPECT_EQ(NodeData(root->child(1)), "@@");
    EXPECT_EQ(root->child(1)->text(0), "@@.请归类");
    EXPECT_EQ(NodeData(tree.topLevelItem(1)), "AddNewCode");
    EXPECT_EQ(NodeData(tree.topLevelItem(2)), "RefreshTreeView");
    EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);

    QTreeWidgetItem *wholesale = root->child(0);
    tree.setCurrentItem(wholesale);
    ExpandPartnerCategory(&tree, &tree, 1, NodeData(wholesale), 1);
    ASSERT_EQ(wholesale->childCount(), 1);
    EXPECT_TRUE(wholesale->isExpanded());

    // Inserted after the level was read, so the child count tells what a second call does: 1 means
    // the old nodes were kept, 2 means the table was read again.
    db.exec("insert into BM_DWLB(BM,MC,LX,FL,QY_FLAG) values(?,?,?,?,?)", {"10102", "省外", 1, "101", "T"});
    ExpandPartnerCategory(&tree, &tree, 1, "101", 1);
    EXPECT_EQ(wholesale->childCount(), 1) << "a level is read once";
    ExpandPartnerCategory(nullptr, &tree, 1, "101", 1);
    EXPECT_EQ(wholesale->childCount(), 2) << "a null sender reloads it";

    LoadPartnerCategoryTree(&tree, "客户", 1, 0);
    EXPECT_EQ(tree.topLevelItemCount(), 1) << "a reload replaces the nodes";
}

TEST_P(CategoryTreeViewTest, GenericTreeMarksItsLoad)
{
    Db::Connection &db = env->db();
    db.exec("delete from BM_JBLB"); // the installation's rows
    db.exec("insert into BM_JBLB(BM,MC,FL,QY_FLAG) values(?,?,?,?)", {"01", "内科", "*", "T"});
    db.exec("insert into BM_JBLB(BM,MC,FL,QY_FLAG) values(?,?,?,?)", {"0101", "呼吸内科", "01", "T"});

    QTreeWidget tree;
    // Tag is back at 0 when the load returns, so its value during the load can only be caught from
    // a signal sent meanwhile.
    QList<int> tagsSeen;
    QObject::connect(&tree, &QTreeWidget::currentItemChanged,
                     [&] { tagsSeen << tree.property("Tag").toInt(); });
    LoadCategoryTree(&tree, "%", "疾病类别", "*", true, false, "BM_JBLB");
    EXPECT_EQ(tree.property("Tag").toInt(), 0);
    ASSERT_FALSE(tagsSeen.isEmpty());
    EXPECT_EQ(tagsSeen.first(), 1) << "the reload's own events see Tag 1";
    EXPECT_EQ(tree.indentation(), 19);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    tree.setCurrentItem(root->child(0));
    ExpandCategory(&tree, &tree, "01", true, "BM_JBLB");
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0), "0101.呼吸内科");

    // A name longer than the tree is wide is shown whole; the tree scrolls instead.
    tree.resize(60, 200);
    tree.show();
    // The pending show and resize events have to be handled before the column width means
    // anything.
    QCoreApplication::processEvents();
    // The node lies two levels below the top, hence two indentations plus its text as the least
    // width.
    EXPECT_GT(tree.columnWidth(0), 2 * tree.indentation() + tree.fontMetrics().horizontalAdvance("0101.呼吸内科"));
}

VM_INSTANTIATE_DB_TEST(CategoryTreeViewTest);
