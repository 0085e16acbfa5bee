/*
 * Builds the sales report windows on the shared ReportWindow. A constructor adds the filters and
 * defines the result columns; run() then gathers period, department and filters, has SalesReports
 * fill table() or appends the rows it returns, and has the layout applied. SalesReportWindow
 * serves several reports through its Kind, while the other report classes serve one each and add
 * what it needs, such as a side list, a choice of grouping or rows hidden by a filter. Register()
 * makes the windows known to the registry by key.
 */
#include "forms/SalesReportForms.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "forms/CodePickLists.h"
#include "DataModule.h"
#include "GridRules.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "ListFilters.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/Keyboard.h"
#include "forms/PagedListWidgets.h"
#include "Rights.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using SalesReports::Kind;

namespace {

// The value of the Kind is the index, so the numbers must stand in the order of its enumerators; a
// Kind without an entry would read past the array. Value 2 gives "111", and with it the object
// name "FormXS111".
QString formNumber(Kind r)
{
    static const char *numbers[] = {"001", "002", "111", "101", "102", "108"};
    return QLatin1String(numbers[int(r)]);
}

bool isGrouped(Kind r) { return r == Kind::OrderSummary || r == Kind::SalesSummary; }

// Takes the report as an argument because it runs before the base class is built, when m_report
// has no value yet.
ReportWindow::Options optionsOf(Kind r)
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("FormXS") + formNumber(r);
    o.caption = SalesReports::Caption(r);
    o.conditionKey = SalesReports::ConditionKey(r);
    o.printKey = SalesReports::PrintKey(r);
    o.chart = isGrouped(r) || r == Kind::SalesByHour;
    return o;
}

} // namespace

// One constructor serves all these reports, so a new Kind must be checked against every condition
// here: those for filters, groupings, ranking, chart and drug picture are independent of each
// other.
SalesReportWindow::SalesReportWindow(Kind report, QWidget *parent)
    : ReportWindow(optionsOf(report), parent), m_report(report)
{
    setBareDates(report == Kind::OrderSummary || report == Kind::OrderDrugs || report == Kind::Replenishment);
    if (report == Kind::SalesByHour)
        useSingleDate(QStringLiteral("开单日期："));
    if (report == Kind::OrderDrugs || report == Kind::SalesDrugs || report == Kind::SalesByHour)
        addCategoryList();
    if (report == Kind::SalesDrugs) {
        DBLookupComboboxEh_HYJB = new QComboBox(this);
        DBLookupComboboxEh_HYJB->setObjectName(QStringLiteral("DBLookupComboboxEh_HYJB"));
        DMForm::ReportErrors([&] {
            DMForm::OpenMemberLevels(m_memberLevels, QStringLiteral("ALL"));
            for (int r = 0; r < m_memberLevels.rowCount(); ++r)
                DBLookupComboboxEh_HYJB->addItem(m_memberLevels.value(r, "MC").toString(), m_memberLevels.value(r, "BM"));
            // "%" is the entry the box starts on. findData() gives -1 when no entry carries that
            // code, and the box is then left without a choice.
            DBLookupComboboxEh_HYJB->setCurrentIndex(DBLookupComboboxEh_HYJB->findData(QStringLiteral("%")));
        });
        addFilter(QStringLiteral("会员级别："), DBLookupComboboxEh_HYJB);
        addMarketingClassList();
        addManufacturerBox();
    }
    defineResult(SalesReports::Columns(report), QString(), SalesReports::Ranked(report));
    if (isGrouped(report))
        setGroupings(SalesReports::Groupings(report, FormDM->MainConnection.dialect()),
                     SalesReports::DefaultGrouping(report));
    if (SalesReports::Ranked(report))
        setRanking(SalesReports::Rankings(report), SalesReports::RankCode(report));
    // The order summary leaves rows with 合计 in BM or MC out of its chart, where a total would
    // dwarf the rest; the other two keep only the rows with Sort 1.
    if (report == Kind::OrderSummary)
        setChart(QStringLiteral("销售订货情况"), QStringLiteral("MC"), QStringLiteral("DHJE"),
                 ReportChart::excluding({QStringLiteral("BM"), QStringLiteral("MC")}, QStringLiteral("合计")));
    else if (report == Kind::SalesSummary)
        setChart(QStringLiteral("销售开单情况"), QStringLiteral("MC"), QStringLiteral("SXJE"),
                 ReportChart::only(QStringLiteral("Sort"), 1));
    else if (report == Kind::SalesByHour)
        setChart(QStringLiteral("销售开单情况"), QStringLiteral("YYSD"), QStringLiteral("SXJE"),
                 ReportChart::only(QStringLiteral("Sort"), 1));
    if (report == Kind::OrderDrugs || report == Kind::SalesDrugs || report == Kind::Replenishment)
        setDrugPictureField(QStringLiteral("YPBM"));
}

// Puts the operator's choices into one Run; the layout is applied only when Summarise() returns
// true.
void SalesReportWindow::run()
{
    SalesReports::Run r;
    r.period = period();
    r.grouping = grouping();
    r.allDepartments = departmentCode() == QLatin1String("%");
    // The report by hour builds its filter from department and category alone; the others start
    // from standardFilter().
    if (m_report == Kind::SalesByHour) {
        r.filter.department(QStringLiteral("Z.BMBM"), departmentCode()).codePrefix(QStringLiteral("Y.LB"), categoryCode());
    } else {
        r.filter = standardFilter();
    }
    if (m_report == Kind::SalesDrugs) {
        // The constructor adds the member level, marketing class and manufacturer boxes for
        // SalesDrugs alone, so they may be read only under the same condition.
        r.filter.codePrefix(QStringLiteral("W.HYJB"), DBLookupComboboxEh_HYJB->currentData().toString())
            .equals(QStringLiteral("Y.YXFL"), marketingClass())
            .equals(QStringLiteral("Y.SCCJ"), stSCCJ->text());
        // The stock department is looked up for one chosen department; for "%" there is no single
        // one, and the field keeps its default.
        if (!r.allDepartments)
            r.stockDepartment = BLL_2::StockDepartment(departmentCode());
    }
    if (SalesReports::Summarise(m_report, table(), r))
        applyLayout();
}

// The report by hour works on a single date, so only the start of the period is printed; the order
// reports keep the base header.
QString SalesReportWindow::pageHeader() const
{
    switch (m_report) {
    case Kind::OrderSummary:
    case Kind::OrderDrugs:
        return ReportWindow::pageHeader();
    case Kind::SalesByHour:
        return QStringLiteral("开单日期:") + period().from;
    default:
        return QStringLiteral("开单日期:") + period().from + QStringLiteral("至") + period().to;
    }
}

// A grouped report adds its grouping: a window titled T and grouped by 年月 gives T-年月, so two
// groupings of one report can be told apart.
QString SalesReportWindow::outputTitle() const
{
    if (isGrouped(m_report) && grouping())
        return windowTitle() + QLatin1Char('-') + grouping()->name;
    return windowTitle();
}

// Answers the one variable for which the report by hour has its own value; other names go on to
// the base class.
std::optional<QVariant> SalesReportWindow::reportVariable(const QString &name) const
{
    if (m_report == Kind::SalesByHour && name == QStringLiteral("开单日期"))
        return period().from;
    return ReportWindow::reportVariable(name);
}

// Only the grouping 年月 moves the dates; another grouping, or none, leaves the period the operator
// chose.
void SalesReportWindow::groupingChanged()
{
    const ReportFrame::Grouping *g = grouping();
    if (g && g->name == QStringLiteral("年月"))
        choosePeriod(m_report == Kind::OrderSummary ? QStringLiteral("上旬") : QStringLiteral("今年"));
}

// ---- 供货商销售分析表 --------------------------------------------------------------------------------

TFormXS104::TFormXS104(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS104"), QStringLiteral("供货商销售分析表"), {}, QStringLiteral("XS104"), false, true},
                   parent)
{
    // The start is moved back to the first day of the closing date's year, so an end of 2024-05-17
    // gives a start of 2024-01-01.
    const QDate work = DateTimePicker2->date();
    DateTimePicker1->setDate(QDate(work.year(), 1, 1));
    DBLookupComboBox_JSFS = new QComboBox(this);
    DBLookupComboBox_JSFS->setObjectName(QStringLiteral("DBLookupComboBox_JSFS"));
    DMForm::ReportErrors([&] {
        // The first entry added becomes current, so the list starts on 全部, whose "%" is what run()
        // passes on when no method is chosen.
        DBLookupComboBox_JSFS->addItem(QStringLiteral("全部"), QStringLiteral("%"));
        for (const Db::Row &m :
             FormDM->MainConnection.select(QStringLiteral("select BM,MC from BM_JSFS where QY_FLAG='T' order by BM")))
            DBLookupComboBox_JSFS->addItem(m.text("MC"), m.text("BM"));
    });
    addFilter(QStringLiteral("结算方式："), DBLookupComboBox_JSFS);
    CheckBox1 = new QCheckBox(QStringLiteral("不显示销售数量零的药品"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    addFilter(QString(), CheckBox1);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFormXS104::CheckBox1Click);
    defineResult(SalesReports::SupplierSalesColumns(), QStringLiteral("[RKSL][RKJE]"), true);
    setRanking(SalesReports::SupplierSalesRankings(), QStringLiteral("YPBM"));

    // The supplier list beside the result.
    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    BLL_1::FillPartnerFilterCombo(ComboBox_FilterItems, 0);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    // Slots run in the order of connection, so the old text is cleared before the list is loaded
    // for the new field. Clearing a text also loads the list through textChanged; the second
    // connection covers the case of a text that was already empty.
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, Edit_FilterContent, &QLineEdit::clear);
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, &TFormXS104::Edit_FilterContentChange);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormXS104::Edit_FilterContentChange);
    // The fields are added and the set opened before the grid is bound to it, and the first load
    // comes last, when filter boxes and grid exist.
    DMForm::AddField(m_suppliers, QStringLiteral("BM"), QStringLiteral("编码"), FieldKind::Text, 20, 10, true);
    DMForm::AddField(m_suppliers, QStringLiteral("MC"), QStringLiteral("名称"), FieldKind::Text, 100, 20, true);
    m_suppliers.open();
    DBGridEh_Left = new DataGrid(this);
    DBGridEh_Left->setObjectName(QStringLiteral("DBGridEh_Left"));
    DBGridEh_Left->gridLayout().setReadOnly(true);
    DBGridEh_Left->setDataSet(&m_suppliers);
    DBGridEh_Left->setToolTip(QStringLiteral("双击汇总"));
    // A double click takes the same way as the toolbar's command, and run() reads the supplier
    // from the list's current row.
    connect(DBGridEh_Left->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::tbHZClick);

    addSideList(QStringLiteral("过    滤："), ComboBox_FilterItems, Edit_FilterContent, DBGridEh_Left);
    Edit_FilterContentChange();
}

// The supplier grid goes before the list it shows.
TFormXS104::~TFormXS104() { delete DBGridEh_Left; }

void TFormXS104::Edit_FilterContentChange()
{
    DMForm::ReportErrors([&] {
        m_suppliers.load(BLL_1::OpenPartnerList(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), 1));
    });
}

// Without a current supplier the operator is warned and the earlier result stays as it is.
void TFormXS104::run()
{
    const int row = m_suppliers.currentRow();
    const QString code = row >= 0 && row < m_suppliers.rowCount() ? m_suppliers.value(row, "BM").toString() : QString();
    if (code.isEmpty()) {
        FormDM->prompter().warn(QStringLiteral("请选择供货商！"), QStringLiteral("提示："));
        return;
    }
    // Kept for reportVariable(), so a print names the supplier of the result even when another one
    // has been clicked since.
    m_supplierName = m_suppliers.value(row, "MC").toString();
    {
        // The signal is blocked and the handler called by hand: setChecked() signals only a
        // change, while the rows must be shown again in any case. Hiding belongs to row positions
        // in the view, so marks left from the old result could otherwise fall on new rows.
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(false);
    }
    CheckBox1Click();
    SalesReports::SummariseSupplierSales(table(), period(), departmentCode(), code,
                                         DBLookupComboBox_JSFS->currentData().toString());
    applyLayout();
}

void TFormXS104::CheckBox1Click()
{
    // Rows are hidden in the grid only: prints and exports of the result stay whole.
    RowSetModel &m = result();
    const bool only = CheckBox1->isChecked();
    // With the box ticked, a row with XSSL 0 is hidden and one with 0.5 stays; without it `only`
    // is false and each row is shown again. A value that is no number reads as 0.
    for (int row = 0; row < m.rowCount(); ++row)
        DBGridEh1->view()->setRowHidden(row, only && !(m.value(row, "XSSL").toDouble() > 0));
}

QString TFormXS104::pageHeader() const
{
    return QStringLiteral("销售日期:") + period().from + QStringLiteral("至") + period().to;
}

std::optional<QVariant> TFormXS104::reportVariable(const QString &name) const
{
    if (name == QStringLiteral("供货商"))
        return m_supplierName;
    return ReportWindow::reportVariable(name);
}

// ---- 滞销药品明细表 ----------------------------------------------------------------------------------

TFormXS105::TFormXS105(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS105"), QStringLiteral("滞销药品明细表"), {}, {}, false, true}, parent)
{
    addCategoryList();
    addSupplierBox();
    Edit_XL = new QLineEdit(this);
    Edit_XL->setObjectName(QStringLiteral("Edit_XL"));
    // The limit is remembered between windows through the ini; the destructor writes the same key,
    // and without an ini it starts at 0.
    Edit_XL->setText(FormDM->DefaultIni
                         ? FormDM->DefaultIni->ReadString(QStringLiteral("Public"), QStringLiteral("Unsalable_Alert_Qunatity"),
                                                          QStringLiteral("0"))
                         : QStringLiteral("0"));
    addFilter(QStringLiteral("销量小于："), Edit_XL);
    addMarketingClassList();
    using ReportFrame::Column;
    // The field names here are those run() lists when it appends rows; a column added in one place
    // needs the other too.
    defineResult({{"BM", "药品编码", FieldKind::Text, 20, 11},
                  {"MC", "药品名称", FieldKind::Text, 255, 21},
                  {"GG", "规格", FieldKind::Text, 50, 12},
                  {"JXMC", "剂型", FieldKind::Text, 10, 12},
                  {"SCCJ", "生产厂家", FieldKind::Text, 50, 21},
                  {"JLDW", "单位", FieldKind::Text, 10, 4},
                  {"XS_SL", "销售数量", FieldKind::Bcd, 0, 10},
                  {"KC_SL", "库存数量", FieldKind::Bcd, 0, 10},
                  {"KC_JE", "库存金额", FieldKind::Bcd, 0, 10, true, true}},
                 QStringLiteral("[KC_JE]"));
    setDrugPictureField(QStringLiteral("BM"));
}

TFormXS105::~TFormXS105()
{
    // The edit box still exists here: child widgets are deleted by the QWidget destructor, after
    // this body.
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("Unsalable_Alert_Qunatity"), Edit_XL->text());
}

void TFormXS105::run()
{
    SalesReports::SlowMoverRun r;
    r.period = period();
    r.department = departmentCode();
    r.category = categoryCode();
    r.marketingClass = marketingClass();
    r.supplier = supplierCode();
    r.threshold = Edit_XL->text();
    // Cleared before the query, so a query that throws leaves an empty table and not the rows of
    // an earlier run.
    table().clear();
    const Db::Rows rows = SalesReports::SlowMovers(r);
    table().append(rows, {"BM", "MC", "GG", "JXMC", "SCCJ", "JLDW", "XS_SL", "KC_SL", "KC_JE"});
    applyLayout();
}

// ---- 员工提成明细表 and 提成分析 -------------------------------------------------------------------

TFormXS107::TFormXS107(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS107"), QStringLiteral("员工提成明细表"), {}, {}, false, true}, parent),
      m_mode(SalesReports::CommissionMode())
{
    defineResult(SalesReports::CommissionColumns(), QString(), true);
    // Through the shared routine, so that its button keeps the letter; it stands before 退出.
    BitBtn_FX = DMForm::AddToolBarAction(ToolBar1, QIcon(), QStringLiteral("提成分析[&F]"));
    BitBtn_FX->setObjectName(QStringLiteral("BitBtn_FX"));
    // removeAction() only detaches the action, which keeps its name and connections and can be put
    // back at another place.
    ToolBar1->removeAction(BitBtn_FX);
    ToolBar1->insertAction(tbExit, BitBtn_FX);
    connect(BitBtn_FX, &QAction::triggered, this, &TFormXS107::BitBtn_FXClick);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormXS107::BitBtn_FXClick);
}

void TFormXS107::run()
{
    SalesReports::CommissionRun r;
    r.period = period();
    r.department = departmentCode();
    r.mode = m_mode;
    // Without SEE_ALL_TC an operator sees the bills he is in charge of, and no one else's.
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_TC")))
        r.ownEmployee = FormDM->SessionOperator.Code;
    // Remembered for the analysis, which then opens for the department of the list shown even if
    // the box has been changed since.
    m_department = r.department;
    SalesReports::SummariseCommissions(table(), r);
    applyLayout();
}

// Opens nothing without a valid current row or for a row with an empty BM, since the analysis is
// made for one employee code. The dialog is modal and lives only for this call.
void TFormXS107::BitBtn_FXClick()
{
    const int row = result().currentRow();
    if (row < 0 || row >= result().rowCount())
        return;
    const QString employee = result().value(row, "BM").toString();
    if (employee.isEmpty())
        return;
    const ReportFrame::Period p = ReportFrame::Period::of(DateTimePicker1->date(), DateTimePicker2->date());
    TFormCX_TCFX analysis(this, employee, p.from, p.to, m_department);
    analysis.exec();
}

// Loads its lines once, in the constructor, with the period, department and employee it is given;
// there is no filter to change and no reload.
TFormCX_TCFX::TFormCX_TCFX(QWidget *parent, const QString &employee, const QString &from, const QString &to,
                           const QString &department)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCX_TCFX"));
    setWindowTitle(QStringLiteral("提成分析"));
    auto *bar = new QToolBar(this);
    // Through the shared routine, so that the buttons keep their letters.
    tbDC = DMForm::AddToolBarAction(bar, QIcon(), QStringLiteral("导出[&O]"));
    tbPrint = DMForm::AddToolBarAction(bar, QIcon(), QStringLiteral("打印[&P]"));
    tbExit = DMForm::AddToolBarAction(bar, QIcon(), QStringLiteral("退出[&E]"));
    connect(tbDC, &QAction::triggered, this, &TFormCX_TCFX::tbDCClick);
    connect(tbPrint, &QAction::triggered, this, &TFormCX_TCFX::tbPrintClick);
    connect(tbExit, &QAction::triggered, this, &QDialog::reject);
    m_table.define(SalesReports::CommissionLineColumns());
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setDataSet(&m_result);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(DBGridEh1, 1);
    resize(1000, 560);
    // The layout is applied after the lines are in and within the same guarded block, so an
    // exception while loading skips it as well.
    DMForm::ReportErrors([&] {
        SalesReports::CommissionRun run;
        run.period = {from, to};
        run.department = department;
        run.mode = SalesReports::CommissionMode();
        SalesReports::CommissionLines(m_table, run, employee);
        DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), QString(), QString());
    });
}

// The grid goes before the result it shows.
TFormCX_TCFX::~TFormCX_TCFX() { delete DBGridEh1; }

void TFormCX_TCFX::tbDCClick() { DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, this); }

void TFormCX_TCFX::tbPrintClick()
{
    // The work date of the session goes before the computer's clock, which is used only when no
    // valid work date is set.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DMForm::PrintDataSetTable(windowTitle(), QString(), QStringLiteral("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd")),
                              *DBGridEh1->gridLayout().tableModel(), 9, false, 0, 0, this);
}

// ---- 销售收款明细表 -----------------------------------------------------------------------------

namespace {

// The caption is read as UTF-8 because it is Chinese, the object name as Latin-1. The parent owns
// the button, so the caller keeps a plain pointer.
QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QRadioButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TFormXS109::TFormXS109(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS109"), QStringLiteral("销售收款明细表"), {}, {}, false, true}, parent)
{
    RB1 = radio(this, "RB1", "按经办人汇总");
    RB2 = radio(this, "RB2", "按制单人汇总");
    RB3 = radio(this, "RB3", "按审核人汇总");
    RB4 = radio(this, "RB4", "按部门汇总");
    for (QRadioButton *b : {RB1, RB2, RB3, RB4})
        addFilter(QString(), b);
    // SumType holds a single yes or no: true starts on RB1, false on RB2, and without an ini it is
    // RB1.
    const bool byHandler =
        !FormDM->DefaultIni || FormDM->DefaultIni->ReadBool(QStringLiteral("XS109"), QStringLiteral("SumType"), true);
    (byHandler ? RB1 : RB2)->setChecked(true);
    Db::Rows methods;
    DMForm::ReportErrors([&] { methods = SalesReports::ReceiptMethods(); });
    // The columns are built from the receipt methods just read and from groupLabel(), so a button
    // has to be checked already.
    defineResult(SalesReports::ReceiptColumns(methods, groupLabel()));
    // clicked comes from the operator and not from setChecked(), so the constructor calls the
    // handler itself at the end.
    for (QRadioButton *b : {RB1, RB2, RB3, RB4})
        connect(b, &QRadioButton::clicked, this, &TFormXS109::RB1Click);
    RB1Click();
}

TFormXS109::~TFormXS109()
{
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteBool(QStringLiteral("XS109"), QStringLiteral("SumType"), RB1->isChecked());
}

// Gives the column to group by as a fixed SQL name. groupLabel() tests the buttons in the same
// order, and the two must change together or rows would stand under the wrong heading. RB1 is what
// remains when no other button is checked.
QString TFormXS109::groupColumn() const
{
    if (RB2->isChecked())
        return QStringLiteral("Z.ZDR");
    if (RB3->isChecked())
        return QStringLiteral("Z.SHR");
    if (RB4->isChecked())
        return QStringLiteral("Z.BMMC");
    return QStringLiteral("Z.JBRMC");
}

QString TFormXS109::groupLabel() const
{
    if (RB2->isChecked())
        return QStringLiteral("制单人");
    if (RB3->isChecked())
        return QStringLiteral("审核人");
    if (RB4->isChecked())
        return QStringLiteral("部门");
    return QStringLiteral("经办人");
}

// Rows summed by the old grouping would be read under the new heading, so the result is emptied
// and stays so until the next run.
void TFormXS109::RB1Click()
{
    table().clear();
    retitle(QStringLiteral("MC"), groupLabel(), true);
}

void TFormXS109::run()
{
    SalesReports::SummariseReceipts(table(), period(), departmentCode(), groupColumn());
    applyLayout();
}

// ---- 销售客流分析表 -----------------------------------------------------------------------------

TFormXS110::TFormXS110(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS110"), QStringLiteral("销售客流分析表"), {}, QStringLiteral("XS110"), false, true},
                   parent)
{
    const QDate work = DateTimePicker2->date();
    // Here the period starts with the month: an end of 2024-05-17 gives 2024-05-01.
    DateTimePicker1->setDate(QDate(work.year(), work.month(), 1));
    RB1 = radio(this, "RB1", "按日期汇总");
    RB2 = radio(this, "RB2", "按经办人汇总");
    addFilter(QStringLiteral("汇总方式："), RB1);
    addFilter(QString(), RB2);
    RB1->setChecked(true);
    // The heading matches RB1, checked just above, so no first call of RB1Click() is needed.
    defineResult(SalesReports::CustomerFlowColumns(QStringLiteral("销售日期")));
    connect(RB1, &QRadioButton::clicked, this, &TFormXS110::RB1Click);
    connect(RB2, &QRadioButton::clicked, this, &TFormXS110::RB1Click);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The notes only explain the columns to the reader; no figure is computed from them. By note
    // 3, a 总金额 of 900 with a 客流 of 30 makes a 客单价 of 30.
    Memo1->setPlainText(QStringLiteral("1、总金额指销售商品的金额合计（减去退货总金额）。\n"
                                       "2、客流指销售开单单数合计（减去退货单单数）。\n"
                                       "3、客单价=总金额/客流。\n"
                                       "4、会员金额指会员购买商品的金额合计（减去会员退货总金额）。\n"
                                       "5、会员客流指会员销售开单单数合计（减去会员退货单单数）。\n"
                                       "6、会员客单价=会员金额/会员客流。\n"
                                       "7、会员消费占比=会员金额/总金额。"));
    Memo1->setMaximumHeight(120);
    layout()->addWidget(Memo1);
}

void TFormXS110::RB1Click()
{
    table().clear();
    retitle(QStringLiteral("XM"), RB1->isChecked() ? QStringLiteral("销售日期") : QStringLiteral("经办人"), true);
}

void TFormXS110::run()
{
    SalesReports::SummariseCustomerFlow(table(), period(), departmentCode(), RB1->isChecked());
    applyLayout();
}

QString TFormXS110::pageHeader() const { return QStringLiteral("开单日期:") + period().from; }

std::optional<QVariant> TFormXS110::reportVariable(const QString &name) const
{
    // Gives the same word as the heading of XM. The two stay in step, because a click on either
    // button empties the table and sets the heading at once.
    if (name == QStringLiteral("项目"))
        return RB1->isChecked() ? QStringLiteral("销售日期") : QStringLiteral("经办人");
    return ReportWindow::reportVariable(name);
}

// ---- 处方销售明细表 ---------------------------------------------------------------------------------

TFormXS103::TFormXS103(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS103"), QStringLiteral("处方销售明细表"), {}, QStringLiteral("XS103"), false, true},
                   parent)
{
    addCategoryList();
    // Takes the member pointer by reference so that one helper can create and store each box. The
    // boxes are editable, so a name that is not in the list can be typed as well.
    auto combo = [this](QComboBox *&c, const char *name, const char *label) {
        c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        addFilter(QString::fromUtf8(label), c);
    };
    combo(ComboBox_SFYS, "ComboBox_SFYS", "审方药师：");
    combo(ComboBox_TPRY, "ComboBox_TPRY", "调配人员：");
    combo(ComboBox_CFYS, "ComboBox_CFYS", "处方医师：");
    combo(ComboBox_CFLX, "ComboBox_CFLX", "处方类型：");
    combo(ComboBox_CFLY, "ComboBox_CFLY", "处方来源：");
    DMForm::ReportErrors([&] {
        for (const auto &[list, c] : {std::pair{"LY", ComboBox_CFLY}, std::pair{"LX", ComboBox_CFLX}}) {
            // The blank entry goes in first and so becomes the current one, which run() takes as
            // no condition.
            c->addItem(QString());
            for (const Db::Row &r : FormDM->MainConnection.select(
                     QStringLiteral("select MC from BM_CF where BM=? order by XH"), {QLatin1String(list)}))
                c->addItem(r.text("MC"));
        }
    });
    defineResult(SalesReports::PrescriptionSalesColumns());
    setDrugPictureField(QStringLiteral("YPBM"));
    // The department box may be absent, so it is tested before connecting; the direct call below
    // then fills the lists for the first time.
    if (DBLookupComboboxEh_BM)
        connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this, &TFormXS103::FillEmployeesByPost);
    FillEmployeesByPost();
}

// Refills the boxes for prescribing and dispensing staff. A fresh list starts on its blank entry,
// so an earlier choice is dropped when the department changes.
void TFormXS103::FillEmployeesByPost()
{
    DMForm::ReportErrors([&] {
        for (const auto &[post, c] : {std::pair{"处方开据岗", ComboBox_CFYS}, std::pair{"处方调配岗", ComboBox_TPRY}}) {
            QString sql = QStringLiteral("select MC from BM_YG where GW like ?");
            // GW is searched for the post anywhere in its text, as %处方调配岗%, so an employee with
            // several posts is found too. The parameters must follow the order of the question
            // marks: the department is added to both the text and the list, or to neither.
            Db::Params params{QStringLiteral("%") + QString::fromUtf8(post) + QStringLiteral("%")};
            if (departmentCode() != QLatin1String("%")) {
                sql += QStringLiteral(" and BMBM=?");
                params << departmentCode();
            }
            sql += QStringLiteral(" order by BMBM,BM");
            c->clear();
            c->addItem(QString());
            for (const Db::Row &r : FormDM->MainConnection.select(sql, params))
                c->addItem(r.text("MC"));
        }
    });
}

void TFormXS103::run()
{
    ReportFrame::Filter f;
    f.department(QStringLiteral("Z.BMBM"), departmentCode()).codePrefix(QStringLiteral("Y.LB"), categoryCode());
    // Each box is paired with one column of the prescription; a box left empty adds no condition.
    for (const auto &[column, c] : {std::pair{"C.CFYS", ComboBox_CFYS}, std::pair{"C.SFYS", ComboBox_SFYS},
                                    std::pair{"C.TPRY", ComboBox_TPRY}, std::pair{"C.CFLX", ComboBox_CFLX},
                                    std::pair{"C.CFLY", ComboBox_CFLY}})
        if (const QString text = c->currentText(); !text.isEmpty())
            f.equals(QLatin1String(column), text);
    f.drugVisibility();
    SalesReports::SummarisePrescriptionSales(table(), period(), f);
    applyLayout();
}

QString TFormXS103::pageHeader() const
{
    return QStringLiteral("开单日期:") + period().from + QStringLiteral("至") + period().to;
}

// ---- 单品销售汇总表 ---------------------------------------------------------------------------------

TFormXS114::TFormXS114(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS114"), QStringLiteral("单品销售汇总表"), {}, {}, false, false}, parent)
{
    auto entry = [this](QLineEdit *&e, const char *name, const char *label) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        addFilter(QString::fromUtf8(label), e);
    };
    entry(Edit_YPBM, "Edit_YPBM", "药品编码：");
    entry(Edit_YPTM, "Edit_YPTM", "药品条码：");
    entry(Edit_YPMC, "Edit_YPMC", "药品名称：");
    entry(Edit_YPJP, "Edit_YPJP", "药品简拼：");
    entry(Edit_SCCJ, "Edit_SCCJ", "生产厂家：");
    // The departments decide the columns and are read once; run() passes the same list on, so
    // figures and columns stay in step for the life of the window.
    DMForm::ReportErrors([&] { m_departments = SalesReports::TopDepartments(); });
    defineResult(SalesReports::ItemSummaryColumns(m_departments));
    setDrugPictureField(QStringLiteral("BM"));
    connect(DBGridEh1, &DataGrid::titleClicked, this,
            [this](int column) { DMForm::SortGridByColumn(DBGridEh1->gridLayout(), column); });
}

void TFormXS114::run()
{
    // Filled by position with five texts of one type, so the compiler would not notice two in the
    // wrong order. A box holding only spaces is passed on as empty.
    SalesReports::ItemFilter f{Edit_YPBM->text().trimmed(), Edit_YPTM->text().trimmed(), Edit_YPMC->text().trimmed(),
                               Edit_YPJP->text().trimmed(), Edit_SCCJ->text().trimmed()};
    SalesReports::SummariseItems(table(), period(), m_departments, f);
    applyLayout();
}

QString TFormXS114::pageHeader() const
{
    return QStringLiteral("开单日期:") + period().from + QStringLiteral("至") + period().to;
}

// ---- 单品销售分析表 ---------------------------------------------------------------------------------

TFormXS112::TFormXS112(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS112"), QStringLiteral("单品销售分析表"), {}, {}, false, true}, parent)
{
    addCategoryList();
    addMarketingClassList();
    auto combo = [this](QComboBox *&c, const char *name, const char *label) {
        c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        addFilter(QString::fromUtf8(label), c);
    };
    combo(DBLookupComboBox_JBR, "DBLookupComboBox_JBR", "经办人：");
    combo(DBLookupComboBox_ZDR, "DBLookupComboBox_ZDR", "制单人：");
    combo(DBLookupComboBox_SHR, "DBLookupComboBox_SHR", "审核人：");
    combo(ComboBox_FilterItems, "ComboBox_FilterItems", "过滤：");
    // The order is fixed by the columns array in Edit_FilterContentChange(): entry 0 searches all
    // its fields, entries 1 to 7 the field at the entry's number minus 1. The entries are added
    // before the signal is connected, while the edit box does not exist yet.
    ComboBox_FilterItems->addItems({QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("名称"),
                                    QStringLiteral("简拼"), QStringLiteral("规格"), QStringLiteral("剂型"),
                                    QStringLiteral("生产厂家")});
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    addFilter(QString(), Edit_FilterContent);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormXS112::Edit_FilterContentChange);
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, &TFormXS112::Edit_FilterContentChange);
    defineResult(SalesReports::ItemSalesColumns(), QStringLiteral("[XSCB][XSML]"));
    setDrugPictureField(QStringLiteral("YPBM"));
    if (DBLookupComboboxEh_BM)
        connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this,
                &TFormXS112::DBLookupComboboxEh_BMKeyValueChanged);
    DBLookupComboboxEh_BMKeyValueChanged();
}

void TFormXS112::DBLookupComboboxEh_BMKeyValueChanged()
{
    DMForm::ReportErrors([&] {
        DMForm::OpenEmployees(m_employees, departmentCode() == QLatin1String("%") ? QString() : departmentCode(), QString(),
                              QStringLiteral("ALL"));
        for (QComboBox *c : {DBLookupComboBox_JBR, DBLookupComboBox_ZDR, DBLookupComboBox_SHR}) {
            c->clear();
            for (int r = 0; r < m_employees.rowCount(); ++r)
                c->addItem(m_employees.value(r, "MC").toString(), m_employees.value(r, "BM"));
            // The first entry added becomes current by itself, so "%" is chosen explicitly; run()
            // takes it as no condition for that person.
            c->setCurrentIndex(c->findData(QStringLiteral("%")));
        }
    });
}

void TFormXS112::run()
{
    ReportFrame::Filter f;
    f.department(QStringLiteral("Z.BMBM"), departmentCode());
    // The person in charge by code; the maker and the auditor by name.
    if (DBLookupComboBox_JBR->currentData().toString() != QLatin1String("%"))
        f.equals(QStringLiteral("Z.JBRBM"), DBLookupComboBox_JBR->currentData().toString());
    if (DBLookupComboBox_ZDR->currentData().toString() != QLatin1String("%"))
        f.equals(QStringLiteral("Z.ZDR"), DBLookupComboBox_ZDR->currentText());
    if (DBLookupComboBox_SHR->currentData().toString() != QLatin1String("%"))
        f.equals(QStringLiteral("Z.SHR"), DBLookupComboBox_SHR->currentText());
    f.codePrefix(QStringLiteral("Y.LB"), categoryCode()).equals(QStringLiteral("Y.YXFL"), marketingClass()).drugVisibility();
    SalesReports::SummariseItemSales(table(), period(), f);
    applyLayout();
    // Hiding goes by row position, so the text still in the box must be applied to the new rows
    // again.
    Edit_FilterContentChange();
}

// Hides rows in the view and leaves the result itself whole, so no query is made. With 名称, entry
// 3, only i = 2 passes the test and YPMC is searched, without regard to case; with 全部 one matching
// field is enough. An empty text shows each row.
void TFormXS112::Edit_FilterContentChange()
{
    static const char *columns[] = {"YPBM", "YPTM", "YPMC", "YPJP", "YPGG", "JXMC", "SCCJ"};
    const QString text = Edit_FilterContent->text();
    const int item = ComboBox_FilterItems->currentIndex();
    RowSetModel &m = result();
    for (int row = 0; row < m.rowCount(); ++row) {
        bool shown = text.isEmpty();
        for (int i = 0; i < 7 && !shown; ++i)
            if (item == 0 || item == i + 1)
                shown = m.value(row, columns[i]).toString().contains(text, Qt::CaseInsensitive);
        DBGridEh1->view()->setRowHidden(row, !shown);
    }
}

QString TFormXS112::pageHeader() const
{
    return QStringLiteral("开单日期:") + period().from + QStringLiteral("至") + period().to;
}

// ---- 药品销售流向表 ---------------------------------------------------------------------------------

TFormXS106::TFormXS106(QWidget *parent)
    : ReportWindow({QStringLiteral("FormXS106"), QStringLiteral("药品销售流向表"), {}, {}, false, false}, parent)
{
    const QDate work = DateTimePicker2->date();
    DateTimePicker1->setDate(QDate(work.year(), 1, 1));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    addFilter(QStringLiteral("生产批号："), ComboBox2);
    defineResult(SalesReports::DrugTraceColumns());
    connect(&result(), &RowSetModel::currentRowChanged, this, &TFormXS106::SQL_ZBAfterScroll);
    connect(DBGridEh1, &DataGrid::titleClicked, this,
            [this](int column) { DMForm::SortGridByColumn(DBGridEh1->gridLayout(), column); });

    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    BLL_1::FillDrugFilterCombo(ComboBox_FilterItems);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    // A new filter field clears the text, and the reload then follows from textChanged.
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, Edit_FilterContent, &QLineEdit::clear);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormXS106::Edit_FilterContentChange);
    const char *fields[][2] = {{"BM", "药品编码"}, {"MC", "药品名称"}, {"GG", "规格"},
                               {"JXMC", "剂型"},   {"SCCJ", "生产厂家(产地)"}, {"JLDW", "单位"}};
    for (const auto &f : fields)
        DMForm::AddField(m_drugs, QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), FieldKind::Text, 50, 0, true);
    m_drugs.open();
    DBGridEh_YP = new DataGrid(this);
    DBGridEh_YP->setObjectName(QStringLiteral("DBGridEh_YP"));
    DBGridEh_YP->gridLayout().setReadOnly(true);
    DBGridEh_YP->setDataSet(&m_drugs);
    DBGridEh_YP->setToolTip(QStringLiteral("双击查询"));
    connect(DBGridEh_YP->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::tbHZClick);

    addSideList(QStringLiteral("过滤："), ComboBox_FilterItems, Edit_FilterContent, DBGridEh_YP);
    Edit_FilterContentChange();
}

// The drug grid goes before the list it shows.
TFormXS106::~TFormXS106() { delete DBGridEh_YP; }

void TFormXS106::Edit_FilterContentChange()
{
    DMForm::ReportErrors([&] {
        // OpenDrugList() fills m_drugList, and only its visible rows are loaded into the set the
        // grid shows.
        BLL_1::OpenDrugList(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), m_drugList, 0);
        m_drugs.load(m_drugList.visibleRows());
    });
}

// Fills the batch box with the sold batches of the current drug. Without a drug, or with an empty
// result, the box stays as it is.
void TFormXS106::SQL_ZBAfterScroll()
{
    const int row = m_drugs.currentRow();
    if (row < 0 || row >= m_drugs.rowCount() || result().rowCount() == 0)
        return;
    // clear() would drop what was typed, so the text is kept and put back, even when it is not
    // among the drug's batches. The blocker keeps the refill from signalling.
    const QString typed = ComboBox2->currentText();
    DMForm::ReportErrors([&] {
        const QSignalBlocker block(ComboBox2);
        ComboBox2->clear();
        ComboBox2->addItems(SalesReports::SoldBatches(m_drugs.value(row, "BM").toString()));
        ComboBox2->setCurrentText(typed);
    });
}

void TFormXS106::run()
{
    const int row = m_drugs.currentRow();
    const QString code = row >= 0 && row < m_drugs.rowCount() ? m_drugs.value(row, "BM").toString() : QString();
    table().clear();
    table().append(SalesReports::DrugTrace(period(), code, ComboBox2->currentText().trimmed()),
                   {"ID", "RQ", "DWBM", "DWMC", "DZ", "DH", "SJ", "SCPH", "YXQZ", "SL", "DJ", "JE", "XSCB", "XSML", "BMMC"});
    applyLayout();
    // Called directly as well, so that refreshing the batch box after a run does not depend on a
    // change of the current row.
    SQL_ZBAfterScroll();
}

// ---- registration -------------------------------------------------------------------------------

namespace SalesReportWindows {

// Makes the windows available by key. A lambda builds its window when the registry calls it, so
// none is created here; a key must stay the same wherever it is used to open the window.
void Register()
{
    // The templates are registered first, before a window that prints with them can be opened.
    SalesReports::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("XS_DD_HZB"), [] { return new TFormXS001; });
    r.registerSingle(QStringLiteral("XS_DD_MXB"), [] { return new TFormXS002; });
    r.registerSingle(QStringLiteral("XS_BH_MXB"), [] { return new TFormXS111; });
    r.registerSingle(QStringLiteral("XS_KD_HZB"), [] { return new TFormXS101; });
    r.registerSingle(QStringLiteral("XS_KD_MXB"), [] { return new TFormXS102; });
    r.registerSingle(QStringLiteral("XS_KD_RBB"), [] { return new TFormXS108; });
    r.registerSingle(QStringLiteral("XS_GHSXSFX"), [] { return new TFormXS104; });
    r.registerSingle(QStringLiteral("XS_ZX"), [] { return new TFormXS105; });
    r.registerSingle(QStringLiteral("XS_TC"), [] { return new TFormXS107; });
    r.registerSingle(QStringLiteral("XS_CFMXB"), [] { return new TFormXS103; });
    r.registerSingle(QStringLiteral("XS_KD_DP_HZB"), [] { return new TFormXS114; });
    r.registerSingle(QStringLiteral("XS_KD_DP_FXB"), [] { return new TFormXS112; });
    r.registerSingle(QStringLiteral("XS_LXB"), [] { return new TFormXS106; });
    r.registerSingle(QStringLiteral("XS_SK_MXB"), [] { return new TFormXS109; });
    r.registerSingle(QStringLiteral("XS_KLFXB"), [] { return new TFormXS110; });
}

} // namespace SalesReportWindows
