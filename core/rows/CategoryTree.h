#pragma once
// The category trees beside the code lists: partner categories of one partner kind (BM_DWLB) and
// the generic code-table tree (regions, disease classes, drug categories). The routines read one
// level at a time; the windows put the nodes into a tree view (forms/CategoryTreeView.h).

#include "SqlCondition.h"

#include <QString>

#include <vector>

namespace BLL_1 {

/// One tree node. `data` is the category code for category nodes, "AddNewCode" and
/// "RefreshTreeView" for the two command nodes, the raw LB value for the uncategorised nodes
/// ("??" for an empty LB, "@@" for "%"), and the root's own value for the root.
struct CategoryNode {
    QString caption;
    QString data;
    bool category = false; ///< a category row (shown with the category icons)
};

struct CategoryTree {
    CategoryNode root;
    std::vector<CategoryNode> children; ///< under the root
    std::vector<CategoryNode> commands; ///< top-level nodes after the root
};

/// The root and the top-level partner categories of kind `lx` (1 to 4). Mode 2 shows enabled
/// categories only; mode 1 also lists the LB values of partners of that kind that name no
/// category (as "<value>.请归类") and adds the command nodes; mode 0 shows all categories.
/// A kind without categories first gets the category lx + "01" "第一类" (a failed write is ignored).
CategoryTree LoadPartnerCategoryTree(const QString &rootCaption, int lx, int mode);
/// The child categories of `parentFL` of kind `lx` (enabled only with mode > 0), in code order.
std::vector<CategoryNode> ExpandPartnerCategory(int lx, const QString &parentFL, int mode);

/// The root and the rows of `table` under `parentFL` (when not empty), enabled only when told,
/// restricted by `where`. `withExtras` adds the drug categories that no longer exist and the
/// command nodes (these always concern BM_YP, whatever the table).
CategoryTree LoadCategoryTree(const QString &rootData, const QString &rootCaption, const QString &parentFL,
                              bool onlyEnabled, bool withExtras, const QString &table, const SqlCondition &where);
/// The rows of `table` under `parentFL`, in code order.
std::vector<CategoryNode> ExpandCategory(const QString &parentFL, bool onlyEnabled, const QString &table,
                                         const SqlCondition &where);

} // namespace BLL_1
