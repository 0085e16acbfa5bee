#pragma once
// The category trees of the code lists in a tree view. Every node carries its data text in
// kNodeDataRole; category nodes show a closed folder, and an open one while selected.

#include "SqlCondition.h"

#include <QString>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;

namespace BLL_1 {

inline constexpr int kNodeDataRole = 0x0100; // Qt::UserRole

/// The data text of a node; empty for none.
QString NodeData(const QTreeWidgetItem *node);

/// Reloads the partner category tree of kind `lx` (see the logic routine), root expanded and
/// selected.
void LoadPartnerCategoryTree(QTreeWidget *tree, const QString &rootCaption, int lx, int mode);
/// Loads the children of the selected node once; a null `sender` (a forced reload) replaces them.
void ExpandPartnerCategory(QObject *sender, QTreeWidget *tree, int lx, const QString &parentFL, int mode);
/// Reloads a generic code-table tree. Its property "Tag" is 1 while it loads, so that the form's
/// change handlers can ignore the events of the reload, and 0 afterwards.
void LoadCategoryTree(QTreeWidget *tree, const QString &rootData, const QString &rootCaption, const QString &parentFL,
                      bool onlyEnabled, bool withExtras, const QString &table, const SqlCondition &where = {});
/// As ExpandPartnerCategory for a generic tree.
void ExpandCategory(QObject *sender, QTreeWidget *tree, const QString &parentFL, bool onlyEnabled,
                    const QString &table, const SqlCondition &where = {});

} // namespace BLL_1
