#include "forms/TMyTreeView.h"

#include <QHeaderView>

TMyTreeView::TMyTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int column) {
        if (m_quiet == 0 && column == 0)
            nodeClicked(node);
    });
}

QString TMyTreeView::key(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

bool TMyTreeView::IsChecked(const QTreeWidgetItem *node) const
{
    return node && node->checkState(0) == Qt::Checked;
}

void TMyTreeView::SetChecked(QTreeWidgetItem *node, bool checked)
{
    if (!node)
        return;
    ++m_quiet;
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    --m_quiet;
}

void TMyTreeView::UpdateParent(QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    if (!parent)
        return;
    if (IsChecked(node)) {
        SetChecked(parent, true);
        return;
    }
    for (int i = 0; i < parent->childCount(); ++i)
        if (IsChecked(parent->child(i)))
            return;
    SetChecked(parent, false);
}

void TMyTreeView::CheckChildren(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const bool on = IsChecked(node);
    for (int i = 0; i < node->childCount(); ++i) {
        SetChecked(node->child(i), on);
        CheckChildren(node->child(i));
    }
}

void TMyTreeView::nodeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    emit OnCheckCilck(node, IsChecked(node));
    if (node->parent())
        UpdateParent(node);
    if (node->childCount() > 0)
        CheckChildren(node);
}

QTreeWidgetItem *TMyTreeView::add(QTreeWidgetItem *parent, const RightsEditor::TRightsNode &node,
                                  const QString &rights)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, node.text);
    item->setData(0, Qt::UserRole, node.key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, RightsEditor::HasRight(rights, node.key) ? Qt::Checked : Qt::Unchecked);
    for (const RightsEditor::TRightsNode &child : node.children)
        add(item, child, rights);
    return item;
}

void TMyTreeView::fill(const std::vector<RightsEditor::TRightsNode> &nodes, const QString &rights)
{
    ++m_quiet;
    clear();
    for (const RightsEditor::TRightsNode &n : nodes)
        add(nullptr, n, rights);
    --m_quiet;
}

QStringList TMyTreeView::checkedKeys() const
{
    QStringList keys;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        if (IsChecked(node))
            keys << key(node);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return keys;
}

void TMyTreeView::setAllChecked(bool checked)
{
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        SetChecked(node, checked);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
}
