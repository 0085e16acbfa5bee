#pragma once
// The window of a code-table editor (CodeTableEditor): a category tree on the left where the
// table hangs under one, the editable data grid of the batch on the right, a navigator with add
// and delete, and the tool bar Save, Export, Print, (Columns,) Exit. Esc closes it; closing with
// unsaved changes asks the member's question first. A member derives from it, gives its editor
// and tree, declares its grid columns and adds its own controls:
//
//   TFormZL_DQ::TFormZL_DQ(QWidget *parent)
//       : CodeTableWindow(new RegionEditor, QStringLiteral("FormZL_DQ"), parent)
//   {
//       setTree({"BM_DQ", "*", "地区资料", false, {}});
//       addColumn("BM", "编码", 80);
//       addColumn("MC", "名称", 160);
//       addCheckColumn("QY_FLAG", "启用");
//       finishGrid();     // the operator's stored layout, then the first node opened
//   }

#include "CodeTableEditor.h"
#include "SqlCondition.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DataGrid;
class QHBoxLayout;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

/// The tree beside the grid: the rows of `table` under a root node with `rootCode`.
struct CodeTableTree {
    QString table;
    QString rootCode;
    QString rootCaption;
    bool onlyEnabled = false;
    /// Further condition on the tree's rows (" and ..."), values bound.
    SqlCondition where;
};

class CodeTableWindow : public QWidget {
    Q_OBJECT
public:
    /// Takes the editor. `formName` is the object name (the key of the stored grid layout and of
    /// the tab); the caption is the editor's.
    CodeTableWindow(CodeTableEditor *editor, const QString &formName, QWidget *parent = nullptr);
    ~CodeTableWindow() override;

    CodeTableEditor &editor() { return *m_editor; }
    DataGrid *grid() const { return DBGridEh1; }
    QTreeWidget *tree() const { return tv_lb; }

    DataGrid *DBGridEh1 = nullptr;
    QTreeWidget *tv_lb = nullptr;
    QToolButton *tbSave = nullptr;
    QToolButton *tbDC = nullptr;
    QToolButton *tbPrint = nullptr;
    QToolButton *tbBL = nullptr; ///< Columns; shown only where the member offers it
    QToolButton *tbExit = nullptr;
    QToolButton *nvInsert = nullptr;
    QToolButton *nvDelete = nullptr;

    /// Asks the member's question when the batch holds changes; false keeps the window open.
    bool canClose();
    /// Shows only the rows the test accepts (no new query); an empty test shows every row.
    void setRowFilter(std::function<bool(int row)> accepts);
    void applyRowFilter();
    /// Applies the member's per-operator visibility and read-only rules again (after the column
    /// set-up, which may show any column).
    virtual void columnsChanged() {}

public slots:
    /// Ends an open cell edit, then saves the batch (nothing while the grid is closed).
    bool tbSaveClick();
    void tbDCClick();
    void tbPrintClick();
    void tbBLClick();
    void tbExitClick();
    /// Navigator: a new row at the end, or the current row deleted into the batch.
    void nvInsertClick();
    void nvDeleteClick();
    /// Another tree node: the question about unsaved changes, then its rows.
    void tv_lbChange(QTreeWidgetItem *node);
    /// A clicked node's children are read once.
    void tv_lbClick(QTreeWidgetItem *node);

protected:
    /// Shows the tree and loads it (root selected, its rows opened).
    void setTree(const CodeTableTree &tree);
    /// Grid columns over the editor's fields; a width of 0 follows the field.
    int addColumn(const QString &field, const QString &title, int width = 0, bool visible = true);
    /// A check box over a 'T'/'F' field (or the given values).
    int addCheckColumn(const QString &field, const QString &title, const QString &checked = QStringLiteral("T"),
                       const QString &unchecked = QStringLiteral("F"), int width = 40);
    /// A column edited through a drop-down list; `editable` lets the operator type other text.
    /// With `values`, the list shows `items` and stores the value of the same position.
    int addPickColumn(const QString &field, const QString &title, const QStringList &items, bool editable, int width = 0,
                      const QStringList &values = {});
    /// A time-of-day column stored as "hh:mm" and typed through a validated mask.
    int addTimeColumn(const QString &field, const QString &title, int width = 0);
    /// The navigator's moves (first, prior, next, last) before its add and delete buttons.
    void showRowNavigator();
    /// The operator's stored layout (unless told not to), then the rows of the root (or of the
    /// table without a tree) are opened. Call at the end of the member's constructor.
    void finishGrid(bool storedLayout = true);
    /// Where members add buttons of their own (after the navigator, before Exit).
    QHBoxLayout *toolBarLayout() const { return m_toolBar; }
    /// The right side under the grid, for members' own panels.
    QVBoxLayout *rightLayout() const { return m_right; }
    /// The place beside the grid (the employees' post list).
    QHBoxLayout *gridRowLayout() const { return m_gridRow; }
    /// Closes an open cell editor of the grid, storing what it holds.
    void postEdit();
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<CodeTableEditor> m_editor;
    CodeTableTree m_treeSpec;
    bool m_hasTree = false;
    QHBoxLayout *m_toolBar = nullptr;
    QHBoxLayout *m_gridRow = nullptr;
    QVBoxLayout *m_right = nullptr;
    QTreeWidgetItem *m_lastNode = nullptr;
    bool m_changingNode = false;
    std::function<bool(int)> m_filter;
};
