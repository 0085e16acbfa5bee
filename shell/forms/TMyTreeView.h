#pragma once
// A tree with a check box on every node. A node carries its key (a menu item, "POS", a
// point-of-sale key or a department code). A click on a box also sets the node's direct parent
// (checked when the node is; unchecked when no sibling is left checked) and all its descendants.

#include "RightsEditor.h"

#include <QTreeWidget>

class TMyTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TMyTreeView(QWidget *parent = nullptr);

    static QString key(const QTreeWidgetItem *node);
    /// False for no node.
    bool IsChecked(const QTreeWidgetItem *node) const;
    /// Sets the state alone: no event, no cascade.
    void SetChecked(QTreeWidgetItem *node, bool checked);
    void UpdateParent(QTreeWidgetItem *node);
    void CheckChildren(QTreeWidgetItem *node);

    /// Rebuilds the tree from nodes, checking those whose quoted key is in `rights`.
    void fill(const std::vector<RightsEditor::TRightsNode> &nodes, const QString &rights);
    /// The keys of every checked node in tree order.
    QStringList checkedKeys() const;
    void setAllChecked(bool checked);
    /// A user's click on the box of `node`, after the box has toggled (what a mouse click does).
    void nodeClicked(QTreeWidgetItem *node);

signals:
    void OnCheckCilck(QTreeWidgetItem *node, bool check);

private:
    QTreeWidgetItem *add(QTreeWidgetItem *parent, const RightsEditor::TRightsNode &node, const QString &rights);
    int m_quiet = 0;
};
