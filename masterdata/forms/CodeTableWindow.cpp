/*
 * Provides a window that edits one code table through a CodeTableEditor, with an optional category
 * tree beside the grid. After construction, setTree comes first if there is a tree, then the
 * add...Column calls, and finishGrid last, because it applies the stored layout to the declared
 * columns and opens the first node. Later node changes go through tv_lbChange, which offers to
 * save before it opens the next node. Edits wait in the editor until tbSaveClick, and postEdit
 * commits an open cell before the rows are saved, output, changed or left. m_changingNode silences
 * tv_lbChange while the window itself works on the tree.
 */
#include "forms/CodeTableWindow.h"

#include "DataModule.h"
#include "GridRules.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/PickListDelegate.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using WindowParts::ReportedAsError;

// The editor must not be null: its spec and rows are used at once. formName becomes the object
// name, which is also the key under which the column layout is stored.
CodeTableWindow::CodeTableWindow(CodeTableEditor *editor, const QString &formName, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(formName);
    setWindowTitle(m_editor->spec().caption);
    // An accepted close deletes the window, so it has to be created with new. An ignored close
    // event leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DMForm::FormFont());

    tbSave = WindowParts::ToolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"), 56);
    tbDC = WindowParts::ToolButton(this, QStringLiteral("tbDC"), QStringLiteral("导出[&E]"), 56);
    tbPrint = WindowParts::ToolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"), 56);
    tbBL = WindowParts::ToolButton(this, QStringLiteral("tbBL"), QStringLiteral("栏目[&L]"), 56);
    tbExit = WindowParts::ToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&X]"), 56);
    nvInsert = WindowParts::ToolButton(this, QStringLiteral("nvInsert"), QStringLiteral("增加"), 56);
    nvDelete = WindowParts::ToolButton(this, QStringLiteral("nvDelete"), QStringLiteral("删除"), 56);
    nvInsert->setToolTip(QStringLiteral("增加一行"));
    nvDelete->setToolTip(QStringLiteral("删除当前行"));

    // Kept as a separate layout inside bar, so that buttons added to it later stay left of the
    // stretch and the exit button stays at the right edge.
    m_toolBar = new QHBoxLayout;
    m_toolBar->setSpacing(2);
    for (QToolButton *b : {tbSave, tbDC, tbPrint, tbBL})
        m_toolBar->addWidget(b);
    m_toolBar->addSpacing(12);
    m_toolBar->addWidget(nvInsert);
    m_toolBar->addWidget(nvDelete);
    m_toolBar->addSpacing(12);
    auto *bar = new QHBoxLayout;
    bar->addLayout(m_toolBar);
    bar->addStretch();
    bar->addWidget(tbExit);

    tv_lb = new QTreeWidget(this);
    tv_lb->setObjectName(QStringLiteral("tv_lb"));
    tv_lb->setHeaderHidden(true);
    // Stays hidden unless setTree is called.
    tv_lb->hide();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_editor->rows());
    DBGridEh1->gridLayout().clearColumns(); // the member declares the columns it shows
    DBGridEh1->setTitleClickSorts(true);

    auto *rightSide = new QWidget(this);
    m_right = new QVBoxLayout(rightSide);
    m_right->setContentsMargins(0, 0, 0, 0);
    m_gridRow = new QHBoxLayout;
    m_gridRow->addWidget(DBGridEh1, 1);
    m_right->addLayout(m_gridRow, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(tv_lb);
    splitter->addWidget(rightSide);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    connect(tbSave, &QToolButton::clicked, this, &CodeTableWindow::tbSaveClick);
    connect(tbDC, &QToolButton::clicked, this, &CodeTableWindow::tbDCClick);
    connect(tbPrint, &QToolButton::clicked, this, &CodeTableWindow::tbPrintClick);
    connect(tbBL, &QToolButton::clicked, this, &CodeTableWindow::tbBLClick);
    connect(tbExit, &QToolButton::clicked, this, &CodeTableWindow::tbExitClick);
    connect(nvInsert, &QToolButton::clicked, this, &CodeTableWindow::nvInsertClick);
    connect(nvDelete, &QToolButton::clicked, this, &CodeTableWindow::nvDeleteClick);
    connect(tv_lb, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { tv_lbChange(current); });
    // Views hide rows by row number, so the hidden state no longer fits once rows are reloaded or
    // inserted. Both signals therefore run the filter over all rows again.
    connect(m_editor.get(), &CodeTableEditor::reloaded, this, &CodeTableWindow::applyRowFilter);
    connect(&m_editor->rows(), &QAbstractItemModel::rowsInserted, this, &CodeTableWindow::applyRowFilter);
    connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) { tv_lbClick(node); });
}

CodeTableWindow::~CodeTableWindow()
{
    // The grid shows the editor's rows: it goes first.
    delete DBGridEh1;
    // The base class would delete the grid only after this class's own members are gone.
    DBGridEh1 = nullptr;
}

void CodeTableWindow::setTree(const CodeTableTree &tree)
{
    m_treeSpec = tree;
    m_hasTree = true;
    tv_lb->show();
    // The tree's signals have been connected since the constructor. Without the flag, an item made
    // current during filling would open its node before the columns are declared; the first open
    // belongs to finishGrid.
    m_changingNode = true;
    ReportedAsError([&] {
        BLL_1::LoadCategoryTree(tv_lb, tree.rootCode, tree.rootCaption, QStringLiteral("*"), tree.onlyEnabled, false,
                                tree.table, tree.where);
    });
    m_changingNode = false;
    // Remembers the starting node, so that a signal for this same item does not open it again.
    m_lastNode = tv_lb->currentItem();
}

int CodeTableWindow::addColumn(const QString &field, const QString &title, int width, bool visible)
{
    GridLayout &layout = DBGridEh1->gridLayout();
    const int c = layout.addColumn(field, title, width);
    layout.column(c).visible = visible;
    layout.notifyChanged();
    return c;
}

int CodeTableWindow::addCheckColumn(const QString &field, const QString &title, const QString &checked,
                                    const QString &unchecked, int width)
{
    GridLayout &layout = DBGridEh1->gridLayout();
    // Adds the column directly and not through addColumn, so the grid is notified once, when the
    // check box and its two values are already set.
    const int c = layout.addColumn(field, title, width);
    GridColumn &column = layout.column(c);
    column.checkBox = true;
    column.checkedValue = checked;
    column.uncheckedValue = unchecked;
    layout.notifyChanged();
    return c;
}

int CodeTableWindow::addPickColumn(const QString &field, const QString &title, const QStringList &items, bool editable,
                                   int width, const QStringList &values)
{
    const int c = addColumn(field, title, width);
    // The list is attached by field name and not by index, so the column is added first.
    DMForm::SetColumnPickList(DBGridEh1, field, items, editable, values);
    return c;
}

int CodeTableWindow::addTimeColumn(const QString &field, const QString &title, int width)
{
    const int c = addColumn(field, title, width);
    DMForm::SetColumnTimeOfDay(DBGridEh1, field);
    return c;
}

void CodeTableWindow::showRowNavigator()
{
    // Using the position of nvInsert puts the navigator just before the insert button.
    WindowParts::AddRowNavigator(this, m_toolBar, m_editor->rows(), m_toolBar->indexOf(nvInsert));
}

void CodeTableWindow::setRowFilter(std::function<bool(int)> accepts)
{
    // An empty function removes the filter, and every row shows again.
    m_filter = std::move(accepts);
    applyRowFilter();
}

void CodeTableWindow::applyRowFilter()
{
    RowSetModel &rows = m_editor->rows();
    // Both views must hide the same rows, or the frozen columns would no longer line up with the
    // rest. If the filter rejects row 2, row 2 is hidden in each; without a filter the expression
    // is false and the row shows.
    for (QTableView *v : {DBGridEh1->view(), DBGridEh1->frozenView()})
        for (int r = 0; r < rows.rowCount(); ++r)
            v->setRowHidden(r, m_filter && !m_filter(r));
}

void CodeTableWindow::finishGrid(bool storedLayout)
{
    // The stored layout can only be applied to columns that already exist, so this follows the
    // add...Column calls.
    ReportedAsError([&] {
        if (storedLayout)
            DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), objectName(), QString());
    });
    // Called whether or not a stored layout was used, so a member can rely on it before the first
    // rows arrive.
    columnsChanged();
    ReportedAsError([&] {
        // With a tree, the first rows are those of its current node; without one, the code "*" is
        // opened.
        if (m_hasTree)
            m_editor->openNode(BLL_1::NodeData(tv_lb->currentItem()));
        else
            m_editor->openNode(QStringLiteral("*"));
    });
}

void CodeTableWindow::postEdit() { WindowParts::CommitOpenEditor(DBGridEh1); }

bool CodeTableWindow::tbSaveClick()
{
    // Without an open row set there is nothing to save, and the caller gets false.
    if (!m_editor->isOpen())
        return false;
    postEdit();
    bool saved = false;
    ReportedAsError([&] { saved = m_editor->save(); });
    // When the tree and the grid show the same table, a save may have changed the tree's own
    // entries, so that branch is refreshed. The comparison ignores case: "BM_DQ" and "bm_dq" count
    // as one table. A tree over another table is left alone.
    if (saved && m_hasTree && m_treeSpec.table.compare(m_editor->spec().table, Qt::CaseInsensitive) == 0) {
        m_changingNode = true;
        ReportedAsError([&] {
            BLL_1::ExpandCategory(nullptr, tv_lb, BLL_1::NodeData(tv_lb->currentItem()), m_treeSpec.onlyEnabled,
                                  m_treeSpec.table, m_treeSpec.where);
        });
        m_changingNode = false;
    }
    return saved;
}

void CodeTableWindow::tbDCClick()
{
    if (!m_editor->isOpen())
        return;
    // Brings text still being typed into the exported rows.
    postEdit();
    DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void CodeTableWindow::tbPrintClick()
{
    if (!m_editor->isOpen())
        return;
    postEdit();
    // Prints the model of the grid layout, not the editor's rows directly.
    DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *DBGridEh1->gridLayout().tableModel(), 9, false, 1, 0,
                              this);
}

void CodeTableWindow::tbBLClick()
{
    // Uses the same key as finishGrid, the object name with an empty second part, so a changed
    // layout is found again when the window is next opened.
    ReportedAsError([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), QString()); });
    columnsChanged();
}

// window() gives the outermost widget. If that is not a dialog, the window is closed through
// CloseForm.
void CodeTableWindow::tbExitClick()
{
    // A member shown inside a modal dialog closes the dialog.
    if (auto *dialog = qobject_cast<QDialog *>(window()); dialog && static_cast<QWidget *>(dialog) != this) {
        dialog->close();
        return;
    }
    DMForm::CloseForm(this);
}

bool CodeTableWindow::canClose()
{
    postEdit();
    // With nothing pending the question is skipped and the result is true. Otherwise the
    // operator's answer decides.
    return !m_editor->hasPendingChanges() || FormDM->prompter().askYesNo(m_editor->spec().closeQuestion);
}

void CodeTableWindow::nvInsertClick()
{
    postEdit();
    // Stays -1 when no row was made, and the current cell is then left alone.
    int row = -1;
    ReportedAsError([&] { row = m_editor->insertRow(); });
    if (row < 0)
        return;
    QTableView *view = DBGridEh1->view();
    // The cursor goes to the code column, or to column 0 when that column is not in the grid.
    const int column = std::max(0, DBGridEh1->gridLayout().indexOfField(m_editor->spec().codeColumn));
    view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
}

void CodeTableWindow::nvDeleteClick()
{
    postEdit();
    // Read after postEdit; a negative value means there is no current row to delete.
    const int row = m_editor->rows().currentRow();
    if (row >= 0)
        ReportedAsError([&] { m_editor->deleteRow(row); });
}

void CodeTableWindow::tv_lbChange(QTreeWidgetItem *node)
{
    // Nothing happens while the window changes the tree itself, when no item is current, when the
    // tree's Tag is 1, or when the node is the one already opened.
    if (m_changingNode || !node || tv_lb->property("Tag").toInt() == 1 || node == m_lastNode)
        return;
    // Must come before the check for pending changes, or text in an open cell would not be
    // counted.
    postEdit();
    if (m_editor->hasPendingChanges()
        && FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), kDefaultCaption, PromptButton::Yes))
        tbSaveClick();
    // Set before the rows are opened, so a repeated signal for this node returns early.
    m_lastNode = node;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportedAsError([&] { m_editor->openNode(BLL_1::NodeData(node)); });
    QApplication::restoreOverrideCursor();
}

void CodeTableWindow::tv_lbClick(QTreeWidgetItem *node)
{
    // A node without a parent is top level and is not expanded here.
    if (!node || !m_hasTree || node->parent() == nullptr)
        return;
    // Expanding may alter the items and with them the current one. The flag keeps that from
    // opening a node. When a click moves to another node, Qt reports the change of current item
    // before the click, so the rows have been opened by then.
    m_changingNode = true;
    ReportedAsError([&] {
        BLL_1::ExpandCategory(tv_lb, tv_lb, BLL_1::NodeData(node), m_treeSpec.onlyEnabled, m_treeSpec.table,
                              m_treeSpec.where);
    });
    m_changingNode = false;
}

void CodeTableWindow::closeEvent(QCloseEvent *event)
{
    if (!canClose()) {
        // Ignoring the event also prevents the deletion that WA_DeleteOnClose would bring.
        event->ignore();
        return;
    }
    event->accept();
}

void CodeTableWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same path as the exit button. It arrives here only if the focused child did
    // not use the key itself, as an open cell editor does to cancel.
    if (event->key() == Qt::Key_Escape) {
        tbExitClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
