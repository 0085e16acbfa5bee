#include "forms/CodeTableWindow.h"

#include "DataModule.h"
#include "GridRules.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A drop-down list editor for one grid column.
class PickListDelegate : public QStyledItemDelegate {
public:
    PickListDelegate(const QStringList &items, bool editable, QObject *parent)
        : QStyledItemDelegate(parent), m_items(items), m_editable(editable)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("pickList"));
        combo->setEditable(m_editable);
        combo->addItems(m_items);
        combo->setMaxVisibleItems(20);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        const int i = combo->findText(text);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (m_editable)
            combo->setEditText(text);
        else
            combo->setCurrentIndex(-1);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const QString text = combo->currentText();
        if (text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
    }

private:
    QStringList m_items;
    bool m_editable;
};

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumWidth(56);
    return b;
}

// Event handlers let nothing escape: a failed statement is shown with its reason.
template <typename F>
void reported(F &&work)
{
    try {
        work();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

} // namespace

CodeTableWindow::CodeTableWindow(CodeTableEditor *editor, const QString &formName, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(formName);
    setWindowTitle(m_editor->spec().caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DMForm::FormFont());

    tbSave = toolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
    tbDC = toolButton(this, QStringLiteral("tbDC"), QStringLiteral("导出[&E]"));
    tbPrint = toolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
    tbBL = toolButton(this, QStringLiteral("tbBL"), QStringLiteral("栏目[&L]"));
    tbExit = toolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&X]"));
    nvInsert = toolButton(this, QStringLiteral("nvInsert"), QStringLiteral("增加"));
    nvDelete = toolButton(this, QStringLiteral("nvDelete"), QStringLiteral("删除"));
    nvInsert->setToolTip(QStringLiteral("增加一行"));
    nvDelete->setToolTip(QStringLiteral("删除当前行"));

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
    tv_lb->hide();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_editor->rows());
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
    connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) { tv_lbClick(node); });
}

CodeTableWindow::~CodeTableWindow()
{
    // The grid shows the editor's rows: it goes first.
    delete DBGridEh1;
    DBGridEh1 = nullptr;
}

void CodeTableWindow::setTree(const CodeTableTree &tree)
{
    m_treeSpec = tree;
    m_hasTree = true;
    tv_lb->show();
    m_changingNode = true;
    reported([&] {
        BLL_1::LoadCategoryTree(tv_lb, tree.rootCode, tree.rootCaption, QStringLiteral("*"), tree.onlyEnabled, false,
                                tree.table, tree.where);
    });
    m_changingNode = false;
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
    const int c = layout.addColumn(field, title, width);
    GridColumn &column = layout.column(c);
    column.checkBox = true;
    column.checkedValue = checked;
    column.uncheckedValue = unchecked;
    layout.notifyChanged();
    return c;
}

int CodeTableWindow::addPickColumn(const QString &field, const QString &title, const QStringList &items, bool editable,
                                   int width)
{
    const int c = addColumn(field, title, width);
    DBGridEh1->view()->setItemDelegateForColumn(c, new PickListDelegate(items, editable, DBGridEh1->view()));
    DBGridEh1->frozenView()->setItemDelegateForColumn(c, new PickListDelegate(items, editable, DBGridEh1->frozenView()));
    return c;
}

void CodeTableWindow::finishGrid(bool storedLayout)
{
    reported([&] {
        if (storedLayout)
            DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), objectName(), QString());
    });
    columnsChanged();
    reported([&] {
        if (m_hasTree)
            m_editor->openNode(BLL_1::NodeData(tv_lb->currentItem()));
        else
            m_editor->openNode(QStringLiteral("*"));
    });
}

void CodeTableWindow::postEdit()
{
    QTableView *view = DBGridEh1->view();
    QWidget *focus = QApplication::focusWidget();
    for (QTableView *v : {view, DBGridEh1->frozenView()}) {
        if (!focus || !v->viewport()->isAncestorOf(focus))
            continue;
        QWidget *editor = focus;
        while (editor->parentWidget() && editor->parentWidget() != v->viewport())
            editor = editor->parentWidget();
        QAbstractItemDelegate *delegate = v->itemDelegateForIndex(v->currentIndex());
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool CodeTableWindow::tbSaveClick()
{
    if (!m_editor->isOpen())
        return false;
    postEdit();
    bool saved = false;
    reported([&] { saved = m_editor->save(); });
    if (saved && m_hasTree && m_treeSpec.table.compare(m_editor->spec().table, Qt::CaseInsensitive) == 0) {
        m_changingNode = true;
        reported([&] {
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
    postEdit();
    DMForm::ExportDataSetToExcel(*DBGridEh1->gridLayout().tableModel(), windowTitle(), QStringLiteral("黑体"), 18, this);
}

void CodeTableWindow::tbPrintClick()
{
    if (!m_editor->isOpen())
        return;
    postEdit();
    DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *DBGridEh1->gridLayout().tableModel(), 9, false, 1, 0,
                              this);
}

void CodeTableWindow::tbBLClick()
{
    reported([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), QString()); });
    columnsChanged();
}

void CodeTableWindow::tbExitClick() { DMForm::CloseForm(this); }

void CodeTableWindow::nvInsertClick()
{
    postEdit();
    int row = -1;
    reported([&] { row = m_editor->insertRow(); });
    if (row < 0)
        return;
    QTableView *view = DBGridEh1->view();
    const int column = std::max(0, DBGridEh1->gridLayout().indexOfField(m_editor->spec().codeColumn));
    view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
}

void CodeTableWindow::nvDeleteClick()
{
    postEdit();
    const int row = m_editor->rows().currentRow();
    if (row >= 0)
        reported([&] { m_editor->deleteRow(row); });
}

void CodeTableWindow::tv_lbChange(QTreeWidgetItem *node)
{
    if (m_changingNode || !node || tv_lb->property("Tag").toInt() == 1 || node == m_lastNode)
        return;
    postEdit();
    if (m_editor->hasPendingChanges()
        && FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), kDefaultCaption, PromptButton::Yes))
        tbSaveClick();
    m_lastNode = node;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reported([&] { m_editor->openNode(BLL_1::NodeData(node)); });
    QApplication::restoreOverrideCursor();
}

void CodeTableWindow::tv_lbClick(QTreeWidgetItem *node)
{
    if (!node || !m_hasTree || node->parent() == nullptr)
        return;
    m_changingNode = true;
    reported([&] {
        BLL_1::ExpandCategory(tv_lb, tv_lb, BLL_1::NodeData(node), m_treeSpec.onlyEnabled, m_treeSpec.table,
                              m_treeSpec.where);
    });
    m_changingNode = false;
}

void CodeTableWindow::closeEvent(QCloseEvent *event)
{
    postEdit();
    if (m_editor->hasPendingChanges() && !FormDM->prompter().askYesNo(m_editor->spec().closeQuestion)) {
        event->ignore();
        return;
    }
    event->accept();
}

void CodeTableWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        tbExitClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
