/*
 * Edits the rights of an operator or of a rights group. LoadSubjects fills the left tree for the
 * chosen mode, tvChange loads the selected subject's four lists into m_lists, and LoadRights draws
 * them on the four pages: menu, bills, departments and others. Ticks live in the two trees,
 * m_bills and m_others until tbSaveClick joins them into lists again and stores them. m_loaded
 * tells whether a subject's lists are on screen, and m_filling mutes the handlers while code fills
 * the widgets.
 */
#include "forms/SetupQXForm.h"

#include "DataModule.h"
#include "ReportErrors.h"
#include "Prompter.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/MainForm.h"
#include "forms/ZL_QXZForm.h"
#include "forms/TMyTreeView.h"
#include "forms/Keyboard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace RightsEditor;

namespace {

// Tree nodes carry their subject key and whether they are an operator beside the text, both in
// column 0.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kOperatorRole = Qt::UserRole + 1;

// Gives the first main window among the top-level widgets, or null when there is none. Both
// callers go on without it.
TFormMain *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<TFormMain *>(w))
            return m;
    return nullptr;
}

// The flags leave out ItemIsEditable, so a cell can be ticked but no text can be typed into it.
QTableWidgetItem *tickItem(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TFormSetupQX::TFormSetupQX(TFormDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormSetupQX"));
    setWindowTitle(QStringLiteral("操作权限设置"));
    setFont(DMForm::FormFont());
    // The widgets come first because LoadSubjects fills and hides them. m_bills and m_others are
    // only catalogues at this point; their ticks are set by LoadRights once a subject is chosen.
    buildWindow();
    DMForm::ReportErrors([&] {
        m_bills = TBillRightsTable(BillKinds(m_dm.MainConnection));
        m_others = OtherRights(m_dm.MainConnection, QString());
    });
    PageControl1->setCurrentIndex(0);
    LoadSubjects();
}

TFormSetupQX::~TFormSetupQX() = default;

void TFormSetupQX::buildWindow()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The object name given here is what button() searches for among the toolbar's children, so
    // renaming an action breaks such a lookup.
    auto add = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                      void (TFormSetupQX::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(ToolBar1, style()->standardIcon(icon), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add("tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, &TFormSetupQX::tbSaveClick);
    add("tbQXZ", QStringLiteral("权限组"), QStyle::SP_FileDialogListView, &TFormSetupQX::tbQXZClick);
    add("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &TFormSetupQX::tbExitClick);

    auto *radio = new QGroupBox(QStringLiteral("操作类型"), this);
    radio->setObjectName(QStringLiteral("RadioGroup1"));
    rbOperators = new QRadioButton(QStringLiteral("设置员工权限"), radio);
    rbGroups = new QRadioButton(QStringLiteral("设置权限组权限"), radio);
    rbOperators->setChecked(true);
    auto *radioLayout = new QHBoxLayout(radio);
    radioLayout->addWidget(rbOperators);
    radioLayout->addWidget(rbGroups);
    radioLayout->addStretch();
    // The two radio buttons exclude each other, so rbGroups toggles once for each change in either
    // direction. Connecting both would load the subjects twice.
    connect(rbGroups, &QRadioButton::toggled, this, [this] { RadioGroup1Click(); });

    tv = new QTreeWidget(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setRootIsDecorated(false);
    tv->setIndentation(19);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { tvChange(node); });
    connect(tv, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem *node) { node->setExpanded(true); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    MyTreeView1 = new TMyTreeView(PageControl1);
    MyTreeView1->setObjectName(QStringLiteral("MyTreeView1"));
    gridDJ = new QTableWidget(PageControl1);
    gridDJ->setObjectName(QStringLiteral("DBGridEh1"));
    MyTreeView2 = new TMyTreeView(PageControl1);
    MyTreeView2->setObjectName(QStringLiteral("MyTreeView2"));
    gridQT = new QTableWidget(PageControl1);
    gridQT->setObjectName(QStringLiteral("DBGridEh2"));
    // The order of these tabs is used as numbers elsewhere: tvChange opens page 2 for the
    // departments, and selectAll picks its target by index 0 to 3.
    PageControl1->addTab(MyTreeView1, QStringLiteral("菜单"));
    PageControl1->addTab(gridDJ, QStringLiteral("单据"));
    PageControl1->addTab(MyTreeView2, QStringLiteral("部门"));
    PageControl1->addTab(gridQT, QStringLiteral("其它"));
    for (QTableWidget *g : {gridDJ, gridQT}) {
        g->verticalHeader()->setDefaultSectionSize(22);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    connect(gridDJ, &QTableWidget::cellChanged, this, &TFormSetupQX::billCellChanged);
    // Row r of this grid is m_others[r], so a tick goes straight into that entry. Column 1 holds
    // the name and is ignored.
    connect(gridQT, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (m_filling == 0 && column == 0 && row >= 0 && row < int(m_others.size()))
            m_others[size_t(row)].ticked = gridQT->item(row, 0)->checkState() == Qt::Checked;
    });

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tv);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({240, 720});

    lbQXZ = new QLabel(QStringLiteral("当前员工所属权限组："), this);
    lbQXZ->setObjectName(QStringLiteral("lbQXZ"));
    DBLookupComboboxEh_QXZ = new QComboBox(this);
    DBLookupComboboxEh_QXZ->setObjectName(QStringLiteral("DBLookupComboboxEh_QXZ"));
    DBLookupComboboxEh_QXZ->setMinimumWidth(160);
    // activated comes from the operator's choice and not from setCurrentIndex, so showing a
    // subject's group does not load that group's rights over its own.
    connect(DBLookupComboboxEh_QXZ, &QComboBox::activated, this, [this] { groupLookupChange(); });
    btUpdate = new QPushButton(QStringLiteral("更新当前权限组所属员工权限[&G]"), this);
    btUpdate->setObjectName(QStringLiteral("btUpdate"));
    connect(btUpdate, &QPushButton::clicked, this, &TFormSetupQX::btUpdateClick);
    CheckBox1 = new QCheckBox(QStringLiteral("同时更新部门权限"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    btSelectALL = new QPushButton(QStringLiteral("全选"), this);
    btSelectALL->setObjectName(QStringLiteral("btSelectALL"));
    connect(btSelectALL, &QPushButton::clicked, this, &TFormSetupQX::btSelectALLClick);
    btUnSelect = new QPushButton(QStringLiteral("全撤"), this);
    btUnSelect->setObjectName(QStringLiteral("btUnSelect"));
    connect(btUnSelect, &QPushButton::clicked, this, &TFormSetupQX::btUnSelectClick);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 4, 6, 6);
    bottom->addWidget(lbQXZ);
    bottom->addWidget(DBLookupComboboxEh_QXZ);
    bottom->addWidget(btUpdate);
    bottom->addSpacing(30);
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(btSelectALL);
    bottom->addWidget(btUnSelect);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar1);
    layout->addWidget(radio);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
}

QAction *TFormSetupQX::button(const QString &name) const
{
    return ToolBar1->findChild<QAction *>(name);
}

bool TFormSetupQX::groupsMode() const { return rbGroups->isChecked(); }

// Each entry shows the group's name and carries its key as data, which lets findData(m_group)
// select it later. The list is left without a selection, since QComboBox selects the first entry
// added to an empty list; callers that need one set it afterwards.
void TFormSetupQX::fillGroupLookup()
{
    // m_filling is a counter and not a flag, so a filling step may run inside another without
    // ending the outer one's protection early.
    ++m_filling;
    DBLookupComboboxEh_QXZ->clear();
    DMForm::ReportErrors([&] {
        for (const TSubjectRow &g : Groups(m_dm.MainConnection))
            DBLookupComboboxEh_QXZ->addItem(g.text, g.key);
    });
    // Not stored: it only names the operators without a group.
    DBLookupComboboxEh_QXZ->addItem(QStringLiteral("未分配权限组"), QString());
    DBLookupComboboxEh_QXZ->setCurrentIndex(-1);
    --m_filling;
}

// Starts the window over for the current mode. Operators have the group lookup, groups have the
// button that passes their rights on. The right-hand pages are emptied as well, since no subject
// is selected in the new tree.
void TFormSetupQX::LoadSubjects()
{
    const bool groups = groupsMode();
    lbQXZ->setVisible(!groups);
    DBLookupComboboxEh_QXZ->setVisible(!groups);
    btUpdate->setVisible(groups);
    fillGroupLookup();

    ++m_filling;
    tv->clear();
    DMForm::ReportErrors([&] {
        const std::vector<TSubjectRow> rows = groups ? Groups(m_dm.MainConnection) : TopDepartments(m_dm.MainConnection);
        for (const TSubjectRow &r : rows) {
            auto *node = new QTreeWidgetItem(tv, {r.text});
            node->setData(0, kKeyRole, r.key);
            node->setData(0, kOperatorRole, false);
            node->setIcon(0, style()->standardIcon(groups ? QStyle::SP_DirIcon : QStyle::SP_DirHomeIcon));
        }
    });
    --m_filling;

    MyTreeView1->fill({}, QString());
    MyTreeView2->fill({}, QString());
    ++m_filling;
    gridDJ->clear();
    gridDJ->setRowCount(0);
    gridQT->clear();
    gridQT->setRowCount(0);
    --m_filling;
    // Saving, copying a group and choosing a group all check this flag, so none of them can act on
    // the subject of the previous mode.
    m_loaded = false;
    DBLookupComboboxEh_QXZ->setEnabled(false);
}

void TFormSetupQX::RadioGroup1Click()
{
    LoadSubjects();
}

// Handles two kinds of node. In operator mode a key without the "@@" prefix is a department: it
// has no rights of its own, so the pages are emptied and its children are loaded. Any other node
// is a subject whose lists are loaded and shown.
void TFormSetupQX::tvChange(QTreeWidgetItem *node)
{
    if (m_filling > 0 || !node)
        return;
    const QString key = node->data(0, kKeyRole).toString();
    const bool groups = groupsMode();
    if (!groups && !key.startsWith(QStringLiteral("@@"))) {
        if (!m_departmentPageShown) {
            // The department page is built once before it is first needed.
            PageControl1->setCurrentIndex(2);
            PageControl1->setCurrentIndex(0);
            m_departmentPageShown = true;
        }
        MyTreeView1->fill({}, QString());
        MyTreeView2->fill({}, QString());
        ++m_filling;
        gridDJ->setRowCount(0);
        gridQT->setRowCount(0);
        // Children are read from the database when a department is first selected and then kept. A
        // department that turned out empty is asked again at each selection.
        if (node->childCount() == 0)
            DMForm::ReportErrors([&] {
                for (const TSubjectRow &r : DepartmentChildren(m_dm.MainConnection, key)) {
                    auto *child = new QTreeWidgetItem(node, {r.text});
                    child->setData(0, kKeyRole, r.key);
                    child->setData(0, kOperatorRole, r.isOperator);
                    child->setIcon(0, style()->standardIcon(r.isOperator ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
                }
            });
        --m_filling;
        node->setExpanded(true);
        // Without a subject and with m_loaded false, a save does nothing while a department is
        // selected.
        m_subject.clear();
        m_loaded = false;
        DBLookupComboboxEh_QXZ->setEnabled(false);
        DBLookupComboboxEh_QXZ->setCurrentIndex(-1);
        return;
    }
    // The prefix belongs to the tree and not to the stored key: "@@12" becomes "12". Group keys
    // are used as they are.
    m_subject = groups ? key : key.mid(2);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([&] {
        bool found = false;
        m_lists = LoadLists(m_dm.MainConnection, groups, m_subject, &found, &m_group);
        m_loaded = found;
    });
    QApplication::restoreOverrideCursor();

    ++m_filling;
    if (groups || !m_loaded) {
        DBLookupComboboxEh_QXZ->setEnabled(false);
        DBLookupComboboxEh_QXZ->setCurrentIndex(-1);
    } else {
        DBLookupComboboxEh_QXZ->setEnabled(true);
        // findData gives -1 for a group that is not in the list, and the lookup then shows no
        // choice.
        const int at = DBLookupComboboxEh_QXZ->findData(m_group);
        DBLookupComboboxEh_QXZ->setCurrentIndex(at);
    }
    --m_filling;
    LoadRights();
}

// Redraws the four pages from m_lists and reads no rights from the database itself. tvChange calls
// it after loading a subject, groupLookupChange after replacing some of the lists.
void TFormSetupQX::LoadRights()
{
    TFormMain *main = mainWindow();
    // A name counts as shown when its menu item is visible, when the main window has no such item,
    // or when there is no main window. Only an item that exists and is hidden answers false.
    std::vector<TRightsNode> menu = MenuTree([main](const QString &name) {
        if (!main)
            return true;
        QAction *a = main->menuItem(name);
        return !a || a->isVisible();
    });
    menu.push_back(PosNode());
    MyTreeView1->fill(menu, m_lists.QX_CD);
    DMForm::ReportErrors([&] { MyTreeView2->fill(DepartmentTree(m_dm.MainConnection), m_lists.QX_BM); });
    MyTreeView1->expandToDepth(0);
    MyTreeView2->expandAll();

    // Each new item raises cellChanged. billCellChanged would then read neighbouring cells of the
    // row that do not exist yet, so the handlers stay muted until both grids are complete.
    ++m_filling;
    m_bills.load(m_lists.QX_DJ);
    const QStringList captions = BillRightCaptions();
    gridDJ->clear();
    // Column 0 is the bill's caption and columns 1 to 7 are its rights, so the first right's
    // caption heads column 1.
    gridDJ->setColumnCount(8);
    gridDJ->setHorizontalHeaderLabels(QStringList{QStringLiteral("单据类型")} + captions);
    gridDJ->setRowCount(m_bills.rowCount());
    for (int r = 0; r < m_bills.rowCount(); ++r) {
        gridDJ->setItem(r, 0, textItem(m_bills.kind(r).caption));
        for (int d = 1; d <= 7; ++d)
            gridDJ->setItem(r, d, tickItem(m_bills.ticked(r, d)));
    }
    gridDJ->setColumnWidth(0, 160);
    for (int d = 1; d <= 7; ++d)
        gridDJ->setColumnWidth(d, 70);

    // The entries are kept from one subject to the next; each tick is set again here, so nothing
    // of the previous subject remains.
    for (TOtherRight &o : m_others)
        o.ticked = HasRight(m_lists.QX_QT, o.key);
    gridQT->clear();
    gridQT->setColumnCount(2);
    gridQT->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("权限名称")});
    gridQT->setRowCount(int(m_others.size()));
    for (int r = 0; r < int(m_others.size()); ++r) {
        gridQT->setItem(r, 0, tickItem(m_others[size_t(r)].ticked));
        gridQT->setItem(r, 1, textItem(m_others[size_t(r)].name));
    }
    gridQT->setColumnWidth(0, 50);
    gridQT->setColumnWidth(1, 260);
    --m_filling;
}

// m_bills takes the tick and then decides the whole row, as one right may change others. The seven
// cells are drawn again from it under m_filling, since setCheckState raises this same signal.
void TFormSetupQX::billCellChanged(int row, int column)
{
    if (m_filling > 0 || column < 1 || column > 7)
        return;
    m_bills.setTicked(row, column, gridDJ->item(row, column)->checkState() == Qt::Checked);
    ++m_filling;
    for (int d = 1; d <= 7; ++d)
        gridDJ->item(row, d)->setCheckState(m_bills.ticked(row, d) ? Qt::Checked : Qt::Unchecked);
    --m_filling;
}

// Puts the chosen group's rights on the screen as a proposal for the operator; nothing is stored
// until the operator is saved. The department list is taken over only with CheckBox1 ticked.
// LoadRights draws from m_lists, so ticks changed since the last load or save are replaced.
void TFormSetupQX::groupLookupChange()
{
    if (m_filling > 0 || groupsMode() || !m_loaded || DBLookupComboboxEh_QXZ->currentIndex() < 0)
        return;
    const QString group = DBLookupComboboxEh_QXZ->currentData().toString();
    TRightsLists lists;
    DMForm::ReportErrors([&] { lists = LoadLists(m_dm.MainConnection, true, group); });
    m_lists.QX_CD = lists.QX_CD;
    m_lists.QX_DJ = lists.QX_DJ;
    m_lists.QX_QT = lists.QX_QT;
    if (CheckBox1->isChecked())
        m_lists.QX_BM = lists.QX_BM;
    // Kept for tbSaveClick, which stores it as the operator's group together with the rights.
    m_group = group;
    LoadRights();
}

// Collects what the pages show now: the checked keys of both trees, the bill table and the other
// rights. A group has no group of its own, so an empty one is passed for it.
void TFormSetupQX::tbSaveClick()
{
    if (!m_loaded || m_subject.isEmpty() || !tv->currentItem())
        return;
    TRightsLists lists;
    lists.QX_CD = JoinRights(MyTreeView1->checkedKeys());
    lists.QX_DJ = m_bills.text();
    lists.QX_BM = JoinRights(MyTreeView2->checkedKeys());
    lists.QX_QT = OtherRightsText(m_others);
    const bool groups = groupsMode();
    DMForm::ReportErrors([&] {
        SaveLists(m_dm.MainConnection, groups, m_subject, lists, groups ? QString() : m_group);
        // Reached only when SaveLists has returned without an exception, so m_lists keeps matching
        // what was stored.
        m_lists = lists;
        m_dm.prompter().inform(QStringLiteral("保存成功！"));
    });
}

void TFormSetupQX::tbQXZClick()
{
    {
        TFormZL_QXZ dialog(m_dm, this);
        dialog.exec();
    }
    // The dialog may have changed the groups, so the lookup is filled anew. That clears its
    // selection, and the loaded operator's group is selected again; a group that is gone leaves it
    // blank.
    fillGroupLookup();
    if (!groupsMode() && m_loaded) {
        ++m_filling;
        DBLookupComboboxEh_QXZ->setEnabled(true);
        DBLookupComboboxEh_QXZ->setCurrentIndex(DBLookupComboboxEh_QXZ->findData(m_group));
        --m_filling;
    }
    // In group mode the tree itself lists the groups and has to be built again, which also ends
    // the current selection.
    if (groupsMode())
        LoadSubjects();
}

void TFormSetupQX::btUpdateClick()
{
    // Needs a loaded group: before one is chosen there is nothing to copy.
    if (!groupsMode() || !m_loaded || m_subject.isEmpty())
        return;
    DMForm::ReportErrors([&] {
        // The call gets the group's key and not the ticks on the screen, so changes to the group
        // must be saved before they can be passed on.
        CopyGroupToOperators(m_dm.MainConnection, m_subject, CheckBox1->isChecked());
        m_dm.prompter().inform(QStringLiteral("更新成功！"));
    });
}

// Works on the visible page only; the other three keep their ticks.
void TFormSetupQX::selectAll(bool checked)
{
    switch (PageControl1->currentIndex()) {
    case 0:
        MyTreeView1->setAllChecked(checked);
        break;
    case 1:
        m_bills.setAll(checked);
        // The table has its new values already. Unmuted, each cell would go through
        // billCellChanged and redraw its row while the loop is still changing it.
        ++m_filling;
        for (int r = 0; r < gridDJ->rowCount(); ++r)
            for (int d = 1; d <= 7; ++d)
                gridDJ->item(r, d)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        --m_filling;
        break;
    case 2:
        MyTreeView2->setAllChecked(checked);
        break;
    case 3:
        ++m_filling;
        for (int r = 0; r < int(m_others.size()); ++r) {
            m_others[size_t(r)].ticked = checked;
            gridQT->item(r, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
        --m_filling;
        break;
    default:
        break;
    }
}

void TFormSetupQX::btSelectALLClick() { selectAll(true); }
void TFormSetupQX::btUnSelectClick() { selectAll(false); }

void TFormSetupQX::tbExitClick() { DMForm::CloseForm(this); }

void TFormSetupQX::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        DMForm::CloseForm(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The running session's own operator or group may have been edited, so its rights are read again
// first and the main menu is refreshed from them second. Nothing is saved here.
void TFormSetupQX::closeEvent(QCloseEvent *event)
{
    DMForm::ReportErrors([] { ReloadSessionRights(); });
    if (TFormMain *main = mainWindow())
        main->RefreshMenuRights();
    event->accept();
}
