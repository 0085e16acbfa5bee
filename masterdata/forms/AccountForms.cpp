/*
 * Puts an account chart on screen in one shared panel and wraps that panel in a window for editing
 * and a dialog for picking. A class tab sets the chart's class and rebuilds the tree; selecting a
 * tree node loads its rows into the grid and adjusts the visible columns. The panel's constructor
 * loads no class, so its owner has to call openClass. Actions first commit the open cell editor,
 * then call the chart inside Reported. Both wrappers ask the chart's closeQuery before closing,
 * except when an account has been chosen.
 */
#include "forms/AccountForms.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using WindowParts::Reported;

namespace {

// A fixed drop-down over a grid column.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(const QStringList &items, QObject *parent) : QStyledItemDelegate(parent), m_items(items) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->addItems(m_items);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // A value that is not among the items gives -1, which leaves the box without a selection.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_items;
};

} // namespace

// The window kind decides here which buttons, menu entries, shortcuts and code rules exist;
// tbChoice is created for the pick-list alone.
AccountChartPanel::AccountChartPanel(AccountChart::Window window, QWidget *parent) : QWidget(parent), m_chart(window)
{
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *tools = new QHBoxLayout;
    auto *nvInsert = WindowParts::ToolButton(this, QStringLiteral("nvInsert"), QStringLiteral("增加"), 56);
    auto *nvDelete = WindowParts::ToolButton(this, QStringLiteral("nvDelete"), QStringLiteral("删除"), 56);
    tbSave = WindowParts::ToolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"), 56);
    tbDC = WindowParts::ToolButton(this, QStringLiteral("tbDC"), QStringLiteral("导出[&O]"), 56);
    tbPrint = WindowParts::ToolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"), 56);
    tbExit = WindowParts::ToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"), 56);
    for (QToolButton *b : {nvInsert, nvDelete, tbSave, tbDC, tbPrint})
        tools->addWidget(b);
    if (window == AccountChart::Window::PickList) {
        tbChoice = WindowParts::ToolButton(this, QStringLiteral("tbChoice"), QStringLiteral("选中[&O]"), 56);
        tools->addWidget(tbChoice);
        // From the keyboard the button takes the focus from the tree; an account without
        // sub-accounts shows no rows, so it can only be taken from the tree.
        connect(tbChoice, &QToolButton::clicked, this,
                [this] { choose(tv_km->hasFocus() || m_chart.rows().rowCount() == 0); });
    }
    tools->addWidget(tbExit);
    tools->addStretch();
    layout->addLayout(tools);

    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // Tab index 0 stands for class 1, hence the index + 1 in TabControl1Change. The tabs are added
    // before currentChanged is connected, because the first one becomes current at once and the
    // handler needs the tree and grid created below.
    for (int c = 1; c <= 5; ++c)
        TabControl1->addTab(QStringLiteral("&%1.").arg(c) + AccountChart::ClassName(c));
    layout->addWidget(TabControl1);

    auto *split = new QSplitter(this);
    tv_km = new QTreeWidget(split);
    tv_km->setObjectName(QStringLiteral("tv_km"));
    tv_km->setHeaderHidden(true);
    tv_km->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridEh1 = new DataGrid(split);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 560});
    layout->addWidget(split, 1);

    RowSetModel &rows = m_chart.rows();
    DBGridEh1->setDataSet(&rows);
    GridLayout &g = DBGridEh1->gridLayout();
    g.clearColumns();
    g.addColumn(QStringLiteral("BM"), QStringLiteral("科目编码"), 110);
    g.addColumn(QStringLiteral("MC"), QStringLiteral("科目名称"), 150);
    const int fx = g.addColumn(QStringLiteral("FX"), QStringLiteral("余额方向"), 60);
    const int lx = g.addColumn(QStringLiteral("LX"), QStringLiteral("科目类型"), 100);
    for (const auto &[field, title] : {std::pair{"FZ_DW", "辅助核算|往来单位"}, std::pair{"FZ_BM", "辅助核算|部门"},
                                       std::pair{"FZ_YG", "辅助核算|员工"}}) {
        const int c = g.addColumn(QString::fromLatin1(field), QString::fromUtf8(title), 64);
        g.column(c).checkBox = true;
    }
    const int qy = g.addColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"), 40);
    g.column(qy).checkBox = true;
    g.addColumn(QStringLiteral("QC"), QStringLiteral("科目全称"), 220);
    // Looked up by field name, as the number returned by addColumn was not kept.
    g.column(g.indexOfField(QStringLiteral("QC"))).readOnly = true;
    g.notifyChanged();
    // The view does not take ownership of delegates, so the panel is their parent. They are bound
    // to the column numbers returned above.
    DBGridEh1->view()->setItemDelegateForColumn(fx, new ChoiceDelegate({QStringLiteral("借"), QStringLiteral("贷")}, this));
    DBGridEh1->view()->setItemDelegateForColumn(lx, new ChoiceDelegate(AccountChart::AccountTypes(), this));

    // Typed codes and the auxiliary flags go through the chart's rules.
    auto inRule = std::make_shared<bool>(false);
    // Typed values for these fields are handed to the chart, and the guard then returns false so
    // that the raw value is not stored on top of the chart's result. While the chart runs, inRule
    // lets its own writes to the rows through; otherwise they would enter the rule again. The flag
    // is shared because the stored guard outlives this constructor.
    rows.setChangeGuard([this, inRule, window](int row, const QString &field, const QVariant &value) {
        if (*inRule)
            return true;
        const QString f = field.toUpper();
        // In the pick-list a typed code is an ordinary change and passes straight through.
        const bool code = f == QLatin1String("BM") && window == AccountChart::Window::Accounts;
        const bool flag = f == QLatin1String("FZ_DW") || f == QLatin1String("FZ_BM") || f == QLatin1String("FZ_YG");
        if (!code && !flag)
            return true;
        *inRule = true;
        Reported([&] {
            if (code)
                m_chart.setCodeText(row, value.toString());
            else
                m_chart.setAuxiliary(row, f, value.toString() == QLatin1String("T"));
        });
        *inRule = false;
        return false;
    });

    connect(nvInsert, &QToolButton::clicked, this, &AccountChartPanel::nvInsertClick);
    connect(nvDelete, &QToolButton::clicked, this, &AccountChartPanel::nvDeleteClick);
    connect(tbSave, &QToolButton::clicked, this, &AccountChartPanel::tbSaveClick);
    connect(tbDC, &QToolButton::clicked, this, &AccountChartPanel::tbDCClick);
    connect(tbPrint, &QToolButton::clicked, this, &AccountChartPanel::tbPrintClick);
    connect(tbExit, &QToolButton::clicked, this, &AccountChartPanel::exitRequested);
    connect(TabControl1, &QTabBar::currentChanged, this, &AccountChartPanel::TabControl1Change);
    // Selecting a node, by mouse, keyboard or code, loads its rows; a click in addition fills its
    // sub-nodes on the first visit.
    connect(tv_km, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *n) { tv_kmChange(n); });
    connect(tv_km, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { tv_kmClick(n); });
    connect(tv_km, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("刷新(&R)"), this, &AccountChartPanel::RefreshClick);
        menu.exec(tv_km->viewport()->mapToGlobal(at));
    });
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, [this, window](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("提取供货商(&G)"), this, [this] { generate(AccountChart::Source::Suppliers); });
        menu.addAction(QStringLiteral("提取客户(&K)"), this, [this] { generate(AccountChart::Source::Customers); });
        // The fourth source depends on the window: departments for the accounts window, warehouses
        // for the pick-list.
        if (window == AccountChart::Window::Accounts)
            menu.addAction(QStringLiteral("提取部门(&B)"), this, [this] { generate(AccountChart::Source::Departments); });
        else
            menu.addAction(QStringLiteral("提取仓库或库房(&C)"), this, [this] { generate(AccountChart::Source::Warehouses); });
        menu.addAction(QStringLiteral("提取员工(&Y)"), this, [this] { generate(AccountChart::Source::Employees); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("清空科目(&Q)"), this, &AccountChartPanel::TQ_QKClick);
        menu.exec(DBGridEh1->mapToGlobal(at));
    });
    if (window == AccountChart::Window::PickList) {
        connect(tv_km, &QTreeWidget::itemDoubleClicked, this, [this] { choose(true); });
        // Return and the keypad's Enter are separate keys. The shortcut works just while the tree
        // itself has the focus, so Enter keeps its meaning in the grid.
        for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
            auto *enter = new QShortcut(key, tv_km, nullptr, nullptr, Qt::WidgetShortcut);
            connect(enter, &QShortcut::activated, this, [this] { choose(true); });
        }
        connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { choose(false); });
    }
    // Runs while the panel is being built, ahead of the owner's openClass, which reads the tree.
    Reported([] { AccountChart::EnsureClassRows(); });
}

void AccountChartPanel::openClass(int classNo, const QString &accountName)
{
    // Class numbers outside 1 to 5 are pulled to the nearest end: 0 opens index 0 and 9 opens
    // index 4.
    const int index = qBound(1, classNo, 5) - 1;
    // Setting the index that is already current sends no signal, so in that case the handler is
    // called directly. This is what loads class 1 in a new panel, whose first tab is current from
    // the start.
    if (TabControl1->currentIndex() != index)
        TabControl1->setCurrentIndex(index); // rebuilds through the change handler
    else
        TabControl1Change(index);
    if (accountName.isEmpty())
        return;
    QString id;
    // The tree has been rebuilt by now, so its first level can be searched for this id. If nothing
    // matches, the root stays selected.
    Reported([&] { id = m_chart.firstLevelByName(accountName); });
    QTreeWidgetItem *root = tv_km->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole).toString() == id)
            tv_km->setCurrentItem(root->child(i));
}

void AccountChartPanel::TabControl1Change(int index)
{
    m_chart.setClass(index + 1);
    buildTree();
}

void AccountChartPanel::buildTree()
{
    // Clearing and filling the tree can change the current item; the flag makes tv_kmChange ignore
    // that until the root is ready.
    m_building = true;
    tv_km->clear();
    const AccountNode root = m_chart.root();
    auto *item = new QTreeWidgetItem(tv_km, {root.caption});
    // Qt::UserRole carries the account id that the chart's calls take, and the role after it tells
    // whether the children have been read.
    item->setData(0, Qt::UserRole, root.id);
    Reported([&] { addChildren(item); });
    item->setExpanded(true);
    m_building = false;
    tv_km->setCurrentItem(item);
    // Covers the case where the root is already current and setCurrentItem sends no signal.
    tv_kmChange(item);
}

void AccountChartPanel::addChildren(QTreeWidgetItem *node)
{
    // Old children are deleted first, so the method can be repeated on a filled node, as after
    // saving.
    qDeleteAll(node->takeChildren());
    for (const AccountNode &n : m_chart.children(node->data(0, Qt::UserRole).toString())) {
        auto *child = new QTreeWidgetItem(node, {n.caption});
        child->setData(0, Qt::UserRole, n.id);
    }
    // Set even when no children were found, so a later click does not query again. It comes last:
    // if a first reading throws, the node stays unmarked and the next click tries once more.
    node->setData(0, Qt::UserRole + 1, true);
}

void AccountChartPanel::tv_kmChange(QTreeWidgetItem *node)
{
    if (m_building || !node)
        return;
    // The editor is committed before selectNode, while the rows it belongs to are still the
    // selected ones.
    postEdit();
    Reported([&] { m_chart.selectNode(node->data(0, Qt::UserRole).toString()); });
    showColumns();
}

void AccountChartPanel::tv_kmClick(QTreeWidgetItem *node)
{
    // Sub-nodes are read one level at a time, on the first click. Moving through the tree with the
    // keyboard selects nodes without filling them.
    if (node && !node->data(0, Qt::UserRole + 1).toBool()) {
        Reported([&] { addChildren(node); });
        node->setExpanded(true);
    }
}

void AccountChartPanel::RefreshClick()
{
    buildTree();
}

// Called after each node selection, because the chart is asked anew whether the type and auxiliary
// columns apply.
void AccountChartPanel::showColumns()
{
    GridLayout &g = DBGridEh1->gridLayout();
    GridLayout::Update update(g);
    g.column(g.indexOfField(QStringLiteral("LX"))).visible = m_chart.typeColumnShown();
    for (const char *f : {"FZ_DW", "FZ_BM", "FZ_YG"})
        g.column(g.indexOfField(QString::fromLatin1(f))).visible = m_chart.auxiliaryColumnsShown();
}

void AccountChartPanel::postEdit() { WindowParts::CommitOpenEditor(DBGridEh1); }

void AccountChartPanel::tbSaveClick()
{
    postEdit();
    // Starts as false, so a save that ends in an exception counts as not saved and the tree is
    // left alone.
    bool saved = false;
    Reported([&] { saved = m_chart.save(); });
    if (!saved)
        return;
    // The selected node's children are read again.
    if (QTreeWidgetItem *node = tv_km->currentItem()) {
        Reported([&] { addChildren(node); });
        node->setExpanded(true);
    }
}

void AccountChartPanel::tbDCClick()
{
    if (m_chart.rows().isOpen())
        DMForm::ExportGridToExcel(*DBGridEh1, window()->windowTitle(), QStringLiteral("黑体"), 18, this);
}

void AccountChartPanel::tbPrintClick()
{
    if (m_chart.rows().isOpen())
        DMForm::PrintDataSetTable(window()->windowTitle(), QString(), QString(), *DBGridEh1->gridLayout().tableModel(), 9, false, 1, 0,
                                  this);
}

void AccountChartPanel::nvInsertClick()
{
    postEdit();
    // Stays -1 when no row was inserted, and the grid's current cell then does not move.
    int row = -1;
    Reported([&] { row = m_chart.insertRow(); });
    if (row >= 0)
        DBGridEh1->view()->setCurrentIndex(DBGridEh1->view()->model()->index(row, 0));
}

void AccountChartPanel::nvDeleteClick()
{
    postEdit();
    // The current row is read after the editor has been committed.
    Reported([&] { m_chart.deleteRow(m_chart.rows().currentRow()); });
}

void AccountChartPanel::generate(AccountChart::Source source)
{
    postEdit();
    Reported([&] { m_chart.generate(source); });
}

void AccountChartPanel::TQ_QKClick()
{
    postEdit();
    Reported([&] { m_chart.clearAll(); });
}

// Takes the account from the selected tree node or from the grid, as fromTree says; without a
// selected node the chart gets an empty id. The signal is sent just when the chart accepts the
// choice, so a refusal leaves the pick-list open.
void AccountChartPanel::choose(bool fromTree)
{
    AccountChoice choice;
    QTreeWidgetItem *node = tv_km->currentItem();
    bool ok = false;
    Reported([&] { ok = m_chart.choose(fromTree, node ? node->data(0, Qt::UserRole).toString() : QString(), choice); });
    if (ok)
        emit chosen(choice);
}

// ---- the accounts window ---------------------------------------------------------------------

TFormZL_KM::TFormZL_KM(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormZL_KM"));
    setWindowTitle(QStringLiteral("会计科目"));
    // The window deletes itself on closing, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new AccountChartPanel(AccountChart::Window::Accounts, this);
    layout->addWidget(m_panel);
    connect(m_panel, &AccountChartPanel::exitRequested, this, [this] { DMForm::CloseForm(this); });
    // Comes after the panel is in place and connected, as it reads the tree and the first rows.
    m_panel->openClass(1);
    resize(860, 520);
}

void TFormZL_KM::closeEvent(QCloseEvent *event)
{
    // An edit still open in a cell must reach the rows first, or closeQuery would decide without
    // it.
    m_panel->postEdit();
    bool may = true;
    Reported([&] { may = m_panel->chart().closeQuery(); });
    if (may)
        event->accept();
    else
        event->ignore();
}

void TFormZL_KM::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same route as the exit button and so also passes through closeEvent.
    if (event->key() == Qt::Key_Escape) {
        DMForm::CloseForm(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- the pick-list ---------------------------------------------------------------------------

TFormChoiceKM::TFormChoiceKM(QWidget *parent, const QString &name, const QString &tabNo) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChoiceKM"));
    setWindowTitle(QStringLiteral("<<会计科目>>选择"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new AccountChartPanel(AccountChart::Window::PickList, this);
    layout->addWidget(m_panel);
    // QDialog::reject ends in the virtual done, so the exit button, Escape and the window's close
    // button all reach the closeQuery check below.
    connect(m_panel, &AccountChartPanel::exitRequested, this, &QDialog::reject);
    connect(m_panel, &AccountChartPanel::chosen, this, [this](const AccountChoice &c) {
        m_choice = c;
        // Names the base class to bypass the override: a choice the chart has accepted closes the
        // dialog without asking closeQuery again.
        QDialog::done(QDialog::Accepted);
    });
    bool ok = false;
    const int tab = tabNo.toInt(&ok);
    // A tabNo that is not a number opens class 1; a number out of range is limited by openClass,
    // so "7" opens class 5.
    m_panel->openClass(ok ? tab : 1, name);
    resize(860, 520);
}

void TFormChoiceKM::done(int result)
{
    m_panel->postEdit();
    bool may = true;
    Reported([&] { may = m_panel->chart().closeQuery(); });
    // If closeQuery says no, the base method is not called and the dialog stays open with its
    // modal loop running.
    if (may)
        QDialog::done(result);
}

namespace DMForm {

// The three results are written after acceptance alone; on cancel the caller's values stay as they
// were.
bool ChooseAccount(const QString &tabNo, QStringList &path, QString &fullName, QString &auxiliary)
{
    TFormChoiceKM dialog(QApplication::activeWindow(), QString(), tabNo);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    path = dialog.choice().codes();
    fullName = dialog.choice().fullName;
    auxiliary = dialog.choice().auxiliary;
    return true;
}

bool ChooseAccountLeaf(const QString &tabNo, const QString &name, QString &leafCode, QString &fullName)
{
    TFormChoiceKM dialog(QApplication::activeWindow(), name, tabNo);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList codes = dialog.choice().codes();
    // Takes the last code of the chosen path, so codes "1002" and "01" give "01"; an empty path
    // gives an empty code.
    leafCode = codes.isEmpty() ? QString() : codes.last();
    fullName = dialog.choice().fullName;
    return true;
}

} // namespace DMForm
