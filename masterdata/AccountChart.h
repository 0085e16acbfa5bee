#pragma once
// The chart of accounts BM_KM without widgets: five class rows ("1" to "5") and accounts of three
// levels below them. An account's ID is the path of codes joined by ",", its QC the names joined
// by " - ", its FL the parent's ID. The accounts window and the account pick-list both keep the
// accounts under the selected tree node in one batch, check it on save and write it in one
// transaction; both can generate sub-accounts from partners, employees, departments or
// warehouses.
//
//   AccountChart chart(AccountChart::Window::Accounts);
//   chart.setClass(1);            // the asset tab
//   chart.selectNode("1");        // the root: first-level accounts
//   int row = chart.insertRow();  // 1001 on an empty chart
//   chart.save();

#include "SideTableRows.h"

#include <QString>
#include <QStringList>

#include <vector>

struct AccountNode {
    QString caption; ///< "<code>.<name>", or "全部(<class name>)" for the root
    QString id;      ///< the account's ID; the class number for the root
};

/// What the pick-list gives back.
struct AccountChoice {
    QString id;        ///< the path of codes joined by ","
    QString fullName;  ///< QC
    QString auxiliary; ///< "DW", "BM", "YG" or empty
    /// The codes of the path.
    QStringList codes() const { return id.split(QLatin1Char(','), Qt::SkipEmptyParts); }
};

class AccountChart {
public:
    enum class Window { Accounts, PickList };
    /// Where generated sub-accounts come from.
    enum class Source { Suppliers, Customers, Employees, Departments, Warehouses };

    explicit AccountChart(Window window);

    /// "资产类" ... "损益类"; empty outside 1 to 5.
    static QString ClassName(int classNo);
    /// Creates the missing class rows, written at once.
    static void EnsureClassRows();
    /// The types a first-level account may have.
    static QStringList AccountTypes();
    /// The source's word in the question ("供货商", "客户", "员工", "部门", "仓库或库房").
    static QString SourceName(Source source);

    Window window() const { return m_window; }
    SideTableRows &batch() { return m_batch; }
    RowSetModel &rows() { return m_batch.rows(); }
    const RowSetModel &rows() const { return m_batch.rows(); }

    // ---- the tree of the current class ----
    void setClass(int classNo);
    int classNo() const { return m_class; }
    AccountNode root() const;
    /// The accounts whose FL is `id`, in code order.
    std::vector<AccountNode> children(const QString &id) const;
    /// The ID of the first-level account of that name in the current class; empty when none.
    QString firstLevelByName(const QString &name) const;

    // ---- the selected node and its accounts ----
    /// Selecting a node: with unsaved changes asks "数据没有保存，现在保存吗？" (Yes saves), then
    /// reads the node's accounts. The root is the class number.
    void selectNode(const QString &id);
    void reload() { selectNode(m_parentId); }
    QString parentId() const { return m_parentId; }
    QString parentCode() const { return m_parentCode; }
    QString parentFullName() const { return m_parentQC; }
    /// 0 for the root, 1 under a first-level account, 2 under a second-level one, 3 under a third.
    int nodeLevel() const { return m_level; }
    /// The type column shows for first-level accounts only; the auxiliary columns for the first
    /// and second level.
    bool typeColumnShown() const { return m_level == 0; }
    bool auxiliaryColumnsShown() const { return m_level <= 1; }

    /// -1 after "科目编码不能超过三级！" under a third-level account.
    int insertRow();
    /// A code typed into the grid (accounts window): refused with "该编码已存在!" when the chart
    /// holds it; an empty text changes nothing. True when stored.
    bool setCodeText(int row, const QString &text);
    /// One auxiliary flag; 'T' clears the other two.
    void setAuxiliary(int row, const QString &field, bool on);
    /// Refused (with its message) when an opening-balance bill carries the account or it has
    /// sub-accounts; otherwise the row leaves the grid for the next save.
    bool deleteRow(int row);
    /// The save's check of one row; empty when it passes.
    QString checkRow(int row) const;
    bool save();
    bool hasPendingChanges() const { return m_batch.hasPendingChanges(); }
    /// "提取...": sub-accounts of the selected node from the source after the question; false when
    /// refused or not asked for.
    bool generate(Source source);
    /// "清空科目(&Q)".
    bool clearAll();
    /// Closing: true when the window may go.
    bool closeQuery();

    /// "选中[&O]": from the tree's selected node when the tree has the focus, else from the
    /// grid's current row. False when no account qualifies.
    bool choose(bool fromTree, const QString &treeNodeId, AccountChoice &choice) const;

private:
    QString nextCode() const;
    QString refusalOf(const QString &id) const;
    void completeRow(int row);

    Window m_window;
    SideTableRows m_batch;
    int m_class = 1;
    QString m_parentId;
    QString m_parentCode;
    QString m_parentQC;
    QString m_parentFX;
    int m_level = 0;
};
