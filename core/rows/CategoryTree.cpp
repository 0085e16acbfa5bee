/*
 * Reads category rows one level at a time and returns them as plain nodes for a tree. The load
 * functions build a root with its first children and, on request, the uncategorised values and
 * command nodes; the expand functions return just the children of one parent. Both kinds go
 * through categoryNodes, so captions and data look alike at every depth. The generic functions
 * also share levelCondition and levelSelect, while the partner functions write their SQL for
 * BM_DWLB themselves.
 */
#include "CategoryTree.h"

#include "DataModule.h"
#include "ListFilters.h"

namespace BLL_1 {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kTrue = QStringLiteral("T");

// A row with BM "101" and MC "X" becomes the caption "101.X" with the data "101"; the bare code is
// what an expansion passes back as its parent.
std::vector<CategoryNode> categoryNodes(const QString &sql, const Db::Params &params)
{
    std::vector<CategoryNode> nodes;
    db().forEach(sql, params, [&nodes](const Db::Row &r) {
        const QString bm = r.text(QStringLiteral("BM"));
        nodes.push_back({bm + QLatin1Char('.') + r.text(QStringLiteral("MC")), bm, true});
    });
    return nodes;
}

// The LB values that name no category (NULL and '' are both the empty value), followed by the
// two command nodes.
void addExtras(CategoryTree &tree, const QString &sql, const Db::Params &params)
{
    db().forEach(sql, params, [&](const Db::Row &r) {
        QString value = r.text(QStringLiteral("LB"));
        // Substitutes keep the data distinct: a raw "%" would equal the root's data in the partner
        // tree, which is "%" whenever mode is above 0.
        if (value.isEmpty())
            value = QStringLiteral("??");
        else if (value == QLatin1String("%"))
            value = QStringLiteral("@@");
        tree.children.push_back({value + QStringLiteral(".请归类"), value, false});
    });
    tree.commands.push_back({QStringLiteral("新增类别"), QStringLiteral("AddNewCode"), false});
    tree.commands.push_back({QStringLiteral("刷新列表"), QStringLiteral("RefreshTreeView"), false});
}

// A load without a parent takes every level (`anyParent`); an expansion always names its parent.
SqlCondition levelCondition(const SqlCondition &where, const QString &parentFL, bool onlyEnabled, bool anyParent)
{
    SqlCondition c = where;
    // Only a load with an empty parent skips this test; an expansion with an empty parent still
    // compares FL with that empty value and does not fetch the whole table.
    if (!(anyParent && parentFL.isEmpty()))
        c += {QStringLiteral(" and FL=?"), {parentFL}};
    if (onlyEnabled)
        c += {QStringLiteral(" and QY_FLAG=?"), {kTrue}};
    return c;
}

QString levelSelect(const QString &table, const SqlCondition &condition)
{
    QString where;
    WhereFromCondition(condition.text, where);
    // A table name cannot be a bound parameter, so it passes through checkedIdent before it enters
    // the SQL text.
    return QStringLiteral("select BM,MC from ") + FormDM->dialect().checkedIdent(table) + where + QStringLiteral(" order by BM");
}

} // namespace

CategoryTree LoadPartnerCategoryTree(const QString &rootCaption, int lx, int mode)
{
    CategoryTree tree;
    tree.root = {rootCaption, mode > 0 ? QStringLiteral("%") : QStringLiteral("*"), false};

    QString sql = QStringLiteral("select BM,MC,LX,FL,QY_FLAG from BM_DWLB where LX=? and FL=?");
    // Top-level categories carry "*" in FL, and the same value goes into the category inserted
    // below.
    Db::Params params{lx, QStringLiteral("*")};
    if (mode > 0) {
        sql += QStringLiteral(" and QY_FLAG=?");
        params << kTrue;
    }
    sql += QStringLiteral(" order by BM");
    tree.children = categoryNodes(sql, params);
    if (tree.children.empty()) {
        try {
            Db::Transaction t(db()); // a savepoint inside an open transaction keeps it usable
            // For lx 2 this inserts the code "201", enabled, so that the second read finds it with
            // or without the QY_FLAG filter.
            db().exec(QStringLiteral("insert into BM_DWLB(BM,MC,LX,FL,QY_FLAG) values(?,?,?,?,?)"),
                      {QString::number(lx) + QStringLiteral("01"), QStringLiteral("第一类"), lx, QStringLiteral("*"), kTrue});
            t.commit();
        } catch (const Db::Error &) {
            // the kind simply stays without a category
        }
        // Read again, not appended by hand, so the tree shows what the table holds whether or not
        // the insert succeeded.
        tree.children = categoryNodes(sql, params);
    }

    if (mode == 1)
        addExtras(tree,
                  QStringLiteral("select distinct coalesce(LB,?) as LB from BM_WLDW W where DWLX=? and (LB is null or LB=? or not exists"
                                 "(select 1 from BM_DWLB C where C.BM=W.LB and C.LX=?)) order by LB"),
                  {QString(""), lx, QString(""), lx});
    return tree;
}

std::vector<CategoryNode> ExpandPartnerCategory(int lx, const QString &parentFL, int mode)
{
    // Has to keep the same QY_FLAG rule as LoadPartnerCategoryTree, or a branch would show
    // categories its top level hides.
    QString sql = QStringLiteral("select BM,MC from BM_DWLB where LX=? and FL=?");
    Db::Params params{lx, parentFL};
    if (mode > 0) {
        sql += QStringLiteral(" and QY_FLAG=?");
        params << kTrue;
    }
    return categoryNodes(sql + QStringLiteral(" order by BM"), params);
}

CategoryTree LoadCategoryTree(const QString &rootData, const QString &rootCaption, const QString &parentFL,
                              bool onlyEnabled, bool withExtras, const QString &table, const SqlCondition &where)
{
    CategoryTree tree;
    tree.root = {rootCaption, rootData, false};
    // With an empty parentFL the children are the rows of all levels in one flat list, ordered by
    // BM.
    const SqlCondition c = levelCondition(where, parentFL, onlyEnabled, true);
    tree.children = categoryNodes(levelSelect(table, c), c.params);
    if (withExtras)
        addExtras(tree,
                  QStringLiteral("select distinct coalesce(LB,?) as LB from BM_YP where not exists(select 1 from BM_YPLB "
                                 "where BM=BM_YP.LB) or LB is null order by LB"),
                  {QString("")});
    return tree;
}

std::vector<CategoryNode> ExpandCategory(const QString &parentFL, bool onlyEnabled, const QString &table,
                                         const SqlCondition &where)
{
    const SqlCondition c = levelCondition(where, parentFL, onlyEnabled, false);
    return categoryNodes(levelSelect(table, c), c.params);
}

} // namespace BLL_1
