/*
 * Fills report windows on a common frame with purchase figures. PurchaseReportWindow serves four
 * reports with one class: the Kind given to its constructor picks the columns, groupings and
 * chart, and run() gathers the conditions from the frame and hands them with the result table to
 * PurchaseReports::Summarise(). TFormCG103 works with two tables instead, the drug list in m_drugs
 * and the receipt lines in table(); the current row of the first decides what run() puts in the
 * second. Register() ties the window classes to their menu items.
 */
#include "forms/PurchaseReportForms.h"

#include "DataModule.h"
#include "GridRules.h"
#include "NumberFormat.h"
#include "ReportErrors.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/PagedListWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using PurchaseReports::Kind;

namespace {

// Works from the kind alone, because the result goes to the base class constructor, which runs
// before m_report is set.
ReportWindow::Options optionsOf(Kind r)
{
    ReportWindow::Options o;
    // The object name is the print key without its first two characters, put behind FormCG, so
    // changing a print key renames the window too.
    o.objectName = QStringLiteral("FormCG") + PurchaseReports::PrintKey(r).mid(2);
    o.caption = PurchaseReports::Caption(r);
    o.conditionKey = PurchaseReports::ConditionKey(r);
    o.printKey = PurchaseReports::PrintKey(r);
    // The same two kinds as in isSummary(). The constructor calls setChart() for exactly these, so
    // both tests must change together.
    o.chart = r == Kind::OrderSummary || r == Kind::ReceiptSummary;
    return o;
}

bool isSummary(Kind r) { return r == Kind::OrderSummary || r == Kind::ReceiptSummary; }

} // namespace

PurchaseReportWindow::PurchaseReportWindow(Kind report, QWidget *parent)
    : ReportWindow(optionsOf(report), parent), m_report(report)
{
    // Only the detail reports get the category list; the summaries get groupings and a chart
    // further down.
    if (!isSummary(report))
        addCategoryList();
    defineResult(PurchaseReports::Columns(report), PurchaseReports::CostColumns(report));
    if (isSummary(report)) {
        // The groupings depend on the connection's SQL dialect, so FormDM must exist before a
        // summary window is created.
        setGroupings(PurchaseReports::Groupings(report, FormDM->MainConnection.dialect()),
                     PurchaseReports::DefaultGrouping(report));
        // Rows marked 合计 in BM or MC are totals of other rows; in the chart they would show the
        // same amounts a second time.
        const ReportChart::RowFilter noTotals = ReportChart::excluding({QStringLiteral("BM"), QStringLiteral("MC")},
                                                                       QStringLiteral("合计"));
        if (report == Kind::OrderSummary)
            setChart(QStringLiteral("采购订货情况"), QStringLiteral("MC"), QStringLiteral("DHJE"), noTotals);
        else
            setChart(QStringLiteral("采购开单情况"), QStringLiteral("MC"), QStringLiteral("SRJE"), noTotals);
    } else {
        setDrugPictureField(QStringLiteral("YPBM"));
    }
}

void PurchaseReportWindow::run()
{
    PurchaseReports::Run r;
    r.period = period();
    r.filter = standardFilter();
    r.grouping = grouping();
    // The department code % stands for all departments, like the SQL LIKE wildcard that matches
    // any text.
    r.allDepartments = departmentCode() == QLatin1String("%");
    // When Summarise() returns false, the layout is not applied.
    if (PurchaseReports::Summarise(m_report, table(), r))
        applyLayout();
}

QString PurchaseReportWindow::outputTitle() const
{
    // With a grouping chosen, its name follows the window title after a hyphen; grouping() may be
    // null, and then the plain title is used.
    if (m_report == Kind::ReceiptSummary && grouping())
        return windowTitle() + QLatin1Char('-') + grouping()->name;
    return windowTitle();
}

QString PurchaseReportWindow::pageHeader() const
{
    if (m_report == Kind::ReceiptSummary)
        return QStringLiteral("开单日期:") + period().from + QStringLiteral("至") + period().to;
    return ReportWindow::pageHeader();
}

void PurchaseReportWindow::groupingChanged()
{
    const ReportFrame::Grouping *g = grouping();
    // Matched by the grouping's name, so renaming that grouping in PurchaseReports would silently
    // stop this choice of period.
    if (g && g->name == QStringLiteral("年月"))
        choosePeriod(QStringLiteral("上旬"));
}

// ---- 药品进价分析表 ------------------------------------------------------------------------------

TFormCG103::TFormCG103(QWidget *parent)
    : ReportWindow({QStringLiteral("FormCG103"), QStringLiteral("药品进价分析表"), {}, {}, false, false}, parent)
{
    const QDate work = DateTimePicker2->date();
    // The period starts on 1 January of the end date's year, so an end date in mid-May covers the
    // year up to then.
    DateTimePicker1->setDate(QDate(work.year(), 1, 1));
    CheckBox1 = new QCheckBox(QStringLiteral("按[药品名称]分析"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    addFilter(QString(), CheckBox1);
    Edit_LSJ = new QLineEdit(this);
    Edit_LSJ->setObjectName(QStringLiteral("Edit_LSJ"));
    Edit_LSJ->setReadOnly(true);
    addFilter(QStringLiteral("零售价："), Edit_LSJ);

    using ReportFrame::Column;
    defineResult({{"ID", "单据号码", FieldKind::Text, 20, 16},
                  {"RQ", "单据日期", FieldKind::DateTime, 10, 10},
                  {"BMMC", "部门", FieldKind::Text, 50, 12},
                  {"DWMC", "供货商", FieldKind::Text, 100, 20},
                  {"SCPH", "生产批号", FieldKind::Text, 30, 10},
                  {"YXQZ", "有效期至", FieldKind::DateTime, 10, 10},
                  {"SL", "数量", FieldKind::Bcd, 0, 10},
                  {"DJ", "单价", FieldKind::Bcd, 0, 10},
                  {"JE", "金额", FieldKind::Bcd, 0, 10}});
    DBGridEh1->gridLayout().setFooterShown(true);

    // The drug list beside the receipt lines.
    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    BLL_1::FillDrugFilterCombo(ComboBox_FilterItems);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    // Connected after the combo box was filled, so that filling it does not call the slot.
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, &TFormCG103::ComboBox_FilterItemsChange);
    // textEdited fires for typing but not for clear() or setText(), so text changed by code does
    // not reload the list.
    connect(Edit_FilterContent, &QLineEdit::textEdited, this, &TFormCG103::Edit_FilterContentChange);
    connect(Edit_FilterContent, &QLineEdit::returnPressed, this, &TFormCG103::Edit_FilterContentKeyDown);
    const char *drugFields[][3] = {{"BM", "药品编码", "1"}, {"MC", "药品名称", "1"}, {"GG", "规格", "1"},
                                   {"JXMC", "剂型", "1"},   {"CDMC", "产地", "1"},     {"SCCJ", "生产厂家", "1"},
                                   {"JLDW", "单位", "1"},   {"PZWH", "批准文号", "0"}, {"LSJ", "零售价", "0"}};
    // Comparing with a QByteArray compares the characters, where two plain char pointers would
    // compare addresses. LSJ is the one numeric field; a third entry of "1" becomes true in
    // AddField's last argument.
    for (const auto &f : drugFields)
        DMForm::AddField(m_drugs, QString::fromUtf8(f[0]), QString::fromUtf8(f[1]),
                         f[0] == QByteArray("LSJ") ? FieldKind::Bcd : FieldKind::Text, 50, 0, f[2][0] == '1');
    m_drugs.open();
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->gridLayout().setReadOnly(true);
    DBGridEh2->setDataSet(&m_drugs);
    DBGridEh2->setToolTip(QStringLiteral("双击－分析该药品进价"));
    DMForm::ReportErrors([&] { DMForm::ApplyGridLayout(DBGridEh2->gridLayout(), QString(), QString()); });
    connect(DBGridEh2, &DataGrid::titleClicked, this, &TFormCG103::DBGridEh2TitleClick);
    connect(DBGridEh2->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::tbHZClick);
    // Shows the retail price of the current drug; a row outside the model, as with an empty list,
    // clears the field.
    connect(&m_drugs, &RowSetModel::currentRowChanged, this, [this](int row) {
        Edit_LSJ->setText(row >= 0 && row < m_drugs.rowCount() ? m_drugs.displayText(row, m_drugs.indexOfField("LSJ"))
                                                                : QString());
    });

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("药品过滤："), side));
    filter->addWidget(ComboBox_FilterItems);
    filter->addWidget(Edit_FilterContent, 1);
    sideLayout->addLayout(filter);
    sideLayout->addWidget(DBGridEh2, 1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(side);
    // The splitter must take the grid's place before the grid moves into it: adding the grid to
    // the splitter first would remove it from this layout, and replaceWidget() would find nothing
    // to replace.
    layout()->replaceWidget(DBGridEh1, splitter);
    splitter->addWidget(DBGridEh1);
    // Index 1 is the receipt grid, added after the drug side, so it takes the extra width.
    splitter->setStretchFactor(1, 1);
    // The cast is unchecked and relies on the frame's layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(splitter, 1);
    // Comes last because listDrugs() reads both filter widgets and fills the model whose row
    // changes write Edit_LSJ.
    listDrugs(FormDM->GlobalSettings.ForcePage ? 0 : 2);
}

// The drug grid goes before the drug list it shows.
TFormCG103::~TFormCG103() { delete DBGridEh2; }

void TFormCG103::listDrugs(int mode)
{
    // If OpenDrugList() throws, load() is not reached and m_drugs keeps its earlier rows. The
    // decimal formats are applied again after each load.
    DMForm::ReportErrors([&] {
        BLL_1::OpenDrugList(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), m_drugList, mode);
        m_drugs.load(m_drugList.visibleRows());
        DMForm::ApplyDecimalFormats(m_drugs);
    });
}

// clear() does not reload the list, so the grid keeps its rows until the user types again or,
// under ForcePage, presses Enter.
void TFormCG103::ComboBox_FilterItemsChange() { Edit_FilterContent->clear(); }

void TFormCG103::Edit_FilterContentChange()
{
    // Without ForcePage the list follows every edit; with it, typing waits for Enter, which
    // Edit_FilterContentKeyDown() handles.
    if (!FormDM->GlobalSettings.ForcePage)
        listDrugs(2);
}

void TFormCG103::Edit_FilterContentKeyDown()
{
    if (FormDM->GlobalSettings.ForcePage)
        listDrugs(0);
}

void TFormCG103::DBGridEh2TitleClick(int column) { DMForm::SortGridByColumn(DBGridEh2->gridLayout(), column); }

void TFormCG103::run()
{
    // With no current drug nothing happens, and an earlier result stays in the table.
    const int row = m_drugs.currentRow();
    if (row < 0 || row >= m_drugs.rowCount())
        return;
    const QString code = m_drugs.value(row, "BM").toString();
    // Cleared first, or the lines of the drug analysed before would stay above the new ones.
    table().clear();
    table().append(PurchaseReports::PriceLines(period(), code, m_drugs.value(row, "MC").toString(),
                                               CheckBox1->isChecked()),
                   {"ID", "RQ", "BMMC", "DWMC", "SCPH", "YXQZ", "SL", "DJ", "JE"});
    applyLayout();
    GridLayout &grid = DBGridEh1->gridLayout();
    // The footer shows the available stock, not the sum of the lines above it. It goes by the
    // drug's code even when CheckBox1 has the lines analysed by name. A layout without SL gives a
    // negative index and is left alone.
    if (const int c = grid.indexOfField(QStringLiteral("SL")); c >= 0) {
        GridLayout::Update update(grid);
        grid.column(c).footerValue = FooterValue::Text;
        grid.column(c).footerText =
            DMForm::FormatNumber(12, FormDM->GlobalSettings.QuantityDecimals, true, PurchaseReports::AvailableStock(code));
        grid.notifyChanged();
    }
}

// ---- registration -------------------------------------------------------------------------------

namespace PurchaseReportWindows {

void Register()
{
    PurchaseReports::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    // No window is built here: each lambda creates a new one when it is called.
    r.registerSingle(QStringLiteral("CG_DD_HZB"), [] { return new TFormCG001; });
    r.registerSingle(QStringLiteral("CG_DD_MXB"), [] { return new TFormCG002; });
    r.registerSingle(QStringLiteral("CG_KD_HZB"), [] { return new TFormCG101; });
    r.registerSingle(QStringLiteral("CG_KD_MXB"), [] { return new TFormCG102; });
    r.registerSingle(QStringLiteral("CG_JJFX"), [] { return new TFormCG103; });
}

} // namespace PurchaseReportWindows
