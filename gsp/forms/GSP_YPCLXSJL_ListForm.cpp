/*
 * Shows split lines for a period and department in an upper grid and, for one of them, its tracked
 * sales in a lower grid. A summary fills m_list, and a double-click then fills m_tracking from the
 * list's current row. Moving to another row empties m_tracking, so the lower grid does not show
 * sales of a line that is no longer current. Export and print share helpers that take the rows,
 * grid and template key of either list, and m_walkingSplits holds back the emptying while the
 * upper list is being output.
 */
#include "forms/GSP_YPCLXSJL_ListForm.h"

#include "DataModule.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "ReportPrintFormats.h"
#include "Rights.h"
#include "GridFooter.h"
#include "RowSet.h"
#include "forms/DrugPickLists.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"
#include "GridRules.h"
#include "Prompter.h"
#include "ReportData.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "SplitSales.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/GSP_ListForm.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportPreview.h"
#include "forms/CX_TJForm.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// For Latin-1 names and formats only; Chinese text needs QStringLiteral.
QString S(const char *latin) { return QString::fromLatin1(latin); }
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }
const QString kSplitTitle = QStringLiteral("药品拆零记录");
const QString kSalesTitle = QStringLiteral("药品拆零销售记录");
} // namespace

// m_list is built from m_record, so m_record must stay declared before it in the class: members
// are constructed in order of declaration, whatever the order written here.
TFormGSP_YPCLXSJL_List::TFormGSP_YPCLXSJL_List(QWidget *parent)
    : QWidget(parent), m_record(Gsp::SplitLines()), m_list(m_record, FormDM->MainConnection)
{
    setObjectName(S("FormGSP_YPCLXSJL_List"));
    setWindowTitle(kSalesTitle);
    setFont(DMForm::FormFont());

    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    // Both boxes start on the work date, so a first summary without any change covers that single
    // day.
    DateTimePicker1 = new QDateEdit(workDate(), this);
    DateTimePicker1->setObjectName(S("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(workDate(), this);
    DateTimePicker2->setObjectName(S("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(S("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    panel->addWidget(DateTimePicker1);
    panel->addWidget(new QLabel(QStringLiteral("至"), this));
    panel->addWidget(DateTimePicker2);
    ComboBox_sd = new QComboBox(this);
    ComboBox_sd->setObjectName(S("ComboBox_sd"));
    DMForm::FillPeriodNames(ComboBox_sd);
    connect(ComboBox_sd, &QComboBox::textActivated, this, &TFormGSP_YPCLXSJL_List::ComboBox_sdChange);
    panel->addWidget(ComboBox_sd);
    panel->addWidget(new QLabel(QStringLiteral("部门："), this));
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    DMForm::ReportErrors([&] {
        DMForm::OpenDepartments(m_departments, false, true, S("ALL"));
        for (int r = 0; r < m_departments.rowCount(); ++r)
            DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
        // Starts on the entry with code "%". If there is none, findData() gives -1 and the combo
        // stays blank, but departmentCode() then returns "%" too, so the summary gets the same
        // code either way.
        DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(S("%")));
    });
    panel->addWidget(DBLookupComboboxEh_BM);
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption, void (TFormGSP_YPCLXSJL_List::*slot)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        panel->addWidget(b);
    };
    button(btHZ, "btHZ", QStringLiteral("汇总[&H]"), &TFormGSP_YPCLXSJL_List::btHZClick);
    button(btTJ, "btTJ", QStringLiteral("条件[&T]"), &TFormGSP_YPCLXSJL_List::btTJClick);
    button(btExit, "btExit", QStringLiteral("退出[&E]"), &TFormGSP_YPCLXSJL_List::btExitClick);
    panel->addStretch(1);

    // A title bar with its list's three actions.
    const auto titleBar = [this](const QString &title, const QString &hint, QAction *&dc, QAction *&pr, QAction *&pf,
                                 int index) {
        auto *bar = new QWidget(this);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        auto *caption = new QLabel(QStringLiteral("<b>%1</b>").arg(title), bar);
        row->addWidget(caption);
        if (!hint.isEmpty())
            row->addWidget(new QLabel(hint, bar));
        row->addStretch(1);
        auto *tools = new QToolBar(bar);
        tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The index goes on the end of the object names: 2 gives tbDC2, tbPrint2 and
        // tbPrintFormat2. The actions are returned through the reference parameters, so the
        // members are set before the connects below use them.
        const QString n = QString::number(index);
        dc = tools->addAction(QStringLiteral("导出"));
        dc->setObjectName(S("tbDC") + n);
        pr = tools->addAction(QStringLiteral("打印"));
        pr->setObjectName(S("tbPrint") + n);
        pf = tools->addAction(QStringLiteral("格式"));
        pf->setObjectName(S("tbPrintFormat") + n);
        row->addWidget(tools);
        return bar;
    };
    QWidget *upperBar =
        titleBar(kSplitTitle, QStringLiteral("双击当前行 => 汇总拆零销售记录"), tbDC1, tbPrint1, tbPrintFormat1, 1);
    QWidget *lowerBar = titleBar(kSalesTitle, QString(), tbDC2, tbPrint2, tbPrintFormat2, 2);
    connect(tbDC1, &QAction::triggered, this, &TFormGSP_YPCLXSJL_List::tbDC1Click);
    connect(tbPrint1, &QAction::triggered, this, &TFormGSP_YPCLXSJL_List::tbPrint1Click);
    connect(tbPrintFormat1, &QAction::triggered, this, &TFormGSP_YPCLXSJL_List::tbPrintFormat1Click);
    connect(tbDC2, &QAction::triggered, this, &TFormGSP_YPCLXSJL_List::tbDC2Click);
    connect(tbPrint2, &QAction::triggered, this, &TFormGSP_YPCLXSJL_List::tbPrint2Click);
    connect(tbPrintFormat2, &QAction::triggered, this, &TFormGSP_YPCLXSJL_List::tbPrintFormat2Click);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    // The grid gets its rows now but its columns only after the first summary, in btHZClick(),
    // because they depend on the fields the query returns.
    DBGridEh1->setDataSet(&m_list.rows());
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormGSP_YPCLXSJL_List::DBGridEh1DblClick);

    // The tracking's fields are defined in advance, unlike those of the upper list, so the lower
    // grid can build its columns here. This has to come before addColumnsFromDataSet(), which
    // would otherwise find no fields.
    Gsp::DefineSplitTracking(m_tracking);
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(S("DBGridEh2"));
    DBGridEh2->gridLayout().setReadOnly(true);
    DBGridEh2->setDataSet(&m_tracking);
    {
        GridLayout::Update update(DBGridEh2->gridLayout());
        DBGridEh2->gridLayout().addColumnsFromDataSet();
    }
    DMForm::ReportErrors([&] { DMForm::ApplyGridLayout(DBGridEh2->gridLayout(), QString(), QString()); });

    // The tracking belongs to the split line it was built on.
    connect(&m_list.rows(), &RowSetModel::currentRowChanged, this, [this] {
        // Export and print of the upper list set the flag: row moves made by them are not the
        // user's choice of another line and must not empty the lower grid.
        if (!m_walkingSplits)
            m_tracking.clearRows();
    });

    auto *upper = new QWidget(this);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(upperBar);
    upperLayout->addWidget(DBGridEh1);
    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(lowerBar);
    lowerLayout->addWidget(DBGridEh2);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(upper);
    split->addWidget(lower);

    auto *main = new QVBoxLayout(this);
    main->addLayout(panel);
    main->addWidget(split, 1);
}

// The grids point to m_list's rows and to m_tracking, which are members. Left to QWidget, the
// child widgets would be deleted only after the members are gone, so the grids are deleted here
// while their data still exists.
TFormGSP_YPCLXSJL_List::~TFormGSP_YPCLXSJL_List()
{
    delete DBGridEh1;
    delete DBGridEh2;
}

// Gives the code of the chosen department, or "%" when the combo has no selection.
QString TFormGSP_YPCLXSJL_List::departmentCode() const
{
    return DBLookupComboboxEh_BM->currentIndex() < 0 ? S("%") : DBLookupComboboxEh_BM->currentData().toString();
}

void TFormGSP_YPCLXSJL_List::btHZClick()
{
    DMForm::ReportErrors([&] {
        // Emptied before the query runs, so that a summary that fails does not leave old sales
        // standing in the lower grid.
        m_tracking.clearRows();
        m_list.summary(DateTimePicker1->date(), DateTimePicker2->date(), departmentCode());
        m_tracking.clearRows();
        // The columns are built once, after the first summary that returns fields; later summaries
        // reuse them, with any widths the user has set.
        if (!m_upperShaped && m_list.rows().fieldCount() > 0) {
            m_upperShaped = true;
            GridLayout &layout = DBGridEh1->gridLayout();
            {
                GridLayout::Update update(layout);
                for (const Gsp::GridColumn &c : m_record.grid)
                    if (const DataField *f = m_list.rows().field(c.name))
                        layout.addColumn(c.name, c.title, GspColumnWidth(c, *f));
            }
        }
    });
}

void TFormGSP_YPCLXSJL_List::btTJClick()
{
    DMForm::ReportErrors([&] {
        TFormCX_TJ dialog(this, {}, m_record.conditionsKey);
        // A cancelled dialog leaves the earlier condition in place.
        if (dialog.exec() == QDialog::Accepted)
            m_list.setCondition(dialog.condition());
    });
}

void TFormGSP_YPCLXSJL_List::btExitClick() { DMForm::CloseForm(this); }

// Works from the model's current row, not from a clicked index. Before a summary, or with an empty
// list, there is no line to track and the double-click does nothing.
void TFormGSP_YPCLXSJL_List::DBGridEh1DblClick()
{
    const int row = m_list.rows().currentRow();
    if (!m_list.isOpen() || m_list.rows().rowCount() == 0 || row < 0)
        return;
    DMForm::ReportErrors([&] { Gsp::TrackSplitSales(FormDM->MainConnection, m_list.rows(), row, m_tracking); });
}

// Answers the names a report template asks for. The two dates come from m_list, not from the date
// boxes, and the department is the combo's displayed name, not its code. An empty optional means
// the name is not known here.
std::optional<QVariant> TFormGSP_YPCLXSJL_List::reportVariable(const QString &name) const
{
    if (name == QStringLiteral("起始日期"))
        return m_list.fromText();
    if (name == QStringLiteral("截止日期"))
        return m_list.toText();
    if (name == QStringLiteral("部门"))
        return DBLookupComboboxEh_BM->currentText();
    return std::nullopt;
}

void TFormGSP_YPCLXSJL_List::exportList(DataGrid &grid, const QString &title)
{
    DMForm::ReportErrors([&] { DMForm::ExportGridToExcel(grid, title, QStringLiteral("黑体"), 18, this); });
}

// Prints with the template resolved for the key. When no file name comes back, the grid's own
// table is printed instead, with the title and the work date, so a list can be printed without a
// template.
void TFormGSP_YPCLXSJL_List::print(RowSetModel &rows, DataGrid &grid, const QString &key, const QString &title)
{
    DMForm::ReportErrors([&] {
        Report::Template report;
        const PrintFormats::Resolution format = DMForm::ResolveGspPrintFormat(key, report);
        if (!format.fileName.isEmpty()) {
            Report::ReportData data;
            data.addRowSet(S("SQL_ZB"), rows);
            data.setValueRequest([this](const QString &name) { return reportVariable(name); });
            // The message appears only when printReport() returns true and the output was not a
            // preview; closing a preview says nothing about paper.
            if (Report::printReport(Report::layoutReport(report, data), format.preview, this) && !format.preview)
                FormDM->prompter().inform(QStringLiteral("打印完成！"), QStringLiteral("提示："));
            return;
        }
        DMForm::PrintDataSetTable(title, QString(), QStringLiteral("制表日期：") + workDate().toString(S("yyyy-MM-dd")),
                                  *grid.gridLayout().tableModel(), 9, true, 1, 0, this);
    });
}

// Gives the editor the same row set name, "SQL_ZB", and the same variables as print(). Both places
// must change together, or a template edited here would not find its data when printed.
void TFormGSP_YPCLXSJL_List::editFormats(RowSetModel &rows, const QString &key)
{
    DMForm::ReportErrors([&] {
        Report::ReportData data;
        data.addRowSet(S("SQL_ZB"), rows);
        data.setValueRequest([this](const QString &name) { return reportVariable(name); });
        DMForm::EditPrintFormats(S("GSP"), key, this, &data);
    });
}

void TFormGSP_YPCLXSJL_List::tbDC1Click()
{
    if (!m_list.isOpen())
        return;
    // QScopedValueRollback restores the flag on leaving the function, also when an exception
    // passes through, so that later row moves empty the tracking again.
    const QScopedValueRollback<bool> walking(m_walkingSplits, true);
    exportList(*DBGridEh1, kSplitTitle);
}

void TFormGSP_YPCLXSJL_List::tbPrint1Click()
{
    if (!m_list.isOpen())
        return;
    // The report walks the split list; the tracking shown stays.
    const QScopedValueRollback<bool> walking(m_walkingSplits, true);
    // The key has to match the one in tbPrintFormat1Click(), or the user would be editing a format
    // that this list does not print with.
    print(m_list.rows(), *DBGridEh1, S("YPCLJL"), kSplitTitle);
}

void TFormGSP_YPCLXSJL_List::tbPrintFormat1Click() { editFormats(m_list.rows(), S("YPCLJL")); }

// Needs no walking flag: the handler that empties the tracking listens to the split list only, and
// moving through m_tracking does not trigger it.
void TFormGSP_YPCLXSJL_List::tbDC2Click()
{
    if (m_tracking.isOpen())
        exportList(*DBGridEh2, kSalesTitle);
}

void TFormGSP_YPCLXSJL_List::tbPrint2Click()
{
    if (m_tracking.isOpen())
        print(m_tracking, *DBGridEh2, S("YPCLXSJL"), kSalesTitle);
}

// Does not ask for an open list, unlike export and print, so the format can be edited before any
// sales have been tracked.
void TFormGSP_YPCLXSJL_List::tbPrintFormat2Click() { editFormats(m_tracking, S("YPCLXSJL")); }

// Hands both date boxes to ApplyPeriod() and runs no summary; the lists stay as they are until 汇总
// is pressed.
void TFormGSP_YPCLXSJL_List::ComboBox_sdChange(const QString &periodName)
{
    DMForm::ApplyPeriod(periodName, DateTimePicker1, DateTimePicker2);
}

// EnterMovesOn() gets the key first, and only keys it does not take go on to QWidget.
void TFormGSP_YPCLXSJL_List::keyPressEvent(QKeyEvent *event)
{
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}
