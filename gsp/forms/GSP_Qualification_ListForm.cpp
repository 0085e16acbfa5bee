/*
 * Shows the approval records of one kind as a summed-up list and opens the approval dialog on
 * them. Tree node, status radio and department box supply the query values; tbHZClick gathers them
 * and has m_list reload its rows, which the grid displays directly. Choosing a node or a radio,
 * and returning from the dialog, lead back to tbHZClick, so reloading happens in one place. The
 * kind's differences come from m_setup: a partnerKind above 0 selects partner categories,
 * otherwise drug categories. The grid must not outlive m_list, because it works on that object's
 * rows.
 */
#include "forms/GSP_Qualification_ListForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// The members are built in declaration order, so m_setup is filled before m_list reads
// m_setup.record. The parameter has been moved from by then; keep m_setup declared ahead of m_list
// and read m_setup, not setup.
TFormGSP_Qualification_List::TFormGSP_Qualification_List(Setup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_list(m_setup.record, FormDM->MainConnection)
{
    const Gsp::Record &record = m_list.record();
    m_category = m_setup.partnerKind > 0 ? QStringLiteral("*") : QStringLiteral("%");
    setObjectName(record.layoutKey());
    setWindowTitle(record.caption);
    setFont(DMForm::FormFont());

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbHZ = addAction("tbHZ", QStringLiteral("汇总[&H]"), &TFormGSP_Qualification_List::tbHZClick);
    tbAdd = addAction("tbAdd", QStringLiteral("新增[&A]"), &TFormGSP_Qualification_List::tbAddClick);
    tbEdit = addAction("tbEdit", QStringLiteral("编辑[&M]"), &TFormGSP_Qualification_List::tbEditClick);
    tbDC = addAction("tbDC", QStringLiteral("导出[&O]"), &TFormGSP_Qualification_List::tbDCClick);
    tbPrint = addAction("tbPrint", QStringLiteral("打印[&P]"), &TFormGSP_Qualification_List::tbPrintClick);
    tbSZBL = addAction("tbSZBL", QStringLiteral("表栏[&B]"), &TFormGSP_Qualification_List::tbSZBLClick);
    tbExit = addAction("tbExit", QStringLiteral("退出[&E]"), &TFormGSP_Qualification_List::tbExitClick);

    auto *panel = new QHBoxLayout;
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    auto *filterLabel = new QLabel(QStringLiteral("过滤(F1)："), this);
    filterLabel->setBuddy(Edit_FilterContent);
    panel->addWidget(filterLabel);
    panel->addWidget(Edit_FilterContent);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormGSP_Qualification_List::Edit_FilterContentChange);
    auto *group = new QButtonGroup(this);
    const struct {
        QRadioButton **button;
        const char *name, *caption;
    } radios[] = {{&rb0, "rb0", "全部"}, {&rb1, "rb1", "已审核"}, {&rb2, "rb2", "待审核"}};
    // The ids follow the table order 0, 1, 2, but tbHZClick asks the buttons themselves which one
    // is checked, so the ids carry no meaning for the query.
    int id = 0;
    for (const auto &r : radios) {
        *r.button = new QRadioButton(QString::fromUtf8(r.caption), this);
        (*r.button)->setObjectName(QLatin1String(r.name));
        group->addButton(*r.button, id++);
        panel->addWidget(*r.button);
    }
    // idClicked reports clicks and not setChecked, so preselecting the first radio starts no
    // summary while the window is still half built.
    rb0->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this] { tbHZClick(); });
    // Without departments the pointer stays null, and departmentCode answers "%" for it.
    if (record.listsDepartments()) {
        DBLookupComboboxEh_BM = new QComboBox(this);
        DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
        m_departments = new RowSetModel(this);
        DMForm::ReportErrors([&] {
            DMForm::OpenDepartments(*m_departments, true, true, QStringLiteral("ALL"));
            for (int r = 0; r < m_departments->rowCount(); ++r)
                DBLookupComboboxEh_BM->addItem(m_departments->value(r, QStringLiteral("MC")).toString(),
                                               m_departments->value(r, QStringLiteral("BM")));
        });
        // When no entry carries "%", findData gives -1 and the box shows no choice; departmentCode
        // turns that into "%" as well, so the query value is the same.
        DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(QStringLiteral("%")));
        auto *label = new QLabel(QStringLiteral("部门："), this);
        label->setBuddy(DBLookupComboboxEh_BM);
        panel->addWidget(label);
        panel->addWidget(DBLookupComboboxEh_BM);
    }
    panel->addStretch(1);

    tv_lb = new QTreeWidget(this);
    tv_lb->setObjectName(QStringLiteral("tv_lb"));
    tv_lb->setHeaderHidden(true);
    tv_lb->setMinimumWidth(160);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setTitleClickSorts(true);
    DBGridEh1->setDataSet(&m_list.rows());
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormGSP_Qualification_List::tbEditClick);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(panel);
    rightLayout->addWidget(DBGridEh1, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tv_lb);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(ToolBar1);
    main->addWidget(split, 1);

    connect(tv_lb, &QTreeWidget::currentItemChanged, this, &TFormGSP_Qualification_List::tv_lbChange);
    connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) {
        // The root has no parent and is left alone. Clicking a node that is already current
        // expands it here without a new summary, since currentItemChanged does not fire for it.
        if (!node || !node->parent())
            return;
        const QString code = BLL_1::NodeData(node);
        DMForm::ReportErrors([&] {
            if (m_setup.partnerKind > 0)
                BLL_1::ExpandPartnerCategory(tv_lb, tv_lb, m_setup.partnerKind, code, 0);
            else
                BLL_1::ExpandCategory(tv_lb, tv_lb, code, true, QStringLiteral("BM_YPLB"));
        });
    });
    // Has to stay last: it ends in tbHZClick, which reads the radios and lays out the grid, so
    // both must exist by now.
    loadTree(); // selects the root: the list opens summed up over every category
}

// Child widgets are normally deleted by the QWidget base destructor, which runs after m_list is
// gone. Deleting the grid here removes it while the rows it points to still exist.
TFormGSP_Qualification_List::~TFormGSP_Qualification_List() { delete DBGridEh1; }

QAction *TFormGSP_Qualification_List::addAction(const char *name, const QString &caption,
                                                void (TFormGSP_Qualification_List::*slot)())
{
    QAction *action = DMForm::AddToolBarAction(ToolBar1, QIcon(), caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TFormGSP_Qualification_List::loadTree()
{
    DMForm::ReportErrors([&] {
        if (m_setup.partnerKind > 0)
            BLL_1::LoadPartnerCategoryTree(tv_lb, m_setup.treeRoot, m_setup.partnerKind, 0);
        else
            BLL_1::LoadCategoryTree(tv_lb, QStringLiteral("%"), m_setup.treeRoot, QString(), true, false, QStringLiteral("BM_YPLB"));
    });
    // Called explicitly, so the first summary does not depend on the load having emitted
    // currentItemChanged.
    tv_lbChange();
}

// A Tag of 1 on the tree mutes this handler: neither m_category nor the rows change. With no
// current node, or one with an empty code, the wildcard for everything applies: "*" with
// partnerKind 1, "%" with partnerKind 0.
void TFormGSP_Qualification_List::tv_lbChange()
{
    if (tv_lb->property("Tag").toInt() == 1)
        return;
    const QTreeWidgetItem *node = tv_lb->currentItem();
    const QString code = node ? BLL_1::NodeData(node) : QString();
    m_category = code.isEmpty() ? (m_setup.partnerKind > 0 ? QStringLiteral("*") : QStringLiteral("%")) : code;
    tbHZClick();
}

QString TFormGSP_Qualification_List::departmentCode() const
{
    if (!DBLookupComboboxEh_BM || DBLookupComboboxEh_BM->currentIndex() < 0)
        return QStringLiteral("%");
    return DBLookupComboboxEh_BM->currentData().toString();
}

// The filter values must be set before summary runs. Status is "0" for all, "1" for audited and
// "2" for pending records.
void TFormGSP_Qualification_List::tbHZClick()
{
    m_list.setFilterValue(QStringLiteral("Category"), m_category);
    m_list.setFilterValue(QStringLiteral("Status"), rb1->isChecked() ? QStringLiteral("1") : rb2->isChecked() ? QStringLiteral("2") : QStringLiteral("0"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([&] {
        m_list.summary({}, {}, departmentCode());
        // Columns are made once, after the first successful summary, because only fields present
        // in the rows get one. If summary throws, the flag stays false and the next run tries
        // again; setting it before the building keeps columns from being added twice.
        if (!m_gridMade) {
            m_gridMade = true;
            GridLayout &layout = DBGridEh1->gridLayout();
            {
                GridLayout::Update update(layout);
                // The width grows with the title but is at least 90: four characters give 4*14+16
                // = 72, so 90; six give 100.
                for (const Gsp::GridColumn &c : m_list.record().grid)
                    if (m_list.rows().field(c.name))
                        layout.column(layout.addColumn(c.name, c.title, qMax(90, int(c.title.size()) * 14 + 16))).visible = !c.hidden;
            }
            // Runs after the Update block has closed and the columns exist, so the stored layout
            // has something to act on.
            DMForm::ApplyGridLayout(layout, m_list.record().layoutKey(), QString());
        }
    });
    QApplication::restoreOverrideCursor();
}

// Codes are compared as text and the first match wins. An empty list is left untouched.
void TFormGSP_Qualification_List::locate(const QString &code)
{
    RowSetModel &rows = m_list.rows();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, m_setup.key).toString() == code) {
            rows.setCurrentRow(r);
            return;
        }
    if (rows.rowCount() > 0)
        rows.setCurrentRow(0);
}

void TFormGSP_Qualification_List::tbAddClick()
{
    if (DMForm::LacksBillRight(m_list.record().billRights, QStringLiteral("Add")))
        return;
    DMForm::ReportErrors([&] { m_setup.dialog(this, QString()); });
    // The list is reloaded whatever happened in the dialog, which hands back no code, so no row is
    // looked up afterwards.
    tbHZClick();
}

void TFormGSP_Qualification_List::tbEditClick()
{
    RowSetModel &rows = m_list.rows();
    if (rows.rowCount() == 0 || rows.currentRow() < 0)
        return;
    // The code is copied before the dialog and the reload, since row numbers may shift. A record
    // audited while only pending ones are listed can drop out; locate then goes to the first row.
    const QString code = rows.value(rows.currentRow(), m_setup.key).toString();
    DMForm::ReportErrors([&] { m_setup.dialog(this, code); });
    tbHZClick();
    locate(code);
}

void TFormGSP_Qualification_List::tbDCClick()
{
    if (!m_list.isOpen() || DMForm::LacksBillRight(m_list.record().billRights, QStringLiteral("Export")))
        return;
    DMForm::ReportErrors([&] { DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, this); });
}

void TFormGSP_Qualification_List::tbPrintClick()
{
    if (!m_list.isOpen() || DMForm::LacksBillRight(m_list.record().billRights, QStringLiteral("Print")))
        return;
    // The printed date is the work date, or today's when none is valid.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DMForm::ReportErrors([&] {
        DMForm::PrintDataSetTable(windowTitle(), QString(), QStringLiteral("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd")),
                                  *DBGridEh1->gridLayout().tableModel(), 9, true, 1, 0, this);
    });
}

// objectName was set to the record's layoutKey in the constructor, the same key tbHZClick applies.
// Renaming the widget would separate the edited columns from the applied ones.
void TFormGSP_Qualification_List::tbSZBLClick()
{
    DMForm::ReportErrors([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), QString()); });
}

void TFormGSP_Qualification_List::tbExitClick() { DMForm::CloseForm(this); }

// Trimming makes input of blanks alone equal to an empty filter; no summary is started from here.
void TFormGSP_Qualification_List::Edit_FilterContentChange(const QString &text) { m_list.setFilterText(text.trimmed()); }

void TFormGSP_Qualification_List::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Edit_FilterContent->setFocus();
        return;
    }
    // A true result means the key has been dealt with, so it must not reach the base class too.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}
