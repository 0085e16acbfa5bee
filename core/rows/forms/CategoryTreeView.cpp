/*
 * Fills a tree widget from category data that the like-named loaders without a tree argument
 * return. A full load replaces all nodes and selects the root; an expand call adds children under
 * the node current at that moment. The widget holds all the state: a node's child count tells
 * whether it has been read.
 */
#include "forms/CategoryTreeView.h"

#include "CategoryTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace BLL_1 {

// The header writes the role as a plain number; the build stops here if it ever differs from Qt's.
static_assert(kNodeDataRole == Qt::UserRole);

namespace {

QIcon categoryIcon()
{
    QStyle *style = QApplication::style();
    QIcon icon = style->standardIcon(QStyle::SP_DirClosedIcon);
    icon.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return icon;
}

QTreeWidgetItem *makeItem(const CategoryNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.caption});
    item->setData(0, kNodeDataRole, node.data);
    item->setToolTip(0, node.caption);
    if (node.category)
        item->setIcon(0, categoryIcon());
    return item;
}

void prepare(QTreeWidget *tree)
{
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Names are never cut short: the column is as wide as the longest, and the tree scrolls.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void show(QTreeWidget *tree, const CategoryTree &t)
{
    tree->clear();
    QTreeWidgetItem *root = makeItem(t.root);
    tree->addTopLevelItem(root);
    for (const CategoryNode &n : t.children)
        root->addChild(makeItem(n));
    // Commands stand beside the root, not under it, so expanding the root leaves them alone.
    for (const CategoryNode &n : t.commands)
        tree->addTopLevelItem(makeItem(n));
    tree->expandRecursively(tree->indexFromItem(root));
    tree->setCurrentItem(root);
}

// A node's children are read once; a null sender forces a reload.
QTreeWidgetItem *nodeToExpand(QObject *sender, QTreeWidget *tree)
{
    QTreeWidgetItem *node = tree->currentItem();
    if (!node)
        return nullptr;
    // takeChildren only detaches the items, so they are deleted here; the count is then 0 and the
    // node is read again.
    if (!sender)
        qDeleteAll(node->takeChildren());
    // A node that turned out to have no children also counts 0, so it is read again on each call.
    return node->childCount() > 0 ? nullptr : node;
}

void addChildren(QTreeWidget *tree, QTreeWidgetItem *node, const std::vector<CategoryNode> &children)
{
    for (const CategoryNode &n : children)
        node->addChild(makeItem(n));
    tree->expandRecursively(tree->indexFromItem(node));
}

} // namespace

QString NodeData(const QTreeWidgetItem *node) { return node ? node->data(0, kNodeDataRole).toString() : QString(); }

void LoadPartnerCategoryTree(QTreeWidget *tree, const QString &rootCaption, int lx, int mode)
{
    prepare(tree);
    // Loaded before updates are switched off: an exception here leaves the old nodes in place and
    // the tree still painting.
    const CategoryTree t = LoadPartnerCategoryTree(rootCaption, lx, mode);
    tree->setUpdatesEnabled(false);
    show(tree, t);
    tree->setUpdatesEnabled(true);
}

void ExpandPartnerCategory(QObject *sender, QTreeWidget *tree, int lx, const QString &parentFL, int mode)
{
    // The load runs only if a node came back. Its rows go under the current item, so `parentFL`
    // must belong to that item.
    if (QTreeWidgetItem *node = nodeToExpand(sender, tree))
        addChildren(tree, node, ExpandPartnerCategory(lx, parentFL, mode));
}

void LoadCategoryTree(QTreeWidget *tree, const QString &rootData, const QString &rootCaption, const QString &parentFL,
                      bool onlyEnabled, bool withExtras, const QString &table, const SqlCondition &where)
{
    prepare(tree);
    tree->setIndentation(19);
    tree->setProperty("Tag", 1);
    try {
        show(tree, LoadCategoryTree(rootData, rootCaption, parentFL, onlyEnabled, withExtras, table, where));
    } catch (...) {
        // Reset before the exception travels on, or the tree would count as loading for good.
        tree->setProperty("Tag", 0);
        throw;
    }
    tree->setProperty("Tag", 0);
}

void ExpandCategory(QObject *sender, QTreeWidget *tree, const QString &parentFL, bool onlyEnabled,
                    const QString &table, const SqlCondition &where)
{
    if (QTreeWidgetItem *node = nodeToExpand(sender, tree))
        addChildren(tree, node, ExpandCategory(parentFL, onlyEnabled, table, where));
}

} // namespace BLL_1
