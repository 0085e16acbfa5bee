/*
 * Builds a list window from a Gsp::Record, which decides the buttons, filters, grid, category tree
 * and detail pages that exist. Widgets the record does not ask for stay null, so the methods test
 * them before use. A summary runs from tbHZClick through requiredFiltersFilled() and summary(),
 * which hands the boxes to m_list, reads the rows and lays out the grid on the first read. A
 * record with a sheet takes another path: makeSheet() builds an editable month grid that is
 * loaded, saved and deleted as a whole. Add and edit dialogs are followed by a fresh summary that
 * puts the cursor back.
 */
#include "forms/GSP_ListForm.h"
#include "forms/GspWindows.h"
#include "forms/WindowParts.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "Rights.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CategoryTreeView.h"
#include "GridFooter.h"
#include "RowSet.h"
#include "forms/DrugPickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/CodePickLists.h"
#include "forms/DrugPickLists.h"
#include "forms/GSP_AddForm.h"
#include "forms/GspWindows.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PickListDelegate.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/CX_TJForm.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QRadioButton>
#include <QTreeWidget>

#include <map>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }

// Falls back to today's date while FormDM holds no valid work date. Period boxes, the sheet's
// years and month and the print footer all start from it.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

// The record's grid columns, then the operator's stored layout of the record's layout key.
void setUpGrid(DataGrid &grid, const GspList &list, const Gsp::Record &record)
{
    GridLayout &layout = grid.gridLayout();
    {
        // Columns are made only for fields the rows really have, because the width depends on the
        // field's kind and size. The rows must therefore have been read once before this runs. The
        // block ends the update before the stored layout is applied.
        GridLayout::Update update(layout);
        for (const Gsp::GridColumn &c : record.grid)
            if (const DataField *f = list.rows().field(c.name))
                layout.column(layout.addColumn(c.name, c.title, GspColumnWidth(c, *f))).visible = !c.hidden;
    }
    DMForm::ApplyGridLayout(layout, record.layoutKey(), record.costColumns);
    {
        // Columns are looked up by name here: fields missing from the rows were skipped above, so
        // a position in record.grid need not be the position in the layout. Doing this after the
        // stored layout keeps check boxes and their write protection out of that layout's reach.
        GridLayout::Update update(layout);
        for (const Gsp::GridColumn &c : record.grid)
            if (const int i = layout.indexOfField(c.name); i >= 0 && c.checkBox) {
                layout.column(i).checkBox = true;
                layout.column(i).readOnly = true;
            }
    }
    // No title column means no footer at all. Otherwise the sums are set first and the title
    // column is then turned into the text cell.
    if (!record.footerTitleColumn.isEmpty()) {
        DMForm::SetGridFooterSums(layout, record.footerTitleColumn, record.footerSums);
        const int title = layout.indexOfField(record.footerTitleColumn);
        if (title >= 0) {
            GridLayout::Update update(layout);
            layout.column(title).footerValue = FooterValue::Text;
            layout.column(title).footerText = QStringLiteral("合计");
        }
    }
}

// A box of the filter panel after its label.
void addLabelled(QWidget *owner, QHBoxLayout *panel, const QString &label, QWidget *control)
{
    auto *l = new QLabel(label, owner);
    // The buddy lets a mnemonic in the label move the focus to the control.
    l->setBuddy(control);
    panel->addWidget(l);
    panel->addWidget(control);
}

// Shows MC and keeps BM as the item's data, which departmentCode() and takeFilters() read back.
// The "%" row is preselected; without one findData gives -1 and nothing is selected, which
// departmentCode() answers with "%" as well.
void fillChoice(QComboBox *box, const RowSetModel &rows)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, S("MC")).toString(), rows.value(r, S("BM")));
    box->setCurrentIndex(box->findData(S("%")));
}
} // namespace

int GspColumnWidth(const Gsp::GridColumn &column, const DataField &field)
{
    // The wider of title and content wins. A four-character title asks for 4 * 14 + 16 = 72, so a
    // date without time, at 90, gets 90, while a text field of size 5 asks for 60 and gets 72.
    const int title = int(column.title.size()) * 14 + 16;
    int content = 90;
    // a date with its time of day ("2026-12-28 05:05:58") is twice a day's width
    if (field.kind == FieldKind::DateTime
        && (field.displayFormat.isEmpty() || field.displayFormat.contains(QLatin1Char('h'), Qt::CaseInsensitive)))
        content = 150;
    // Sizes from 1 to 50 count eight per character but at least 60: size 20 gives 160, size 5
    // gives 60 instead of 40. Longer texts and those of size 0 get a flat 150.
    if (field.kind == FieldKind::Text)
        content = field.size > 50 || field.size == 0 ? 150 : qMax(60, field.size * 8);
    return qMax(title, content);
}

TFormGSP_List::TFormGSP_List(const Gsp::Record &record, QWidget *parent)
    : QWidget(parent), m_record(record), m_list(record, FormDM->MainConnection)
{
    setObjectName(record.layoutKey());
    setWindowTitle(record.caption);
    setFont(DMForm::FormFont());

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(S("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A month sheet is complete after makeSheet(). The period boxes, filter boxes, tree and detail
    // pages below do not exist for it, and its closing question and save button do not exist for
    // the other lists.
    if (!record.sheet.isEmpty()) {
        auto *main = new QVBoxLayout(this);
        makeSheet(main);
        return;
    }
    tbHZ = addAction("tbHZ", QStringLiteral("汇总[&H]"), &TFormGSP_List::tbHZClick);
    if (!record.conditionsKey.isEmpty())
        tbTJ = addAction("tbTJ", QStringLiteral("条件[&T]"), &TFormGSP_List::tbTJClick);
    // readOnly overrides both other switches. adds brings the new and the edit button together,
    // while removes decides about deletion on its own.
    if (!record.readOnly) {
        if (record.adds) {
            tbAdd = addAction("tbAdd", QStringLiteral("新增[&A]"), &TFormGSP_List::tbAddClick);
            tbEdit = addAction("tbEdit", record.editCaption, &TFormGSP_List::tbEditClick);
        }
        if (record.removes)
            tbDelete = addAction("tbDelete", QStringLiteral("删除[&D]"), &TFormGSP_List::tbDeleteClick);
    }
    tbDC = addAction("tbDC", QStringLiteral("导出[&O]"), &TFormGSP_List::tbDCClick);
    // With a report key there is a template to print and to design. quickPrint without a key gives
    // a print button alone, and tbPrintClick then goes straight to the plain table.
    if (!record.reportKey.isEmpty()) { // records printed one at a time from their dialog have none
        tbPrint = addAction("tbPrint", QStringLiteral("打印[&P]"), &TFormGSP_List::tbPrintClick);
        tbPrintFormat = addAction("tbPrintFormat", QStringLiteral("格式[&G]"), &TFormGSP_List::tbPrintFormatClick);
    } else if (record.quickPrint) {
        tbPrint = addAction("tbPrint", QStringLiteral("打印[&P]"), &TFormGSP_List::tbPrintClick);
    }
    if (record.layoutButton)
        tbSZBL = addAction("tbSZBL", QStringLiteral("表栏[&B]"), &TFormGSP_List::tbSZBLClick);
    for (const Gsp::ListAction &a : record.listActions) {
        QAction *action = DMForm::AddToolBarAction(ToolBar1, QIcon(), a.caption);
        action->setObjectName(a.name);
        // run points into the listActions of the record passed to the constructor and is used at
        // later clicks, so that record has to outlive the window.
        const Gsp::ListAction *run = &a;
        connect(action, &QAction::triggered, this, [this, run] {
            bool again = false;
            if (run->onRow) {
                const int row = m_list.rows().currentRow();
                if (!m_list.isOpen() || row < 0 || row >= m_list.rows().rowCount())
                    return;
                // The key is taken before the action because the summary after it may put other
                // records at the same row number; locate() then finds the record by key.
                const QVariant key = m_list.key(row);
                DMForm::ReportErrors([&] { again = run->onRow(FormDM->MainConnection, m_list.rows(), row); });
                if (again) {
                    tbHZClick();
                    m_list.locate(key);
                }
                return;
            }
            // An action without a row works on the department instead and gets both its code and
            // the text shown; the text is empty when the record has no department box.
            const QString text = DBLookupComboboxEh_BM ? DBLookupComboboxEh_BM->currentText() : QString();
            DMForm::ReportErrors([&] { again = run->run(FormDM->MainConnection, departmentCode(), text); });
            if (again)
                tbHZClick();
        });
        if (a.captionOf) {
            const auto follow = [this, action, run] {
                const RowSetModel &rows = m_list.rows();
                // The current row can lie beyond the rows after they have been read anew. The
                // action is then asked for its caption with -1, meaning no row.
                const int row = rows.currentRow() < rows.rowCount() ? rows.currentRow() : -1;
                const QString caption = run->captionOf(rows, row);
                action->setText(caption);
                action->setIconText(caption); // what the tool bar's button shows
            };
            // Both signals are needed: one follows the cursor, the other a re-read of the rows.
            // The direct call afterwards sets the caption for the time before either is sent.
            connect(&m_list.rows(), &RowSetModel::currentRowChanged, this, follow);
            connect(&m_list.rows(), &QAbstractItemModel::modelReset, this, follow);
            follow();
        }
    }
    tbExit = addAction("tbExit", QStringLiteral("退出[&E]"), &TFormGSP_List::tbExitClick);

    auto *panel = new QHBoxLayout;
    // Many filter boxes go four to a row under the period, so that none is squeezed to nothing.
    std::vector<QHBoxLayout *> filterRows;
    QHBoxLayout *row = panel;
    // row is captured by reference, so pointing it at another layout redirects the boxes added
    // after that.
    const auto labelled = [this, &row](const QString &label, QWidget *control) { addLabelled(this, row, label, control); };
    if (!record.periodColumn.isEmpty()) {
        const QDate work = workDate();
        // The end is the work date in each case; only the start varies. For a work date of
        // 2024-05-17 a month start gives 2024-05-01, a year start 2024-01-01, and otherwise the
        // period is that single day.
        QDate from = work;
        if (record.periodStart == Gsp::PeriodStart::MonthStart)
            from = QDate(work.year(), work.month(), 1);
        else if (record.periodStart == Gsp::PeriodStart::YearStart)
            from = QDate(work.year(), 1, 1);
        DateTimePicker1 = new QDateEdit(from, this);
        DateTimePicker1->setObjectName(S("DateTimePicker1"));
        DateTimePicker2 = new QDateEdit(work, this);
        DateTimePicker2->setObjectName(S("DateTimePicker2"));
        for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
            d->setDisplayFormat(S("yyyy-MM-dd"));
            d->setCalendarPopup(true);
        }
        labelled(record.periodLabel, DateTimePicker1);
        panel->addWidget(new QLabel(QStringLiteral("至"), this));
        panel->addWidget(DateTimePicker2);
        ComboBox_sd = new QComboBox(this);
        ComboBox_sd->setObjectName(S("ComboBox_sd"));
        DMForm::FillPeriodNames(ComboBox_sd);
        connect(ComboBox_sd, &QComboBox::textActivated, this, &TFormGSP_List::ComboBox_sdChange);
        panel->addWidget(ComboBox_sd);
    }
    if (record.listsDepartments()) {
        DBLookupComboboxEh_BM = new QComboBox(this);
        DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
        // If the departments cannot be read, the box stays without a selection and the list runs
        // with the code "%".
        DMForm::ReportErrors([&] {
            DMForm::OpenDepartments(m_departments, !record.clinics, true, S("ALL"));
            fillChoice(DBLookupComboboxEh_BM, m_departments);
        });
        labelled(record.departmentLabel.isEmpty() ? QStringLiteral("部门：") : record.departmentLabel, DBLookupComboboxEh_BM);
    }
    constexpr size_t kFiltersOnRow = 4;
    for (const Gsp::ListFilter &f : record.filters) {
        // Up to three filters stay beside the period. From four on they get rows of their own, a
        // new one whenever the number of boxes made so far divides by four: six filters start rows
        // at 0 and 4 and so stand as four and two.
        if (record.filters.size() > kFiltersOnRow - 1 && m_filterBoxes.size() % kFiltersOnRow == 0) {
            row = filterRows.emplace_back(new QHBoxLayout);
        }
        QWidget *box = nullptr;
        // The first matching case decides the kind of box, so the order counts: a filter with a
        // post stays an editable combo even if it also has choices. takeFilters() and filterText()
        // later tell the boxes apart by their widget type.
        if (f.match == Gsp::ListFilter::Match::Carrier) {
            auto *combo = new QComboBox(this);
            auto *carriers = new RowSetModel(this);
            m_choiceLists.push_back(carriers);
            DMForm::ReportErrors([&] {
                DMForm::OpenCarriers(*carriers, S("ALL"));
                fillChoice(combo, *carriers);
            });
            box = combo;
        } else if (!f.post.isEmpty()) {
            // Left empty here; DBLookupComboboxEh_BMKeyValueChanged() fills it with the employees
            // of the department once the boxes all exist.
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            box = combo;
        } else if (f.drug) {
            auto *edit = new QLineEdit(this);
            box = edit;
        } else if (f.remembered) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            DMForm::ReportErrors([&] { DMForm::FillDistinctCombo(f.column + S(" from ") + record.table, combo); });
            // The box starts blank, so that a remembered value does not narrow the list before the
            // user has chosen one.
            combo->setEditText(QString());
            box = combo;
        } else if (f.radio) {
            // The group is a plain QWidget, neither line edit nor combo, and that is how
            // takeFilters() recognises radio filters. The first button is checked, so a group with
            // choices has a value from the start.
            auto *group = new QWidget(this);
            auto *row = new QHBoxLayout(group);
            row->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < f.choices.size(); ++i) {
                auto *rb = new QRadioButton(f.choices[i], group);
                rb->setObjectName(f.name + QString::number(i));
                rb->setChecked(i == 0);
                row->addWidget(rb);
            }
            box = group;
        } else if (!f.choices.isEmpty()) {
            auto *combo = new QComboBox(this);
            combo->addItems(f.choices);
            box = combo;
        } else {
            box = new QLineEdit(this);
        }
        box->setObjectName(f.name);
        labelled(f.label, box);
        m_filterBoxes.emplace_back(f.name, box);
        // addPickBox() connects to a line edit. A filter with a pick list must therefore be one
        // that got a QLineEdit above, a plain or a drug filter; for a combo the cast gives null.
        if (!f.pick.isEmpty())
            addPickBox(f, qobject_cast<QLineEdit *>(box), row);
        if (f.drug) {
            auto *edit = qobject_cast<QLineEdit *>(box);
            btCode = new QToolButton(this);
            btCode->setObjectName(S("btCode"));
            btCode->setText(S("..."));
            stYPMC = new QLabel(this);
            stYPMC->setObjectName(S("stYPMC"));
            stYPMC->setMinimumWidth(120);
            row->addWidget(btCode);
            row->addWidget(stYPMC);
            // Typed text may be part of a name or code and is looked up loosely; a code from the
            // pick button is passed on as exact.
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { drugBoxLeft(edit, false); });
            connect(btCode, &QToolButton::clicked, this, [this, edit] {
                QStringList list{QString(), S("0")};
                if (!DMForm::ChooseDrugs(list) || list.isEmpty())
                    return;
                edit->setText(list.first());
                drugBoxLeft(edit, true);
            });
        }
    }
    for (QHBoxLayout *r : filterRows)
        r->addStretch(1);
    // The filter rows are finished, so the quick filter box goes back beside the period.
    row = panel;
    if (!m_record.listSwitch.isEmpty()) {
        CheckBox1 = new QCheckBox(m_record.listSwitch.caption, this);
        CheckBox1->setObjectName(m_record.listSwitch.name);
        panel->addWidget(CheckBox1);
        connect(CheckBox1, &QCheckBox::toggled, this, &TFormGSP_List::CheckBox1Click);
    }
    if (!record.filterBox.isEmpty()) {
        Edit_FilterContent = new QLineEdit(this);
        Edit_FilterContent->setObjectName(S("Edit_FilterContent"));
        connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormGSP_List::Edit_FilterContentChange);
        labelled(QStringLiteral("过滤(F1)："), Edit_FilterContent);
        WindowParts::AddRowNavigator(this, panel, m_list.rows());
    }
    panel->addStretch(1);

    DMForm::ReportErrors([&] { m_format = DMForm::ResolveGspPrintFormat(record.reportKey); });

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setTitleClickSorts(record.titleSorts);
    DBGridEh1->setDataSet(&m_list.rows());
    if (!record.gridHint.isEmpty())
        DBGridEh1->setToolTip(record.gridHint);
    // A double click edits where the record can be edited. Only otherwise does it show pictures,
    // and only with a pictures hook, which is why DBGridEh1DblClick can call the hook unchecked.
    if (!record.readOnly && record.adds)
        connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormGSP_List::tbEditClick);
    else if (record.hooks.pictures)
        connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormGSP_List::DBGridEh1DblClick);
    // The department was preselected before this connection existed, so no signal has filled the
    // person boxes yet; the direct call does it once.
    if (fillsPersons()) {
        if (DBLookupComboboxEh_BM)
            connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this,
                    &TFormGSP_List::DBLookupComboboxEh_BMKeyValueChanged);
        DBLookupComboboxEh_BMKeyValueChanged();
    }

    auto *main = new QVBoxLayout(this);
    main->addWidget(ToolBar1);
    main->addLayout(panel);
    for (QHBoxLayout *r : filterRows)
        main->addLayout(r);
    // The grid exists by now, which the first summary needs for its columns. The tree and the
    // detail pages are built later, so this run has no category and fills no detail list.
    if (record.summaryOnOpen)
        tbHZClick();
    // A record with a category column ends in this block; it gets the tree beside the grid and no
    // detail pages.
    if (!record.categoryColumn.isEmpty()) {
        auto *beside = new QSplitter(Qt::Horizontal, this);
        tv_lb = new QTreeWidget(beside);
        tv_lb->setObjectName(S("tv_lb"));
        tv_lb->setHeaderHidden(true);
        tv_lb->setMinimumWidth(180);
        beside->addWidget(tv_lb);
        beside->addWidget(DBGridEh1);
        beside->setStretchFactor(1, 1);
        main->addWidget(beside, 1);
        // A click expands the node, while a change of the current node reads the list for its
        // category. A nonzero Tag property on the tree holds the second back; a tree without that
        // property counts as 0.
        connect(tv_lb, &QTreeWidget::itemClicked, this, [this] {
            DMForm::ReportErrors(
                [&] { BLL_1::ExpandCategory(tv_lb, tv_lb, BLL_1::NodeData(tv_lb->currentItem()), false, S("BM_YPLB")); });
        });
        connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this] {
            if (tv_lb->property("Tag").toInt() == 0)
                tv_lbChange();
        });
        DMForm::ReportErrors(
            [&] { BLL_1::LoadCategoryTree(tv_lb, S("%"), QStringLiteral("药品类别"), S("*"), false, false, S("BM_YPLB")); });
        return;
    }
    if (record.details.empty()) {
        main->addWidget(DBGridEh1, 1);
        return;
    }
    // The detail lists are pages of a page control under the master grid, or at its right edge.
    auto *split = new QSplitter(record.detailsBeside ? Qt::Horizontal : Qt::Vertical, this);
    split->addWidget(DBGridEh1);
    auto *pages = new QTabWidget(split);
    pages->setObjectName(S("PageControl1"));
    for (size_t i = 0; i < record.details.size(); ++i) {
        const Gsp::Detail &d = record.details[i];
        auto *box = new QWidget(pages);
        pages->addTab(box, d.title);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        DetailList detail;
        // The list sits behind a unique_ptr, so the rows the grid points to keep their address
        // when detail is moved into m_details and when that vector grows.
        detail.list = std::make_unique<GspList>(*d.record, FormDM->MainConnection);
        detail.grid = new DataGrid(box);
        // Numbering goes on from DBGridEh1, the master grid: the first detail grid is DBGridEh_2.
        detail.grid->setObjectName(QStringLiteral("DBGridEh_%1").arg(i + 2));
        detail.grid->gridLayout().setReadOnly(true);
        detail.grid->setDataSet(&detail.list->rows());
        inner->addWidget(detail.grid);
        const int index = int(i);
        QTableView *view = detail.grid->view();
        // With this policy Qt builds the right-click menu from the actions added to the view
        // below.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        const struct {
            const char *caption;
            void (TFormGSP_List::*act)(int);
        } actions[] = {{"增加(&A)", &TFormGSP_List::detailAdd},
                       {"编辑(&M)", &TFormGSP_List::detailEdit},
                       {"删除(&D)", &TFormGSP_List::detailDelete}};
        for (const auto &a : actions) {
            auto *action = new QAction(QString::fromUtf8(a.caption), view);
            const auto act = a.act;
            // The lambda keeps the index and not a reference to the detail, which is still to be
            // moved into m_details.
            connect(action, &QAction::triggered, this, [this, index, act] { (this->*act)(index); });
            view->addAction(action);
        }
        connect(view, &QAbstractItemView::doubleClicked, this, [this, index] { detailEdit(index); });
        m_details.push_back(std::move(detail));
    }
    split->addWidget(pages);
    split->setStretchFactor(0, 1);
    main->addWidget(split, 1);
    // Connected after the detail lists are complete, since showDetails() walks through them. Each
    // move of the master cursor reads the lists again.
    connect(&m_list.rows(), &RowSetModel::currentRowChanged, this, [this] { showDetails(); });
}

// A month sheet: the department, the year and the month choose it; its grid is edited in place.
void TFormGSP_List::makeSheet(QVBoxLayout *main)
{
    tbHZ = addAction("tbHZ", QStringLiteral("汇总[&H]"), &TFormGSP_List::tbHZClick);
    tbSave = addAction("tbSave", QStringLiteral("保存[&S]"), &TFormGSP_List::tbSaveClick);
    tbDelete = addAction("tbDelete", QStringLiteral("删除[&D]"), &TFormGSP_List::tbDeleteClick);
    tbDC = addAction("tbDC", QStringLiteral("导出[&O]"), &TFormGSP_List::tbDCClick);
    tbPrint = addAction("tbPrint", QStringLiteral("打印[&P]"), &TFormGSP_List::tbPrintClick);
    tbPrintFormat = addAction("tbPrintFormat", QStringLiteral("格式[&G]"), &TFormGSP_List::tbPrintFormatClick);
    tbSZBL = addAction("tbSZBL", QStringLiteral("表栏[&B]"), &TFormGSP_List::tbSZBLClick);
    tbExit = addAction("tbExit", QStringLiteral("退出[&E]"), &TFormGSP_List::tbExitClick);

    auto *panel = new QHBoxLayout;
    const auto labelled = [this, panel](const QString &label, QWidget *control) { addLabelled(this, panel, label, control); };
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    DMForm::ReportErrors([&] {
        // Here the departments are listed without the extra "ALL" argument, because a sheet
        // belongs to one department. The operator's own is preselected; if it is not in the list
        // nothing is, and sheetChosen() asks for one.
        DMForm::OpenDepartments(m_departments, true, true);
        for (int r = 0; r < m_departments.rowCount(); ++r)
            DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    });
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(FormDM->SessionOperator.Department));
    labelled(QStringLiteral("部门："), DBLookupComboboxEh_BM);
    // Offers the work year and the five before it, for 2024 down to 2019. Other years can be
    // typed, which is why tbHZClick() checks the text.
    ComboBox_ND = new QComboBox(this);
    ComboBox_ND->setObjectName(S("ComboBox_ND"));
    ComboBox_ND->setEditable(true);
    for (int y = workDate().year(); y > workDate().year() - 6; --y)
        ComboBox_ND->addItem(QString::number(y));
    ComboBox_ND->setCurrentIndex(0);
    labelled(QStringLiteral("年度："), ComboBox_ND);
    panel->addWidget(new QLabel(QStringLiteral("月份"), this));
    // Index 0 is January, so month 5 is RadioButton[4]. Buttons with the same parent exclude one
    // another in Qt, hence one month is checked at a time.
    for (int m = 0; m < 12; ++m) {
        RadioButton[m] = new QRadioButton(QString::number(m + 1), this);
        RadioButton[m]->setObjectName(QStringLiteral("RadioButton%1").arg(m + 1));
        panel->addWidget(RadioButton[m]);
    }
    RadioButton[workDate().month() - 1]->setChecked(true);
    panel->addStretch(1);

    DMForm::ReportErrors([&] { m_format = DMForm::ResolveGspPrintFormat(m_record.reportKey); });
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setTitleClickSorts(m_record.titleSorts);
    DBGridEh1->setDataSet(&m_list.rows());
    {
        // Unlike setUpGrid(), this adds the columns without asking for their fields, because no
        // sheet has been loaded yet; hence the fixed widths too.
        GridLayout &layout = DBGridEh1->gridLayout();
        GridLayout::Update update(layout);
        for (const Gsp::GridColumn &c : m_record.grid)
            layout.column(layout.addColumn(c.name, c.title, c.name == QLatin1String("R") ? 40 : 80)).visible = !c.hidden;
    }
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), m_record.layoutKey(), m_record.costColumns);
    {
        // After the operator's layout: what a column is stays the sheet's.
        GridLayout &layout = DBGridEh1->gridLayout();
        GridLayout::Update update(layout);
        // Matches each column to the record by name without regard to case, as its position may
        // come from the operator's layout. Setting both properties on each column overwrites what
        // that layout left there.
        for (int i = 0; i < layout.columnCount(); ++i) {
            GridColumn &column = layout.column(i);
            const Gsp::GridColumn *own = nullptr;
            for (const Gsp::GridColumn &c : m_record.grid)
                if (c.name.compare(column.fieldName, Qt::CaseInsensitive) == 0)
                    own = &c;
            column.readOnly = own && own->readOnly;
            column.checkBox = own && m_record.sheet.flags.contains(own->name);
        }
        layout.setFrozenCount(1); // the day stays in place while the grid scrolls sideways
    }
    for (const Gsp::GridColumn &c : m_record.grid)
        if (!c.choices.isEmpty())
            DMForm::SetColumnPickList(DBGridEh1, c.name, c.choices, true);
    DBGridEh1->setEnterMovesOn(true);

    main->addWidget(ToolBar1);
    main->addLayout(panel);
    main->addWidget(DBGridEh1, 1);
}

// CheckFilled answers true when the text is empty, so true means the sheet cannot be named yet.
// The focus then goes to the box to be filled.
bool TFormGSP_List::sheetChosen()
{
    if (BLL_2::CheckFilled(DBLookupComboboxEh_BM->currentIndex() < 0 ? QString() : DBLookupComboboxEh_BM->currentText(),
                           QStringLiteral("部门"))) {
        DBLookupComboboxEh_BM->setFocus();
        return false;
    }
    if (BLL_2::CheckFilled(ComboBox_ND->currentText().trimmed(), QStringLiteral("年度"))) {
        ComboBox_ND->setFocus();
        return false;
    }
    return true;
}

void TFormGSP_List::tbSaveClick()
{
    // Without a loaded sheet there is nothing to write.
    if (!m_list.sheetLoaded())
        return;
    DBGridEh1->view()->setFocus(); // the cell being edited is posted first
    try {
        m_list.saveSheet();
        FormDM->prompter().inform(QStringLiteral("保存成功！"), QStringLiteral("提示："));
    } catch (const std::exception &e) {
        // Database errors carry their text in message(); other exceptions give only what(), read
        // as UTF-8. Both end as the reason in the same failure box.
        const auto *dbError = dynamic_cast<const Db::Error *>(&e);
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), dbError ? dbError->message() : QString::fromUtf8(e.what()),
                                    QStringLiteral("提示："), BLL_2::MB_ICONWARNING);
    }
}

void TFormGSP_List::closeEvent(QCloseEvent *event)
{
    // Only a month sheet with unsaved changes asks, with No as the default answer. Ignoring the
    // event keeps the window open; the other lists close without a question.
    if (!m_record.sheet.isEmpty() && m_list.sheetPending()
        && !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), PromptButton::No)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// A detail list shows the rows of the master row under the cursor.
void TFormGSP_List::showDetails()
{
    for (size_t i = 0; i < m_details.size(); ++i) {
        DetailList &d = m_details[i];
        // The master key is set before the summary, which reads the rows belonging to it. Each
        // detail has its own error guard, so a failed one does not keep the next from being read.
        d.list->setMaster(m_record.details[i].masterColumn, m_list.key(m_list.rows().currentRow()));
        DMForm::ReportErrors([&] {
            // Asked before the summary: a list without fields has not been read yet, and only then
            // are its columns set up. Later reads leave the user's column changes in place.
            const bool first = d.list->rows().fieldCount() == 0;
            d.list->summary({}, {}, S("%"));
            if (first)
                setUpGrid(*d.grid, *d.list, *m_record.details[i].record);
            if (d.list->rows().rowCount() > 0) // on the newest record
                d.list->rows().setCurrentRow(d.list->rows().rowCount() - 1);
        });
    }
}

void TFormGSP_List::runDetailDialog(int index, bool editing)
{
    DetailList &d = m_details[size_t(index)];
    // A new detail needs a master row to belong to, and an edit also needs a current detail row;
    // without them the dialog does not open.
    const QVariant master = m_list.key(m_list.rows().currentRow());
    if (master.isNull() || (editing && d.list->rows().currentRow() < 0))
        return;
    const Gsp::Record &record = *m_record.details[size_t(index)].record;
    const QVariant remembered = editing ? d.list->key(d.list->rows().currentRow()) : QVariant();
    DMForm::ReportErrors([&] {
        // The master's key goes along as a preset value, so a new record belongs to the master row
        // under the cursor. Passing the rows means edit the current one, passing null means add.
        TFormGSP_Add dialog(record, this, editing ? &d.list->rows() : nullptr,
                            {{m_record.details[size_t(index)].masterColumn, master}});
        if (!dialog.editor().isMissing())
            dialog.exec();
    });
    // The details are read again whether or not the dialog saved something. The cursor then
    // returns to the edited record by its key, or goes to the last row after an addition.
    showDetails();
    if (editing)
        d.list->locate(remembered);
    else if (d.list->rows().rowCount() > 0)
        d.list->rows().setCurrentRow(d.list->rows().rowCount() - 1);
}

void TFormGSP_List::detailAdd(int index) { runDetailDialog(index, false); }
void TFormGSP_List::detailEdit(int index) { runDetailDialog(index, true); }

void TFormGSP_List::detailDelete(int index)
{
    GspList &list = *m_details[size_t(index)].list;
    const int row = list.rows().currentRow();
    if (row < 0 || list.rows().rowCount() == 0)
        return;
    // No is the default, so a hasty Enter deletes nothing.
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要删除当前行吗?"), QStringLiteral("提示："), PromptButton::No))
        return;
    DMForm::ReportErrors([&] { list.remove(row); });
}

// The grid goes before the rows it shows.
TFormGSP_List::~TFormGSP_List() { delete DBGridEh1; }

QAction *TFormGSP_List::addAction(const char *name, const QString &caption, void (TFormGSP_List::*slot)())
{
    QAction *action = DMForm::AddToolBarAction(ToolBar1, QIcon(), caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Answers "%" both for a record without a department box and for a box without a selection, so
// that callers need no case of their own.
QString TFormGSP_List::departmentCode() const
{
    if (!DBLookupComboboxEh_BM || DBLookupComboboxEh_BM->currentIndex() < 0)
        return S("%");
    return DBLookupComboboxEh_BM->currentData().toString();
}

// A radio filter's value is the caption of its checked button.
static QString checkedRadio(const QWidget *group)
{
    for (const QRadioButton *rb : group->findChildren<QRadioButton *>())
        if (rb->isChecked())
            return rb->text();
    return {};
}

void TFormGSP_List::takeFilters()
{
    for (const auto &[name, box] : m_filterBoxes) {
        // Anything that is neither line edit nor combo is a radio group. The check comes first
        // because the casts below would pass it over silently.
        if (!qobject_cast<QLineEdit *>(box) && !qobject_cast<QComboBox *>(box)) {
            m_list.setFilterValue(name, checkedRadio(box));
            continue;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            m_list.setFilterValue(name, edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(box))
            m_list.setFilterValue(name, combo->currentData().isValid() ? combo->currentData().toString() : combo->currentText());
    }
}

// Gives the text the user sees, trimmed, where takeFilters() passes a combo's code. That suits its
// two uses, the check for required filters and the values printed on a report. An unknown name
// gives an empty string.
QString TFormGSP_List::filterText(const QString &name) const
{
    for (const auto &[boxName, box] : m_filterBoxes) {
        if (boxName != name)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            return edit->text().trimmed();
        if (auto *combo = qobject_cast<QComboBox *>(box))
            return combo->currentText().trimmed();
        return checkedRadio(box);
    }
    return {};
}

// Stops at the first required filter left empty. With warn it names the filter by its label
// without the colon and puts the focus there; without warn it only answers, for the silent re-read
// after a dialog.
bool TFormGSP_List::requiredFiltersFilled(bool warn)
{
    for (const Gsp::ListFilter &f : m_record.filters) {
        if (!f.required || !filterText(f.name).isEmpty())
            continue;
        if (warn) {
            BLL_2::CheckFilled(QString(), QString(f.label).remove(QStringLiteral("：")));
            for (const auto &[boxName, box] : m_filterBoxes)
                if (boxName == f.name)
                    box->setFocus();
        }
        return false;
    }
    return true;
}

void TFormGSP_List::summary()
{
    takeFilters();
    const QDate from = DateTimePicker1 ? DateTimePicker1->date() : QDate();
    const QDate to = DateTimePicker2 ? DateTimePicker2->date() : QDate();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor also when the read throws. Exceptions leave this method,
    // so callers run it inside ReportErrors.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The fields are unknown until the first read, so this is asked before it and the grid is set
    // up after it, once. Later summaries keep the columns as they are.
    const bool first = m_list.rows().fieldCount() == 0;
    m_list.summary(from, to, departmentCode());
    if (first)
        setUpGrid(*DBGridEh1, m_list, m_record);
    if (!m_details.empty())
        showDetails();
}

// A code box of the filter panel with its pick button and the name beside it.
void TFormGSP_List::addPickBox(const Gsp::ListFilter &f, QLineEdit *edit, QHBoxLayout *panel)
{
    auto *pick = new QToolButton(this);
    // Cuts a prefix of five characters, so the filter's name must begin with one such as "Edit_".
    // Edit_WLDW gives the button btWLDW and the label stWLDWMC.
    pick->setObjectName(S("bt") + f.name.mid(5)); // Edit_WLDW: btWLDW
    pick->setText(S("..."));
    auto *name = new QLabel(this);
    name->setObjectName(S("st") + f.name.mid(5) + S("MC"));
    name->setMinimumWidth(120);
    panel->addWidget(pick);
    panel->addWidget(name);
    const bool drug = f.pick == QLatin1String("YP");
    const auto take = [edit, name](const Db::Row &row) {
        edit->setText(row.text(S("BM")));
        edit->setModified(false);
        name->setText(row.text(S("MC")));
    };
    // textEdited is sent for typing but not for setText(), so the old name vanishes as soon as the
    // code is changed by hand and stays when the code is set by take() or the pick button.
    connect(edit, &QLineEdit::textEdited, name, &QLabel::clear);
    connect(edit, &QLineEdit::editingFinished, this, [this, &f, edit, name, drug, take] {
        // Leaving the box without typing looks nothing up. The flag is cleared before the lookup,
        // so a second editingFinished, sent when a message or choice window takes the focus,
        // returns here.
        if (!edit->isModified())
            return;
        edit->setModified(false);
        if (edit->text().trimmed().isEmpty() || !f.lookUp)
            return;
        DMForm::ReportErrors([&] {
            const Db::Rows found = f.lookUp(FormDM->MainConnection, edit->text());
            // No hit warns and empties the box, a single hit is taken at once, and several are
            // offered for choice. A cancelled choice leaves the typed text without a name beside
            // it.
            if (found.empty()) {
                FormDM->prompter().warn(f.notFound, QStringLiteral("提示："));
                edit->clear();
                name->clear();
                return;
            }
            int chosen = 0;
            if (found.size() > 1) {
                bool cancelled = false;
                chosen = drug ? DMForm::ChooseAmongDrugs(found) : DMForm::ChooseAmongPartners(found, cancelled);
                if (chosen < 0)
                    return;
            }
            take(found[size_t(chosen)]);
        });
    });
    // The partner list returns code and name together, the drug list only a code, whose name is
    // then read from BM_YP. f is kept by reference for later clicks, so the record's filters must
    // outlive the window.
    connect(pick, &QToolButton::clicked, this, [this, &f, edit, name, drug] {
        DMForm::ReportErrors([&] {
            QString code, chosenName;
            if (drug) {
                if (!DMForm::ChooseOneDrug(code))
                    return;
                chosenName = DMForm::LookupName(S("BM_YP"), code);
            } else if (!DMForm::ChoosePartner(code, chosenName, f.pick)) {
                return;
            }
            edit->setText(code);
            edit->setModified(false);
            name->setText(chosenName);
        });
    });
}

void TFormGSP_List::tbHZClick()
{
    if (!m_record.sheet.isEmpty()) {
        if (!sheetChosen())
            return;
        bool whole = false;
        // The box is editable, so the text may be no number: "2024a" leaves whole false and is
        // refused, as are years outside 1 to 9999.
        const int year = ComboBox_ND->currentText().trimmed().toInt(&whole);
        if (!whole || year < 1 || year > 9999) {
            FormDM->prompter().error(QStringLiteral("“") + ComboBox_ND->currentText().trimmed()
                                     + QStringLiteral("”不是有效的年度！"));
            return;
        }
        int month = 1;
        for (int m = 0; m < 12; ++m)
            if (RadioButton[m]->isChecked())
                month = m + 1;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        DMForm::ReportErrors([&] { m_list.loadSheet(year, month, DBLookupComboboxEh_BM->currentData().toString()); });
        return;
    }
    // Required filters and the list's own refusal are checked before the read, so a rejected
    // summary leaves the rows on screen untouched.
    if (!requiredFiltersFilled(true))
        return;
    if (const QString refusal = m_list.refusal(); !refusal.isEmpty()) {
        FormDM->prompter().warn(refusal, QStringLiteral("提示："));
        return;
    }
    DMForm::ReportErrors([&] { summary(); });
}

void TFormGSP_List::tbTJClick()
{
    if (m_record.conditionsKey.isEmpty())
        return;
    DMForm::ReportErrors([&] {
        TFormCX_TJ dialog(this, {}, m_record.conditionsKey);
        // Only an accepted dialog changes the condition. It is stored in m_list, and no summary is
        // started from here.
        if (dialog.exec() == QDialog::Accepted)
            m_list.setCondition(dialog.condition());
    });
}

static std::map<QString, TFormGSP_List::Dialog> &dialogs()
{
    // A static inside the function is made at the first call, so RegisterDialog() finds the map
    // even when called during static initialisation.
    static std::map<QString, TFormGSP_List::Dialog> registered;
    return registered;
}

// One dialog per member name; registering the same name again replaces the earlier one.
void TFormGSP_List::RegisterDialog(const QString &member, Dialog dialog) { dialogs()[member] = std::move(dialog); }

void TFormGSP_List::runDialog(bool editing)
{
    // Taken before the dialog opens, since the summary below replaces the rows and with them the
    // row numbers.
    const QVariant remembered = editing ? m_list.key(m_list.rows().currentRow()) : QVariant();
    const auto own = dialogs().find(m_record.member);
    DMForm::ReportErrors([&] {
        // A dialog registered for the record's member takes precedence over the general
        // TFormGSP_Add. Both tell editing from adding by the same sign: the rows for an edit, null
        // for a new record.
        if (own != dialogs().end()) {
            own->second(this, editing ? &m_list.rows() : nullptr);
            return;
        }
        TFormGSP_Add dialog(m_record, this, editing ? &m_list.rows() : nullptr);
        if (dialog.editor().isMissing())
            return; // the dialog said so; the list is read again below
        dialog.exec();
    });
    // The list is read again whatever the dialog's outcome, except while a required filter is
    // empty; then it stays as it is, without a warning the user did not ask for.
    if (!requiredFiltersFilled(false))
        return;
    DMForm::ReportErrors([&] {
        summary();
        if (editing) {
            m_list.locate(remembered);
        } else if (m_list.rows().rowCount() > 0) {
            m_list.rows().setCurrentRow(m_list.rows().rowCount() - 1);
        }
    });
}

void TFormGSP_List::tbAddClick()
{
    if (!m_record.readOnly)
        runDialog(false);
}

void TFormGSP_List::tbEditClick()
{
    // The double click on the grid comes here too, so the checks cannot be left to the button.
    if (!m_record.readOnly && m_list.rows().rowCount() > 0 && m_list.rows().currentRow() >= 0)
        runDialog(true);
}

void TFormGSP_List::tbDeleteClick()
{
    if (!m_record.sheet.isEmpty()) {
        if (!sheetChosen())
            return;
        if (!FormDM->prompter().askYesNo(m_record.sheet.deleteQuestion, QStringLiteral("提示："), PromptButton::No))
            return;
        try {
            // False means there was no sheet to delete. Throwing it as an error sends this case
            // through the same failure box as a database error.
            if (!m_list.deleteSheet())
                throw Db::Error(QStringLiteral("尚未汇总"));
        } catch (const std::exception &e) {
            const auto *dbError = dynamic_cast<const Db::Error *>(&e);
            BLL_2::MessageBoxWithReason(QStringLiteral("删除失败！"), dbError ? dbError->message() : QString::fromUtf8(e.what()),
                                        QStringLiteral("提示："), BLL_2::MB_ICONWARNING);
            return;
        }
        FormDM->prompter().inform(QStringLiteral("删除成功！"), QStringLiteral("提示："));
        // Reads the chosen month again, so that the grid no longer shows what was deleted.
        tbHZClick();
        return;
    }
    const int row = m_list.rows().currentRow();
    if (m_record.readOnly || m_list.rows().rowCount() == 0 || row < 0)
        return;
    // The record's own objection comes before the check of the operator's rights and the question,
    // so the user is not asked to confirm a deletion that would then be refused.
    if (QString refusal; m_record.hooks.removable && !m_record.hooks.removable(m_list.rows(), row, refusal)) {
        FormDM->prompter().warn(refusal, QStringLiteral("提示："));
        return;
    }
    if (m_record.listBillRights && !m_record.billRights.isEmpty() && DMForm::LacksBillRight(m_record.billRights, S("Delete")))
        return;
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要删除当前行吗?"), QStringLiteral("提示："), PromptButton::No))
        return;
    DMForm::ReportErrors([&] { m_list.remove(row); });
}

void TFormGSP_List::tbDCClick()
{
    if (!m_list.isOpen())
        return;
    // The right is checked only for records that ask for it and name their bill rights; a record
    // with an empty billRights exports without the check.
    if (m_record.listBillRights && !m_record.billRights.isEmpty() && DMForm::LacksBillRight(m_record.billRights, S("Export")))
        return;
    DMForm::ReportErrors([&] { DMForm::ExportGridToExcel(*DBGridEh1, m_list.heading(), QStringLiteral("黑体"), 18, this); });
}

// Answers the names a report template asks for; nullopt means the name is not one of this list's.
// The period and the title have switches of their own, while the department and the filters are
// answered only with listVariables set.
std::optional<QVariant> TFormGSP_List::reportVariable(const QString &name) const
{
    if (!m_record.sheet.isEmpty()) { // the year and month of the sheet loaded
        if (name == QStringLiteral("年度"))
            return m_list.sheetYear();
        if (name == QStringLiteral("月份"))
            return m_list.sheetMonth();
    }
    // A list without a period (the pharmacists', the ledgers') answers neither.
    const bool period = m_record.printsPeriod && !m_record.periodColumn.isEmpty();
    if (name == QStringLiteral("起始日期") && period)
        return m_list.fromText();
    if (name == QStringLiteral("截止日期") && period)
        return m_list.toText();
    if (name == QStringLiteral("标题") && m_record.titleVariable)
        return m_list.heading();
    if (!m_record.listVariables)
        return std::nullopt;
    if (name == QStringLiteral("部门")) {
        const QString shown = DBLookupComboboxEh_BM ? DBLookupComboboxEh_BM->currentText() : QString();
        return m_record.trimsDepartmentText ? shown.trimmed() : shown;
    }
    for (const Gsp::ListFilter &f : m_record.filters) // "姓名": the box labelled "姓名："
        if (f.printed && QString(f.label).remove(QStringLiteral("：")).trimmed() == name)
            return filterText(f.name);
    return std::nullopt;
}

std::optional<Report::Document> TFormGSP_List::templateDocument()
{
    Report::Template report;
    // The format is resolved at each print, so a change of format takes effect without reopening
    // the window. It also renews m_format, whose preview flag tbPrintClick() reads afterwards. No
    // file name means no template, and the caller prints the plain table.
    m_format = DMForm::ResolveGspPrintFormat(m_record.reportKey, report);
    if (m_format.fileName.isEmpty())
        return std::nullopt;
    Report::ReportData data;
    data.addRowSet(S("SQL_ZB"), m_list.rows());
    data.setValueRequest([this](const QString &name) { return reportVariable(name); });
    return Report::layoutReport(report, data);
}

void TFormGSP_List::tbPrintClick()
{
    if (!m_list.isOpen())
        return;
    DMForm::ReportErrors([&] {
        if (const std::optional<Report::Document> document =
                m_record.reportKey.isEmpty() ? std::nullopt : templateDocument()) {
            // The message appears only when the report went straight to the printer and
            // printReport() succeeded; a preview ends without it.
            if (Report::printReport(*document, m_format.preview, this) && !m_format.preview)
                FormDM->prompter().inform(QStringLiteral("打印完成！"), QStringLiteral("提示："));
            return;
        }
        // Only the plain table needs this header, a template asks reportVariable() instead. A
        // sheet replaces the period by the year and month that were loaded, not by what the boxes
        // show now.
        QString header = m_record.periodColumn.isEmpty() || !m_record.printsPeriod
                             ? QString()
                             : QStringLiteral("日期范围:") + m_list.fromText() + QStringLiteral("至") + m_list.toText();
        if (!m_record.sheet.isEmpty())
            header = QStringLiteral("年度:%1月份:%2").arg(m_list.sheetYear()).arg(m_list.sheetMonth());
        const QString footer = QStringLiteral("制表日期：") + workDate().toString(S("yyyy-MM-dd"));
        // The grid's own table model is printed, not the row set, so the table follows the grid's
        // layout.
        DMForm::PrintDataSetTable(m_list.heading(), header, footer, *DBGridEh1->gridLayout().tableModel(), 9, true, 1, 0,
                                  this);
    });
}

void TFormGSP_List::tbPrintFormatClick()
{
    DMForm::ReportErrors([&] {
        Report::ReportData data;
        data.addRowSet(S("SQL_ZB"), m_list.rows());
        data.setValueRequest([this](const QString &name) { return reportVariable(name); });
        DMForm::EditPrintFormats(S("GSP"), m_record.reportKey, this, &data);
    });
    // The formats may have changed in the editor, so the current one is looked up again, also when
    // the editor ended with an error.
    DMForm::ReportErrors([&] { m_format = DMForm::ResolveGspPrintFormat(m_record.reportKey); });
}

void TFormGSP_List::tbSZBLClick()
{
    // The constructor set objectName() to the record's layout key, the same key ApplyGridLayout()
    // reads from. Giving the window another object name would store the columns where they are not
    // found again.
    DMForm::ReportErrors([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), m_record.costColumns); });
}

void TFormGSP_List::tbExitClick() { DMForm::CloseForm(this); }

void TFormGSP_List::tv_lbChange()
{
    if (!tv_lb || !tv_lb->currentItem())
        return;
    // The category has to be set first, because the summary that follows reads with it.
    m_list.setCategory(BLL_1::NodeData(tv_lb->currentItem()));
    tbHZClick();
}

bool TFormGSP_List::fillsPersons() const
{
    for (const Gsp::ListFilter &f : m_record.filters)
        if (!f.post.isEmpty())
            return true;
    return false;
}

void TFormGSP_List::DBLookupComboboxEh_BMKeyValueChanged()
{
    for (const Gsp::ListFilter &f : m_record.filters) {
        if (f.post.isEmpty())
            continue;
        for (const auto &[name, box] : m_filterBoxes)
            if (auto *combo = qobject_cast<QComboBox *>(box); combo && name == f.name) {
                // Clearing also drops a person already chosen or typed, who may not work in the
                // new department. The box is left blank afterwards, as adding items to an empty
                // combo selects the first one.
                combo->clear();
                DMForm::ReportErrors(
                    [&] { combo->addItems(Gsp::EmployeesOfPost(FormDM->MainConnection, f.post, departmentCode())); });
                combo->setEditText(QString());
            }
    }
}

void TFormGSP_List::drugBoxLeft(QLineEdit *edit, bool exact)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        if (stYPMC)
            stYPMC->clear();
        return;
    }
    // m_drugShown is the code taken last. Leaving the box with that code still in it neither
    // queries nor asks again.
    if (text == m_drugShown)
        return;
    DMForm::ReportErrors([&] {
        const Db::Rows drugs = Gsp::DrugsOfFilter(FormDM->MainConnection, text, exact);
        if (drugs.empty()) {
            FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), QStringLiteral("提示："));
            return;
        }
        const int chosen = DMForm::ChooseAmongDrugs(drugs);
        // After a cancelled choice or a search without hits the typed text stays and m_drugShown
        // keeps its value, so the next time the box is left the search runs again.
        if (chosen < 0)
            return;
        m_drugShown = drugs[size_t(chosen)].text(S("BM"));
        edit->setText(m_drugShown);
        if (stYPMC)
            stYPMC->setText(drugs[size_t(chosen)].text(S("MC")));
    });
}

void TFormGSP_List::CheckBox1Click(bool checked)
{
    const Gsp::ListSwitch &sw = m_record.listSwitch;
    // The switch is stored for the next summary and only the titles change at once. Field and
    // column may be missing before the first read, so both are looked up and tested.
    m_list.setSwitched(checked);
    const QString title = checked ? sw.checkedTitle : sw.uncheckedTitle;
    if (DataField *f = m_list.rows().field(sw.relabelColumn))
        f->label = title;
    GridLayout &layout = DBGridEh1->gridLayout();
    if (const int c = layout.indexOfField(sw.relabelColumn); c >= 0) {
        GridLayout::Update update(layout);
        layout.column(c).title = title;
    }
}

void TFormGSP_List::DBGridEh1DblClick()
{
    const int row = m_list.rows().currentRow();
    if (!m_list.isOpen() || m_list.rows().rowCount() == 0 || row < 0)
        return;
    DMForm::ReportErrors([&] {
        bool audited = false;
        const std::optional<Db::Rows> lines =
            m_record.hooks.pictures(FormDM->MainConnection, m_list.rows(), row, audited);
        // No value means that no inspection record was found. A record without pictures is a
        // different case: its empty row set is shown, merely without a current row.
        if (!lines) {
            FormDM->prompter().inform(QStringLiteral("未找到该药品的验收记录！"), QStringLiteral("提示："));
            return;
        }
        MapRowSet pictures = MapRowSet::fromRows(*lines);
        if (pictures.rowCount() > 0)
            pictures.setCurrentRow(0);
        DMForm::ShowInspectionPictures(this, pictures, audited);
    });
}

void TFormGSP_List::ComboBox_sdChange(const QString &periodName)
{
    DMForm::ApplyPeriod(periodName, DateTimePicker1, DateTimePicker2);
}

void TFormGSP_List::Edit_FilterContentChange(const QString &text) { m_list.setFilterText(text); }

void TFormGSP_List::keyPressEvent(QKeyEvent *event)
{
    // F1 is taken only where the record has a quick filter box; elsewhere it goes on like other
    // keys.
    if (event->key() == Qt::Key_F1 && Edit_FilterContent) {
        Edit_FilterContent->setFocus();
        return;
    }
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}
