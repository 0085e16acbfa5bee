#include "forms/GSP_ListForm.h"
#include "forms/GspWindows.h"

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
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/GSP_AddForm.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/TFormCX_TJ.h"
#include "forms/TFormPrintFormat_ALL.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }

QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

// Wide enough for the title, and for the texts a column of that size usually holds.
int columnWidth(const Gsp::GridColumn &column, const DataField &field)
{
    const int title = int(column.title.size()) * 14 + 16;
    int content = 90;
    if (field.kind == FieldKind::Text)
        content = field.size > 50 || field.size == 0 ? 150 : qMax(60, field.size * 8);
    return qMax(title, content);
}

// The record's grid columns, then the operator's stored layout of the record's layout key.
void setUpGrid(DataGrid &grid, const GspList &list, const Gsp::Record &record)
{
    GridLayout &layout = grid.gridLayout();
    {
        GridLayout::Update update(layout);
        for (const Gsp::GridColumn &c : record.grid)
            if (const DataField *f = list.rows().field(c.name))
                layout.column(layout.addColumn(c.name, c.title, columnWidth(c, *f))).visible = !c.hidden;
    }
    DMForm::ApplyGridLayout(layout, record.layoutKey(), record.costColumns);
}

void fillChoice(QComboBox *box, const RowSetModel &rows)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, S("MC")).toString(), rows.value(r, S("BM")));
    box->setCurrentIndex(box->findData(S("%")));
}
} // namespace

TFormGSP_List::TFormGSP_List(const Gsp::Record &record, QWidget *parent)
    : QWidget(parent), m_record(record), m_list(record, FormDM->MainConnection)
{
    setObjectName(record.layoutKey());
    setWindowTitle(record.caption);
    setFont(DMForm::FormFont());

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(S("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbHZ = addAction("tbHZ", QStringLiteral("汇总[&H]"), &TFormGSP_List::tbHZClick);
    if (!record.conditionsKey.isEmpty())
        tbTJ = addAction("tbTJ", QStringLiteral("条件[&T]"), &TFormGSP_List::tbTJClick);
    if (!record.readOnly) {
        tbAdd = addAction("tbAdd", QStringLiteral("新增[&A]"), &TFormGSP_List::tbAddClick);
        tbEdit = addAction("tbEdit", record.editCaption, &TFormGSP_List::tbEditClick);
        tbDelete = addAction("tbDelete", QStringLiteral("删除[&D]"), &TFormGSP_List::tbDeleteClick);
    }
    tbDC = addAction("tbDC", QStringLiteral("导出[&O]"), &TFormGSP_List::tbDCClick);
    if (!record.reportKey.isEmpty()) { // records printed one at a time from their dialog have none
        tbPrint = addAction("tbPrint", QStringLiteral("打印[&P]"), &TFormGSP_List::tbPrintClick);
        tbPrintFormat = addAction("tbPrintFormat", QStringLiteral("格式[&G]"), &TFormGSP_List::tbPrintFormatClick);
    }
    tbSZBL = addAction("tbSZBL", QStringLiteral("表栏[&B]"), &TFormGSP_List::tbSZBLClick);
    for (const Gsp::ListAction &a : record.listActions) {
        QAction *action = DMForm::AddToolBarAction(ToolBar1, QIcon(), a.caption);
        action->setObjectName(a.name);
        const Gsp::ListAction *run = &a;
        connect(action, &QAction::triggered, this, [this, run] {
            bool again = false;
            const QString text = DBLookupComboboxEh_BM ? DBLookupComboboxEh_BM->currentText() : QString();
            DMForm::ReportErrors([&] { again = run->run(FormDM->MainConnection, departmentCode(), text); });
            if (again)
                tbHZClick();
        });
    }
    tbExit = addAction("tbExit", QStringLiteral("退出[&E]"), &TFormGSP_List::tbExitClick);

    auto *panel = new QHBoxLayout;
    const auto labelled = [this, panel](const QString &label, QWidget *control) {
        auto *l = new QLabel(label, this);
        l->setBuddy(control);
        panel->addWidget(l);
        panel->addWidget(control);
    };
    if (!record.periodColumn.isEmpty()) {
        const QDate work = workDate();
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
        DMForm::ReportErrors([&] {
            DMForm::OpenDepartments(m_departments, !record.clinics, true, S("ALL"));
            fillChoice(DBLookupComboboxEh_BM, m_departments);
        });
        labelled(record.departmentLabel.isEmpty() ? QStringLiteral("部门：") : record.departmentLabel, DBLookupComboboxEh_BM);
    }
    for (const Gsp::ListFilter &f : record.filters) {
        QWidget *box = nullptr;
        if (f.match == Gsp::ListFilter::Match::Carrier) {
            auto *combo = new QComboBox(this);
            auto *carriers = new RowSetModel(this);
            m_choiceLists.push_back(carriers);
            DMForm::ReportErrors([&] {
                DMForm::OpenCarriers(*carriers, S("ALL"));
                fillChoice(combo, *carriers);
            });
            box = combo;
        } else if (f.remembered) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            DMForm::ReportErrors([&] { DMForm::FillDistinctCombo(f.column + S(" from ") + record.table, combo); });
            combo->setEditText(QString());
            box = combo;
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
    }
    if (!record.filterBox.isEmpty()) {
        Edit_FilterContent = new QLineEdit(this);
        Edit_FilterContent->setObjectName(S("Edit_FilterContent"));
        connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormGSP_List::Edit_FilterContentChange);
        labelled(QStringLiteral("过滤(F1)："), Edit_FilterContent);
        GspWindows::AddRowNavigator(this, panel, m_list.rows());
    }
    panel->addStretch(1);

    DMForm::ReportErrors([&] { m_format = DMForm::ResolveGspPrintFormat(record.reportKey); });

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setTitleClickSorts(true);
    DBGridEh1->setDataSet(&m_list.rows());
    if (!record.readOnly)
        connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormGSP_List::tbEditClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(ToolBar1);
    main->addLayout(panel);
    if (record.details.empty()) {
        main->addWidget(DBGridEh1, 1);
        return;
    }
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGridEh1);
    for (size_t i = 0; i < record.details.size(); ++i) {
        const Gsp::Detail &d = record.details[i];
        auto *box = new QGroupBox(d.title, split);
        auto *inner = new QVBoxLayout(box);
        DetailList detail;
        detail.list = std::make_unique<GspList>(*d.record, FormDM->MainConnection);
        detail.grid = new DataGrid(box);
        detail.grid->setObjectName(QStringLiteral("DBGridEh_%1").arg(i + 2));
        detail.grid->gridLayout().setReadOnly(true);
        detail.grid->setDataSet(&detail.list->rows());
        inner->addWidget(detail.grid);
        const int index = int(i);
        QTableView *view = detail.grid->view();
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        const struct {
            const char *caption;
            void (TFormGSP_List::*act)(int);
        } actions[] = {{"新增", &TFormGSP_List::detailAdd}, {"编辑", &TFormGSP_List::detailEdit}, {"删除", &TFormGSP_List::detailDelete}};
        for (const auto &a : actions) {
            auto *action = new QAction(QString::fromUtf8(a.caption), view);
            const auto act = a.act;
            connect(action, &QAction::triggered, this, [this, index, act] { (this->*act)(index); });
            view->addAction(action);
        }
        connect(view, &QAbstractItemView::doubleClicked, this, [this, index] { detailEdit(index); });
        m_details.push_back(std::move(detail));
        split->addWidget(box);
    }
    main->addWidget(split, 1);
    connect(&m_list.rows(), &RowSetModel::currentRowChanged, this, [this] { showDetails(); });
}

// A detail list shows the rows of the master row under the cursor.
void TFormGSP_List::showDetails()
{
    for (size_t i = 0; i < m_details.size(); ++i) {
        DetailList &d = m_details[i];
        d.list->setMaster(m_record.details[i].masterColumn, m_list.key(m_list.rows().currentRow()));
        DMForm::ReportErrors([&] {
            const bool first = d.list->rows().fieldCount() == 0;
            d.list->summary({}, {}, S("%"));
            if (first)
                setUpGrid(*d.grid, *d.list, *m_record.details[i].record);
        });
    }
}

void TFormGSP_List::runDetailDialog(int index, bool editing)
{
    DetailList &d = m_details[size_t(index)];
    const QVariant master = m_list.key(m_list.rows().currentRow());
    if (master.isNull() || (editing && d.list->rows().currentRow() < 0))
        return;
    const Gsp::Record &record = *m_record.details[size_t(index)].record;
    const QVariant remembered = editing ? d.list->key(d.list->rows().currentRow()) : QVariant();
    DMForm::ReportErrors([&] {
        TFormGSP_Add dialog(record, this, editing ? &d.list->rows() : nullptr,
                            {{m_record.details[size_t(index)].masterColumn, master}});
        if (!dialog.editor().isMissing())
            dialog.exec();
    });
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

QString TFormGSP_List::departmentCode() const
{
    if (!DBLookupComboboxEh_BM || DBLookupComboboxEh_BM->currentIndex() < 0)
        return S("%");
    return DBLookupComboboxEh_BM->currentData().toString();
}

void TFormGSP_List::takeFilters()
{
    for (const auto &[name, box] : m_filterBoxes) {
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            m_list.setFilterValue(name, edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(box))
            m_list.setFilterValue(name, combo->currentData().isValid() ? combo->currentData().toString() : combo->currentText());
    }
}

QString TFormGSP_List::filterText(const QString &name) const
{
    for (const auto &[boxName, box] : m_filterBoxes) {
        if (boxName != name)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            return edit->text().trimmed();
        if (auto *combo = qobject_cast<QComboBox *>(box))
            return combo->currentText().trimmed();
    }
    return {};
}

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
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const bool first = m_list.rows().fieldCount() == 0;
    m_list.summary(from, to, departmentCode());
    if (first)
        setUpGrid(*DBGridEh1, m_list, m_record);
    if (!m_details.empty())
        showDetails();
}

void TFormGSP_List::tbHZClick()
{
    if (!requiredFiltersFilled(true))
        return;
    DMForm::ReportErrors([&] { summary(); });
}

void TFormGSP_List::tbTJClick()
{
    if (m_record.conditionsKey.isEmpty())
        return;
    DMForm::ReportErrors([&] {
        TFormCX_TJ dialog(this, {}, m_record.conditionsKey);
        if (dialog.exec() == QDialog::Accepted)
            m_list.setCondition(dialog.condition());
    });
}

void TFormGSP_List::runDialog(bool editing)
{
    const QVariant remembered = editing ? m_list.key(m_list.rows().currentRow()) : QVariant();
    DMForm::ReportErrors([&] {
        TFormGSP_Add dialog(m_record, this, editing ? &m_list.rows() : nullptr);
        if (dialog.editor().isMissing())
            return; // the dialog said so; the list is read again below
        dialog.exec();
    });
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
    if (!m_record.readOnly && m_list.rows().rowCount() > 0 && m_list.rows().currentRow() >= 0)
        runDialog(true);
}

void TFormGSP_List::tbDeleteClick()
{
    const int row = m_list.rows().currentRow();
    if (m_record.readOnly || m_list.rows().rowCount() == 0 || row < 0)
        return;
    if (!m_record.billRights.isEmpty() && DMForm::LacksBillRight(m_record.billRights, S("Delete")))
        return;
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要删除当前行吗?"), QStringLiteral("提示："), PromptButton::No))
        return;
    DMForm::ReportErrors([&] { m_list.remove(row); });
}

void TFormGSP_List::tbDCClick()
{
    if (!m_list.isOpen())
        return;
    if (!m_record.billRights.isEmpty() && DMForm::LacksBillRight(m_record.billRights, S("Export")))
        return;
    DMForm::ReportErrors([&] { DMForm::ExportGridToExcel(*DBGridEh1, m_record.caption, QStringLiteral("黑体"), 18, this); });
}

std::optional<QVariant> TFormGSP_List::reportVariable(const QString &name) const
{
    if (name == QStringLiteral("起始日期"))
        return m_list.fromText();
    if (name == QStringLiteral("截止日期"))
        return m_list.toText();
    if (name == QStringLiteral("部门"))
        return DBLookupComboboxEh_BM ? DBLookupComboboxEh_BM->currentText().trimmed() : QString();
    for (const Gsp::ListFilter &f : m_record.filters) // "姓名": the box labelled "姓名："
        if (QString(f.label).remove(QStringLiteral("：")).trimmed() == name)
            return filterText(f.name);
    return std::nullopt;
}

std::optional<Report::Document> TFormGSP_List::templateDocument()
{
    Report::Template report;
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
        if (const std::optional<Report::Document> document = templateDocument()) {
            if (Report::printReport(*document, m_format.preview, this) && !m_format.preview)
                FormDM->prompter().inform(QStringLiteral("打印完成！"), QStringLiteral("提示："));
            return;
        }
        const QString header = m_record.periodColumn.isEmpty()
                                   ? QString()
                                   : QStringLiteral("日期范围:") + m_list.fromText() + QStringLiteral("至") + m_list.toText();
        const QString footer = QStringLiteral("制表日期：") + workDate().toString(S("yyyy-MM-dd"));
        DMForm::PrintDataSetTable(m_record.caption, header, footer, *DBGridEh1->gridLayout().tableModel(), 9, true, 1, 0,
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
    DMForm::ReportErrors([&] { m_format = DMForm::ResolveGspPrintFormat(m_record.reportKey); });
}

void TFormGSP_List::tbSZBLClick()
{
    DMForm::ReportErrors([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), m_record.costColumns); });
}

void TFormGSP_List::tbExitClick() { DMForm::CloseForm(this); }

void TFormGSP_List::ComboBox_sdChange(const QString &periodName)
{
    DMForm::ApplyPeriod(periodName, DateTimePicker1, DateTimePicker2);
}

void TFormGSP_List::Edit_FilterContentChange(const QString &text) { m_list.setFilterText(text); }

void TFormGSP_List::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && Edit_FilterContent) {
        Edit_FilterContent->setFocus();
        return;
    }
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}
