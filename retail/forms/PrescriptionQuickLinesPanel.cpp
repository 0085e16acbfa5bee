/*
 * Builds a panel that fills the lines of an open prescription from two sources: stored templates,
 * picked by the header's JBBM value, and a drug list opened by category from a tree. The
 * prescription record is borrowed from the host, and both sources work on its connection. The host
 * calls recordShown() and diagnosisChanged(); the panel answers with the signals linesFilled,
 * followUpDone and focusField. Most work on the list goes by its current row, so handlers set that
 * row before they call on. Steps that may fail mostly run inside DMForm::ReportErrors, with
 * results passed back through captured locals.
 */
#include "forms/PrescriptionQuickLinesPanel.h"

#include "DataModule.h"
#include "Prescription.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/PickListDelegate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Captions are UTF-8 literals, so the source must stay in that encoding; field and object names go
// through the same helper.
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

// Keeps a reference to the record, which must outlive the panel, and takes its connection here,
// once. The three string lists are only used to fill the pick lists of the DW, YF and PL columns.
PrescriptionQuickLinesPanel::PrescriptionQuickLinesPanel(PrescriptionRecord &record, const QStringList &units,
                                                         const QStringList &usages, const QStringList &frequencies,
                                                         QWidget *parent)
    : QWidget(parent), m_record(record), m_templates(record.connection()), m_drugList(record.connection())
{
    setObjectName(S("PrescriptionQuickLines"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    // The combo box and its three buttons share one parent widget so that recordShown() can hide
    // them together. btFZ is added outside it and stays visible.
    m_templateBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_templateBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new QLabel(S("处方模版："), m_templateBar));
    DBLookupComboboxEh_MB = new QComboBox(m_templateBar);
    DBLookupComboboxEh_MB->setObjectName(S("DBLookupComboboxEh_MB"));
    DBLookupComboboxEh_MB->setMinimumContentsLength(20);
    bar->addWidget(DBLookupComboboxEh_MB);
    const auto button = [](QWidget *owner, QHBoxLayout *l, const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, owner);
        b->setObjectName(QString::fromLatin1(name));
        l->addWidget(b);
        return b;
    };
    btSaveMB = button(m_templateBar, bar, "btSaveMB", S("保存模版"));
    btSaveAsMB = button(m_templateBar, bar, "btSaveAsMB", S("另存模版"));
    btDeleteMB = button(m_templateBar, bar, "btDeleteMB", S("删除模版"));
    top->addWidget(m_templateBar);
    btFZ = button(this, top, "btFZ", S("复诊[&A]"));
    top->addStretch();
    layout->addLayout(top);

    auto *own = new QGroupBox(S("自定义处方"), this);
    auto *ownLayout = new QHBoxLayout(own);
    tv_lb = new QTreeWidget(own);
    tv_lb->setObjectName(S("tv_lb"));
    tv_lb->setHeaderHidden(true);
    tv_lb->setMinimumWidth(150);
    tv_lb->setMaximumWidth(220);
    ownLayout->addWidget(tv_lb);
    auto *right = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    // The action number picks the switch case below and also ends the button's object name, so
    // renumbering changes both.
    const struct {
        const char *caption;
        int action;
    } navButtons[] = {{"首行", 0}, {"上行", 1}, {"下行", 2}, {"尾行", 3}, {"增加", 4}, {"删除", 5}};
    for (const auto &n : navButtons) {
        auto *b = button(own, tools, "", S(n.caption));
        b->setObjectName(S("DBNavigator2_") + QString::number(n.action));
        const int action = n.action;
        // Each case only works out a target row, and the check at the end decides whether it is
        // used. With three rows, 下行 on row 2 gives min(2, 3) = 2 and stays put. Deleting row 2
        // leaves two rows, so min(2, 1) = 1 selects the new last one.
        connect(b, &QPushButton::clicked, this, [this, action] {
            RowSetModel &rows = m_drugList.rows();
            int current = rows.currentRow();
            switch (action) {
            case 0: current = 0; break;
            case 1: current = qMax(0, current - 1); break;
            case 2: current = qMin(rows.rowCount() - 1, current + 1); break;
            case 3: current = rows.rowCount() - 1; break;
            case 4: current = m_drugList.appendRow(); break;
            case 5:
                m_drugList.removeRow(current);
                current = qMin(current, rows.rowCount() - 1);
                break;
            }
            // Covers the empty list: 首行 gives 0, which is not below a count of 0, and 尾行 gives -1,
            // so neither sets a row.
            if (current >= 0 && current < rows.rowCount())
                rows.setCurrentRow(current);
        });
    }
    auto *save = button(own, tools, "btSaveList", S("保存"));
    auto *copy = button(own, tools, "btCopyRow", S("整行复制"));
    auto *paste = button(own, tools, "btPasteRow", S("整行粘贴"));
    // Stays disabled until a copy has been made; the copy handler below sets it again from
    // hasCopy().
    paste->setEnabled(false);
    auto *all = button(own, tools, "btSelectAll", S("全选"));
    auto *none = button(own, tools, "btSelectNone", S("全撤"));
    auto *chosen = button(own, tools, "btCopyMarked", S("选中"));
    tools->addStretch();
    right->addLayout(tools);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(S("过滤："), own));
    cbFilterField = new QComboBox(own);
    cbFilterField->setObjectName(S("cbFilterField"));
    cbFilterField->addItems(DoctorDrugList::FilterNames());
    filter->addWidget(cbFilterField);
    edFilter = new QLineEdit(own);
    edFilter->setObjectName(S("edFilter"));
    edFilter->setProperty("Tag", 8); // Enter stays in the filter
    filter->addWidget(edFilter, 1);
    right->addLayout(filter);
    DBGridEh2 = new DataGrid(own);
    DBGridEh2->setObjectName(S("DBGridEh2"));
    DBGridEh2->setMinimumHeight(120);
    right->addWidget(DBGridEh2, 1);
    ownLayout->addLayout(right, 1);
    layout->addWidget(own, 1);

    RowSetModel &rows = m_drugList.rows();
    // Text typed into YPBM is treated as a search for a drug and goes to enterDrugText(). It is
    // trimmed first, so that blanks alone count as empty and are ignored there.
    if (DataField *f = rows.field(S("YPBM")))
        f->setText = [this](EntryField &, const QString &text) {
            DMForm::ReportErrors([this, &text] { enterDrugText(text.trimmed()); });
        };
    DBGridEh2->setDataSet(&rows);
    {
        GridLayout &g = DBGridEh2->gridLayout();
        // Columns are found by field name, ignoring case, so their order in the grid doesn't
        // matter. XZ becomes a check box that holds "1" or "0", and YPBM gets the button that
        // opens the drug choice.
        for (int i = 0; i < g.columnCount(); ++i)
            if (g.column(i).fieldName.compare(S("XZ"), Qt::CaseInsensitive) == 0) {
                g.column(i).checkBox = true;
                g.column(i).checkedValue = S("1");
                g.column(i).uncheckedValue = S("0");
            } else if (g.column(i).fieldName.compare(S("YPBM"), Qt::CaseInsensitive) == 0) {
                g.column(i).editButton = true;
            }
        // One notification after the loop covers all the column changes.
        g.notifyChanged();
    }
    DMForm::SetColumnPickList(DBGridEh2, S("DW"), units, true);
    DMForm::SetColumnPickList(DBGridEh2, S("YF"), usages, true);
    DMForm::SetColumnPickList(DBGridEh2, S("PL"), frequencies, true);

    // The tree is loaded before its signals are connected, so filling it does not open a category.
    DMForm::ReportErrors([this] {
        BLL_1::LoadCategoryTree(tv_lb, DoctorDrugList::kRoot, S("处方类别"), S("*"), false, false, S("BM_CFLB"));
    });
    connect(tv_lb, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (BLL_1::NodeData(item) == DoctorDrugList::kRoot)
            return;
        // Changing the current item emits currentItemChanged, so expanding a node also opens its
        // category through the handler below.
        tv_lb->setCurrentItem(item);
        BLL_1::ExpandCategory(tv_lb, tv_lb, BLL_1::NodeData(item), false, S("BM_CFLB"));
    });
    connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree loses its current item, for example on being cleared. A
        // Tag value of 1 on the tree mutes this handler.
        if (!item || tv_lb->property("Tag").toInt() == 1)
            return;
        const QString code = BLL_1::NodeData(item);
        if (code != DoctorDrugList::kRoot)
            BLL_1::ExpandCategory(tv_lb, tv_lb, code, false, S("BM_CFLB"));
        // A new category starts without filter text. Clearing a non-empty filter already runs
        // applyFilter() on the old rows, so it has to run again once the new rows are in the grid.
        edFilter->clear();
        DMForm::ReportErrors([this, code] { m_drugList.openCategory(code); });
        DBGridEh2->setDataSet(&m_drugList.rows());
        applyFilter();
    });

    // The activated signal comes only from a choice by the user, not from setCurrentIndex(), so
    // refilling the combo box applies no template.
    connect(DBLookupComboboxEh_MB, &QComboBox::activated, this, &PrescriptionQuickLinesPanel::templateChosen);
    connect(btSaveMB, &QPushButton::clicked, this, &PrescriptionQuickLinesPanel::btSaveMBClick);
    connect(btSaveAsMB, &QPushButton::clicked, this, &PrescriptionQuickLinesPanel::btSaveAsMBClick);
    connect(btDeleteMB, &QPushButton::clicked, this, &PrescriptionQuickLinesPanel::btDeleteMBClick);
    connect(btFZ, &QPushButton::clicked, this, &PrescriptionQuickLinesPanel::btFZClick);
    connect(save, &QPushButton::clicked, this, &PrescriptionQuickLinesPanel::btSaveListClick);
    connect(copy, &QPushButton::clicked, this, [this, paste] {
        m_drugList.copyRow(m_drugList.rows().currentRow());
        paste->setEnabled(m_drugList.hasCopy());
    });
    connect(paste, &QPushButton::clicked, this, [this] { m_drugList.pasteRow(m_drugList.rows().currentRow()); });
    connect(all, &QPushButton::clicked, this, [this] { m_drugList.setMarks(true); });
    connect(none, &QPushButton::clicked, this, [this] { m_drugList.setMarks(false); });
    connect(chosen, &QPushButton::clicked, this, &PrescriptionQuickLinesPanel::copyMarkedRows);
    // The clicked row is made current first, because chooseDrugs() decides from the current row
    // where the first drug goes.
    connect(DBGridEh2, &DataGrid::editButtonClicked, this, [this](int, int row) {
        if (row >= 0 && row < m_drugList.rows().rowCount())
            m_drugList.rows().setCurrentRow(row);
        DMForm::ReportErrors([this] { chooseDrugs(); });
    });
    connect(DBGridEh2->view(), &QTableView::doubleClicked, this, &PrescriptionQuickLinesPanel::copyCurrentRow);
    connect(edFilter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(cbFilterField, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
}

PrescriptionQuickLinesPanel::~PrescriptionQuickLinesPanel() = default;

void PrescriptionQuickLinesPanel::recordShown()
{
    // isOpen() is tested first, so a closed record is never asked whether it is editable. Both
    // closed and read-only records hide the template bar and skip the load.
    const bool editable = m_record.isOpen() && m_record.editable();
    m_templateBar->setVisible(editable);
    if (editable)
        loadTemplates();
}

void PrescriptionQuickLinesPanel::diagnosisChanged()
{
    if (m_record.isOpen() && m_record.editable())
        loadTemplates();
}

// Reads JBBM from the header's first row at each call, so a changed diagnosis must be in the
// header before diagnosisChanged() is called. The combo box is rebuilt after the load attempt,
// from whatever the list then holds.
void PrescriptionQuickLinesPanel::loadTemplates()
{
    const QString jbbm = m_record.header().value(0, S("JBBM")).toString();
    DMForm::ReportErrors([this, &jbbm] { m_templates.load(jbbm); });
    showTemplates();
}

void PrescriptionQuickLinesPanel::showTemplates()
{
    // While this is set, templateChosen() returns at once, so rebuilding the list can't write
    // template lines into the prescription.
    m_loading = true;
    DBLookupComboboxEh_MB->clear();
    RowSetModel &list = m_templates.list();
    for (int r = 0; r < list.rowCount(); ++r)
        DBLookupComboboxEh_MB->addItem(list.value(r, S("MC")).toString(), list.value(r, S("ID")).toString());
    // findData() gives -1 when the chosen template is not in the list, and index -1 leaves the
    // combo box with nothing selected.
    DBLookupComboboxEh_MB->setCurrentIndex(DBLookupComboboxEh_MB->findData(m_templates.chosen()));
    m_loading = false;
}

// linesFilled is sent after the attempt whatever its outcome, so a listener should reread the
// lines and not take the signal as proof that some were added.
void PrescriptionQuickLinesPanel::templateChosen()
{
    if (m_loading || !m_record.editable())
        return;
    const QString id = DBLookupComboboxEh_MB->currentData().toString();
    DMForm::ReportErrors([this, &id] { m_templates.choose(id, m_record); });
    emit linesFilled();
}

void PrescriptionQuickLinesPanel::btSaveMBClick()
{
    DMForm::ReportErrors([this] { m_templates.save(m_record); });
}

void PrescriptionQuickLinesPanel::btSaveAsMBClick()
{
    // Starts as false so that a call that does not complete counts as not saved; the combo box is
    // rebuilt only when the set of templates has changed.
    bool saved = false;
    DMForm::ReportErrors([this, &saved] { saved = m_templates.saveAs(m_record); });
    if (saved)
        showTemplates();
}

void PrescriptionQuickLinesPanel::btDeleteMBClick()
{
    bool removed = false;
    DMForm::ReportErrors([this, &removed] { removed = m_templates.remove(); });
    if (removed)
        showTemplates();
}

// There are three outcomes: success emits followUpDone; failure with a field name in focus asks
// the host to move to that field; failure without one emits nothing.
void PrescriptionQuickLinesPanel::btFZClick()
{
    bool done = false;
    QString focus;
    DMForm::ReportErrors([this, &done, &focus] { done = m_record.followUpVisit(&focus); });
    if (done)
        emit followUpDone();
    else if (!focus.isEmpty())
        emit focusField(focus);
}

void PrescriptionQuickLinesPanel::btSaveListClick()
{
    if (!m_drugList.isOpen())
        return;
    DMForm::ReportErrors([this] { m_drugList.save(); });
    // Edited rows may no longer match the filter, and rows are hidden by number, so visibility is
    // worked out again after saving.
    applyFilter();
}

// Takes the current row, which the double-click that leads here has normally just set; the marks
// in XZ play no part.
void PrescriptionQuickLinesPanel::copyCurrentRow()
{
    m_drugList.copyIntoPrescription(m_drugList.rows().currentRow(), m_record);
    emit linesFilled();
}

void PrescriptionQuickLinesPanel::copyMarkedRows()
{
    m_drugList.copyMarkedIntoPrescription(m_record);
    emit linesFilled();
}

// Hiding belongs to the view and goes by row number, not by record, so this must run again
// whenever rows are replaced or edited. Each row is set explicitly, which also brings back rows
// hidden by an earlier filter. The data itself is untouched.
void PrescriptionQuickLinesPanel::applyFilter()
{
    QTableView *view = DBGridEh2->view();
    const RowSetModel &rows = m_drugList.rows();
    for (int r = 0; r < rows.rowCount(); ++r)
        view->setRowHidden(r, !m_drugList.matches(r, cbFilterField->currentIndex(), edFilter->text()));
}

// Turns typed text or a drug code into an entry in the current row. No match gives a warning and
// moves the focus back one widget, a single match is entered without asking, and several go to a
// pick list. Without text or a current row nothing happens.
void PrescriptionQuickLinesPanel::enterDrugText(const QString &text)
{
    const int row = m_drugList.rows().currentRow();
    if (text.isEmpty() || row < 0)
        return;
    RowSetModel matches;
    matches.load(m_drugList.drugMatches(text));
    if (matches.rowCount() == 0) {
        FormDM->prompter().warn(S("无符合条件的药品！"), S("提示："));
        focusPreviousChild();
        return;
    }
    // A true result from the pick list ends the entry and leaves the row as it was.
    if (matches.rowCount() > 1 && DMForm::ShowDrugMatches(matches, S("LSF")))
        return;
    // The pick is read from the current row of matches. If none is set, a negative index becomes
    // 0, so a single match is taken from row 0, while a pick of row 2 stays 2.
    m_drugList.enterDrug(row, matches, qMax(0, matches.currentRow()));
}

// Puts each chosen code on a row of its own. With three codes and a current row whose YPBM is
// empty, the first goes there and the other two on appended rows; if YPBM is filled, all three are
// appended.
void PrescriptionQuickLinesPanel::chooseDrugs()
{
    if (!m_drugList.isOpen())
        return;
    QStringList codes;
    if (!DMForm::ChooseDrugs(codes))
        return;
    RowSetModel &rows = m_drugList.rows();
    int row = rows.currentRow();
    // A row that already has a drug is kept, not overwritten.
    if (row < 0 || !rows.value(row, S("YPBM")).toString().isEmpty())
        row = m_drugList.appendRow();
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0)
            row = m_drugList.appendRow();
        // enterDrugText() takes its target from the current row, so this must come before the
        // call. Each code goes through the same search as typed text, so one with several matches
        // can still bring up the pick list.
        rows.setCurrentRow(row);
        enterDrugText(codes[i]);
    }
}
