/*
 * Shows the drugs of one selection in a grid, lets their prices be typed or computed from
 * percentages, and saves them through m_list. The constructor fills the choices and restores the
 * saved settings, then runs the first query. A new category or department reloads the rows through
 * btSumClick, whereas the filter box just hides or shows rows already loaded. The marketing class
 * and the three price conditions are read when a load runs and start none themselves. Adjusting
 * and saving first commit the open cell editor, and the destructor writes the department and
 * percentages back to the settings.
 */
#include "forms/PriceMaintenanceForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "IniFile.h"
#include "NumberEntry.h"
#include "ListFilters.h"
#include "GridRules.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/LoadedRowView.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using WindowParts::Reported;
using namespace PriceMaintenance;

namespace {

// Section of the settings file that holds the department (MRBM) and the percentages; the
// constructor reads it and the destructor writes it, so both must use the same keys.
const QString kSection = QStringLiteral("PriceManager");
const QString kLayoutKey = QStringLiteral("PriceManager");

} // namespace

TFormPriceManager::TFormPriceManager(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormPriceManager"));
    setWindowTitle(QStringLiteral("定价管理"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DMForm::FormFont());

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Captions hold Chinese text, so they are decoded as UTF-8, while object names are plain
    // Latin-1. Buttons appear in the order of the calls below.
    const auto button = [&](const char *name, const char *caption, void (TFormPriceManager::*slot)()) {
        QPushButton *b = WindowParts::PushButton(this, QString::fromLatin1(name), QString::fromUtf8(caption));
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button("btSum", "汇总[&H]", &TFormPriceManager::btSumClick);
    button("btAdjust", "调价[&T]", &TFormPriceManager::btAdjustClick);
    button("btSave", "保存[&S]", &TFormPriceManager::btSaveClick);
    button("spClear", "清空幅度[&C]", &TFormPriceManager::spClearClick);
    button("btColumn", "表栏[&B]", &TFormPriceManager::btColumnClick);
    button("btExit", "退出[&E]", &TFormPriceManager::btExitClick);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto *box = new QGridLayout;
    box->addWidget(new QLabel(QStringLiteral("部门："), this), 0, 0);
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
    box->addWidget(DBLookupComboboxEh_BM, 0, 1);
    box->addWidget(new QLabel(QStringLiteral("营销分类："), this), 0, 2);
    ComboBox_YXFL = new QComboBox(this);
    ComboBox_YXFL->setObjectName(QStringLiteral("ComboBox_YXFL"));
    box->addWidget(ComboBox_YXFL, 0, 3);
    box->addWidget(new QLabel(QStringLiteral("过滤："), this), 0, 4);
    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    box->addWidget(ComboBox_FilterItems, 0, 5);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    box->addWidget(Edit_FilterContent, 0, 6, 1, 3);
    // A condition occupies three grid columns: its label at i * 3 and its three inputs in one cell
    // spanning the next two. For i = 1 the label is in column 3 and the inputs cover columns 4 and
    // 5.
    for (int i = 0; i < 3; ++i) {
        box->addWidget(new QLabel(QStringLiteral("条件%1：").arg(i + 1), this), 1, i * 3);
        m_conditionColumns[i] = new QComboBox(this);
        m_conditionColumns[i]->setObjectName(QStringLiteral("ComboBox_Field%1").arg(i + 1));
        m_conditionColumns[i]->addItems(PriceNames());
        // The preset is made before the signal is connected below, so it does not run the slot.
        m_conditionColumns[i]->setCurrentIndex(2);
        m_conditionOperators[i] = new QComboBox(this);
        m_conditionOperators[i]->setObjectName(QStringLiteral("ComboBox_Operator%1").arg(i + 1));
        m_conditionOperators[i]->addItems(ConditionOperators());
        m_conditionValues[i] = new QLineEdit(this);
        m_conditionValues[i]->setObjectName(QStringLiteral("Edit_Value%1").arg(i + 1));
        auto *cell = new QHBoxLayout;
        cell->addWidget(m_conditionColumns[i]);
        cell->addWidget(m_conditionOperators[i]);
        cell->addWidget(m_conditionValues[i]);
        box->addLayout(cell, 1, i * 3 + 1, 1, 2);
        connect(m_conditionColumns[i], &QComboBox::currentIndexChanged, this, &TFormPriceManager::ComboBox_FilterItemsChange);
    }
    box->addWidget(new QLabel(QStringLiteral("调价基准："), this), 2, 0);
    ComboBox_Base = new QComboBox(this);
    ComboBox_Base->setObjectName(QStringLiteral("ComboBox_Base"));
    ComboBox_Base->addItems(PriceNames());
    box->addWidget(ComboBox_Base, 2, 1);
    // The percentage boxes pair two lists: box i is labelled with PriceNames()[i + 1] and named
    // after selling[i]. Box 0 thus takes the second price name and the first selling column. A
    // change in the order of either list must be matched in the other.
    const QStringList selling = SellingColumns();
    auto *percents = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        percents->addWidget(new QLabel(PriceNames()[i + 1] + QStringLiteral("(%)："), this));
        m_percents[i] = new QLineEdit(this);
        m_percents[i]->setObjectName(QStringLiteral("Edit_") + selling[i]);
        m_percents[i]->setMaximumWidth(60);
        percents->addWidget(m_percents[i]);
    }
    box->addLayout(percents, 2, 2, 1, 7);
    layout->addLayout(box);

    auto *split = new QSplitter(this);
    tv_lb = new QTreeWidget(split);
    tv_lb->setObjectName(QStringLiteral("tv_lb"));
    tv_lb->setHeaderHidden(true);
    DBGridEh1 = new DataGrid(split);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid works on the rows inside m_list itself, so loading, adjusting and typing in a cell
    // meet in one set of rows.
    DBGridEh1->setDataSet(&m_list.rows());
    // A typed price is a number that fits, or it is not taken.
    DMForm::HookBcdSetText(m_list.rows(), [](EntryField &field, const QString &text) {
        DMForm::SetFieldFromText(field, text, QString());
    });
    // The tree starts 180 wide, and the grid takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({180, 700});
    layout->addWidget(split, 1);

    // An exception from one of these steps skips the rest of the block, so the order decides what
    // is still filled: column layout, departments, then marketing classes.
    Reported([&] {
        DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), kLayoutKey, QString());
        RowSetModel departments;
        DMForm::OpenDepartments(departments, true, true, QStringLiteral("ALL"));
        for (int r = 0; r < departments.rowCount(); ++r)
            DBLookupComboboxEh_BM->addItem(departments.value(r, QStringLiteral("MC")).toString(),
                                           departments.value(r, QStringLiteral("BM")).toString());
        // Added first, so it is the initial choice; selection() falls back on the same word when
        // the box has no text.
        ComboBox_YXFL->addItem(QStringLiteral("全部"));
        // Enabled classes come in code order, but just their names are kept, so selection() passes
        // on a name and not a code.
        for (const Db::Row &r : FormDM->MainConnection.select(
                 QStringLiteral("select MC from BM_YXFL where QY_FLAG=? order by BM"), {QStringLiteral("T")}))
            ComboBox_YXFL->addItem(r.text(QStringLiteral("MC")));
    });
    ComboBox_FilterItems->addItems(BLL_1::DrugFilterItems());
    // The saved department is looked up by its code. Without a saved code the lookup uses "%", and
    // a code that is no longer in the list gives -1, which becomes the first entry.
    if (IniFile *ini = FormDM->DefaultIni.get()) {
        const int d = DBLookupComboboxEh_BM->findData(ini->ReadString(kSection, QStringLiteral("MRBM"), QStringLiteral("%")));
        DBLookupComboboxEh_BM->setCurrentIndex(d >= 0 ? d : 0);
        for (int i = 0; i < 8; ++i)
            m_percents[i]->setText(ini->ReadString(kSection, selling[i]));
    }

    // While the tree's Tag property is 1, a change of the current node runs no query; code that
    // moves through the tree can use this to hold back reloads.
    connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this] {
        if (tv_lb->property("Tag").toInt() != 1)
            tv_lbChange();
    });
    // Expanding hangs on the click and not on the change of node, so clicking the node that is
    // already current works too.
    connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        Reported([&] { BLL_1::ExpandCategory(tv_lb, tv_lb, BLL_1::NodeData(node), true, QStringLiteral("BM_YPLB")); });
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // setting the department in code does not reload the list.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormPriceManager::DBLookupComboboxEh_BMKeyValueChanged);
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, &TFormPriceManager::ComboBox_FilterItemsChange);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormPriceManager::Edit_FilterContentChange);
    Reported([&] {
        BLL_1::LoadCategoryTree(tv_lb, QStringLiteral("%"), QStringLiteral("药品类别"), QString(), true, false,
                                QStringLiteral("BM_YPLB"));
    });
    resize(980, 560);
    // Leads to btSumClick, which returns at once when the tree has no current node; a tree that
    // could not be loaded therefore causes no query.
    tv_lbChange();
}

// The child widgets still exist here, because the QWidget base deletes them after this body, so
// their values can be read. FormDM is tested since the data module may already be gone at
// shutdown, and the catch is needed because an exception leaving a destructor ends the program.
TFormPriceManager::~TFormPriceManager()
{
    try {
        if (IniFile *ini = FormDM ? FormDM->DefaultIni.get() : nullptr) {
            ini->WriteString(kSection, QStringLiteral("MRBM"), DBLookupComboboxEh_BM->currentData().toString());
            const QStringList selling = SellingColumns();
            for (int i = 0; i < 8; ++i)
                ini->WriteString(kSection, selling[i], m_percents[i]->text());
        }
    } catch (const std::exception &) {
        // A settings file that cannot be written keeps its old values.
    }
}

// Turns the state of the inputs into the query's selection, with "%" for a missing category or
// department. Conditions travel as list positions plus the raw text: one that was never touched
// goes out with column index 2 and an empty value.
Selection TFormPriceManager::selection() const
{
    Selection s;
    const QString category = BLL_1::NodeData(tv_lb->currentItem());
    s.category = category.isEmpty() ? QStringLiteral("%") : category;
    const QString department = DBLookupComboboxEh_BM->currentData().toString();
    s.department = department.isEmpty() ? QStringLiteral("%") : department;
    s.marketingClass = ComboBox_YXFL->currentText().isEmpty() ? QStringLiteral("全部") : ComboBox_YXFL->currentText();
    for (int i = 0; i < 3; ++i)
        s.conditions[size_t(i)] = {m_conditionColumns[i]->currentIndex(), m_conditionOperators[i]->currentIndex(),
                                   m_conditionValues[i]->text()};
    return s;
}

// Asks m_list.passes() about a row, so setFilter() must have been given the current text before
// this is called.
void TFormPriceManager::showFiltered()
{
    LoadedRowView::ShowRows(DBGridEh1, [this](int row) { return m_list.passes(row); });
}

void TFormPriceManager::tv_lbChange() { btSumClick(); }

void TFormPriceManager::DBLookupComboboxEh_BMKeyValueChanged() { btSumClick(); }

// Clearing a box that holds text emits textChanged, and that refilters the rows through
// Edit_FilterContentChange. An empty box emits nothing and the rows stay as they are.
void TFormPriceManager::ComboBox_FilterItemsChange() { Edit_FilterContent->clear(); }

void TFormPriceManager::Edit_FilterContentChange()
{
    m_list.setFilter(ComboBox_FilterItems->currentText(), Edit_FilterContent->text());
    showFiltered();
}

// Reloads the rows for the current selection; without a current tree node the old rows stay.
void TFormPriceManager::btSumClick()
{
    if (!tv_lb->currentItem())
        return;
    // Override cursors form a stack, so this call needs exactly one matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Reported([&] { m_list.load(selection()); });
    QApplication::restoreOverrideCursor();
    // The filter is applied again after the load, so the new rows appear under the text that is
    // still in the box.
    m_list.setFilter(ComboBox_FilterItems->currentText(), Edit_FilterContent->text());
    showFiltered();
}

// Hands over the base as a position in PriceNames() and the eight percentages in the order of
// SellingColumns(), blank boxes included as empty texts. The open editor is committed first, so a
// base price still being typed counts in the calculation.
void TFormPriceManager::btAdjustClick()
{
    WindowParts::CommitOpenEditor(DBGridEh1);
    QStringList percents;
    for (QLineEdit *e : m_percents)
        percents << e->text();
    m_list.adjust(ComboBox_Base->currentIndex(), percents);
}

void TFormPriceManager::btSaveClick()
{
    // A price still in the cell editor is not yet in the rows, and without this step it would be
    // missing from what is saved.
    WindowParts::CommitOpenEditor(DBGridEh1);
    m_list.save();
}

// Empties the input boxes and leaves the prices in the rows alone. Closing the window afterwards
// stores the empty texts as the new settings.
void TFormPriceManager::spClearClick()
{
    for (QLineEdit *e : m_percents)
        e->clear();
}

void TFormPriceManager::btColumnClick() { Reported([&] { DMForm::EditGridColumns(DBGridEh1, kLayoutKey, QString()); }); }

void TFormPriceManager::btExitClick() { DMForm::CloseForm(this); }

void TFormPriceManager::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        DBLookupComboboxEh_BM->setFocus();
        return;
    case Qt::Key_F2:
        Edit_FilterContent->setFocus();
        return;
    case Qt::Key_Escape:
        btExitClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is used up here when the helper handled it; otherwise it goes on to the base class
        // like any other key.
        if (WindowParts::EnterAsTabOutsideGrid(this, QApplication::focusWidget()))
            return;
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
