/*
 * Runs the stock reports that share one window frame, and the batch dialog below the summary. A
 * run reads the panel through conditions(), which also fixes the title and the scope for later
 * drill-downs, and passes its rows to showRows(). That keeps the full set, shows the part the drug
 * filter lets through, derives columns and sets the footers. A change of the filter starts again
 * from the kept rows instead of running the report. Menu actions take the current row from the
 * subclass's rowScope(), and the batch dialog leads on to the stock-row editor.
 */
#include "forms/StockSummaryForms.h"

#include "ApiService.h"
#include "DataModule.h"
#include "GridRules.h"
#include "NumberFormat.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/DrugDrillDownWindows.h"
#include "forms/FormFont.h"
#include "forms/StockDetailForm.h"
#include "forms/StockDrillDowns.h"
#include "forms/StockLimitsForm.h"
#include "forms/StockRowEditorForm.h"
#include "forms/Kc006Form.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The date printed on reports is the configured work date; today stands in when none is set.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

// Kept apart from the money columns because their footers use the configured number of decimals,
// while money uses two.
const char *const kQuantities[] = {"KCSL", "YDSL", "JCSL", "JRSL", "KYSL"};
const char *const kMoney[] = {"KCJE", "PFJE", "LSJE", "HYJE"};

ReportWindow::Options summaryOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("TFormKc001");
    o.caption = QStringLiteral("药品库存汇总表");
    o.printKey = StockSummary::SummaryKey();
    o.dates = false;
    o.noClinics = true;
    // Without SEE_ALL_KC this is true, and the frame's constructor turns it round into
    // m_allDepartments = false, which travels to the query in the conditions.
    o.ownDepartments = DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_KC"));
    return o;
}

} // namespace

// ---- the shared frame of the stock-row reports -----------------------------------------------------

StockRowsWindow::StockRowsWindow(const Options &options, const QString &displayLabel, const QString &supplierLabel,
                                 bool sync, bool secondPick, QWidget *parent)
    : ReportWindow(options, parent)
{
    m_allDepartments = !options.ownDepartments;
    tbTZ = addReportButton("tbTZ", QStringLiteral("台帐[&T]"));
    tbBH = addReportButton("tbBH", QStringLiteral("补货[&B]"));
    if (sync) {
        tbSync = addReportButton("tbSync", QStringLiteral("同步[&T]"));
        // The button is created but hidden when the id is blank. With `sync` false tbSync stays
        // null, so a subclass has to test it before connecting.
        tbSync->setVisible(!FormDM->GlobalSettings.marlow_ent_id.trimmed().isEmpty());
    }
    tbDelete = addReportButton("tbDelete", QStringLiteral("删除[&D]"));
    connect(tbTZ, &QAction::triggered, this, &StockRowsWindow::tbTZClick);
    connect(tbBH, &QAction::triggered, this, &StockRowsWindow::tbBHClick);
    connect(tbDelete, &QAction::triggered, this, &StockRowsWindow::tbDeleteClick);

    addWarehouseList();
    addCategoryList();
    ComboBox_CCTJ = new QComboBox(this);
    ComboBox_CCTJ->setObjectName(QStringLiteral("ComboBox_CCTJ"));
    ComboBox_CCTJ->addItems(StockSummary::StorageConditions());
    addFilter(QStringLiteral("存储条件："), ComboBox_CCTJ);
    addFilterRow();
    addSupplierBox(supplierLabel);
    if (secondPick) {
        BitBtn1 = new QToolButton(this);
        BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
        BitBtn1->setText(QStringLiteral("..."));
        addFilter(QString(), BitBtn1);
        // Both pick buttons run the same slot, so they fill the same supplier box.
        connect(BitBtn1, &QToolButton::clicked, this, &ReportWindow::btChoiceGHSClick);
    }
    addMarketingClassList();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(StockSummary::DisplayTypes());
    ComboBox1->setCurrentIndex(1);
    addFilter(displayLabel, ComboBox1);
    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    ComboBox_FilterItems->addItems(BLL_1::DrugFilterItems());
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    addFilter(QStringLiteral("过滤："), ComboBox_FilterItems);
    addFilter(QString(), Edit_FilterContent);
    // Connected after both filter widgets exist and the list is filled: adding the first items
    // changes the current index, and the slot uses Edit_FilterContent.
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, &StockRowsWindow::ComboBox_FilterItemsChange);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &StockRowsWindow::Edit_FilterContentChange);
    // A category chosen runs the report at once.
    connect(DBLookupComboboxEh_LB, &QComboBox::activated, this, &ReportWindow::tbHZClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Stores the new action in the member passed by reference. Entries appear in the order of the
    // calls below, and a subclass appends its own after them through popupMenu().
    auto item = [this](QAction *&a, const char *name, const QString &caption, void (StockRowsWindow::*slot)()) {
        a = PopupMenu1->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    item(RKJL, "RKJL", QStringLiteral("采购记录(&J)"), &StockRowsWindow::RKJLClick);
    item(YDJL, "YDJL", QStringLiteral("预订记录(&Y)"), &StockRowsWindow::YDJLClick);
    item(XSJL, "XSJL", QStringLiteral("销售记录(&X)"), &StockRowsWindow::XSJLClick);
    item(JCJL, "JCJL", QStringLiteral("借出记录(&C)"), &StockRowsWindow::JCJLClick);
    item(JRJL, "JRJL", QStringLiteral("借入记录(&R)"), &StockRowsWindow::JRJLClick);
    item(KCFB, "KCFB", QStringLiteral("库存分布(&F)"), &StockRowsWindow::KCFBClick);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the grid's own coordinates, whereas QMenu::exec() wants screen
    // coordinates.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->exec(DBGridEh1->mapToGlobal(at)); });
}

// More than a getter: it also records the title, department and warehouse of the run. Drill-downs
// use these members, so they keep to the scope of the rows on screen even if the panel has been
// changed since.
StockSummary::Conditions StockRowsWindow::conditions()
{
    StockSummary::Conditions c;
    c.department = departmentCode();
    c.warehouse = warehouseCode();
    c.category = categoryCode();
    c.marketingClass = marketingClass();
    c.storage = ComboBox_CCTJ->currentText();
    c.supplier = supplierCode();
    // The position in the list is what the query receives, so the order of DisplayTypes() carries
    // meaning.
    c.displayType = ComboBox1->currentIndex();
    c.allDepartments = m_allDepartments;
    m_title = windowTitle();
    // With department A and every warehouse the title becomes 【A】 followed by the window title;
    // choosing warehouse B as well appends (B).
    if (c.department != QLatin1String("%")) {
        m_dept = c.department;
        m_deptName = DBLookupComboboxEh_BM->currentText().trimmed();
        m_title = QStringLiteral("【") + m_deptName + QStringLiteral("】") + m_title;
        m_warehouse = c.warehouse;
        m_warehouseName = c.warehouse == QLatin1String("%") ? QStringLiteral("全部") : DBLookupComboboxEh_CK->currentText();
        if (c.warehouse != QLatin1String("%"))
            m_title += QStringLiteral("(") + m_warehouseName + QStringLiteral(")");
    } else {
        // Without a department the warehouse choice is dropped, both in the remembered scope and
        // in the conditions, whatever the list shows.
        m_dept = m_warehouse = QStringLiteral("%");
        m_deptName = m_warehouseName = QStringLiteral("全部");
        c.warehouse = QStringLiteral("%");
    }
    return c;
}

void StockRowsWindow::showRows(const Db::Rows &rows)
{
    // Edit_FilterContentChange() passes m_rows.rows itself, so this can be a self-assignment.
    // Nothing may clear m_rows before this line, or the kept rows would be lost.
    m_rows.rows = rows;
    m_rows.open = true;
    // Applies the filter to the kept rows, so it has to come before visibleRows() is read.
    BLL_1::OpenDrugList(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), m_rows, 1);
    table().clear();
    const Db::Rows shown = m_rows.visibleRows();
    // The column names are taken from the first row, so an empty set has none to offer; the table
    // then stays cleared and the footers are still set.
    if (!shown.empty()) {
        QStringList fields;
        for (int i = 0; i < shown.front().count(); ++i)
            fields << shown.front().columnName(i);
        table().append(shown, fields);
    }
    // Calculated columns are filled in the result rows themselves, and before the footers, which
    // add up those same rows.
    for (int r = 0; r < result().rowCount(); ++r)
        deriveRow(r);
    applyLayout();
    setFooters();
    // From here on the drill-downs, the drug filter and the output are open; each of them tests
    // this flag.
    m_ran = true;
}

// Adds up the rows shown, so the drug filter narrows the total. A value that is not a number
// counts as 0. The const_cast is there because result() is not const; the rows are only read.
double StockRowsWindow::total(const char *field) const
{
    auto &m = const_cast<StockRowsWindow *>(this)->result();
    double sum = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        sum += m.value(r, QLatin1String(field)).toDouble();
    return ReportFrame::kept(sum);
}

void StockRowsWindow::footer(const QString &field, const QString &text, bool bold)
{
    GridLayout &grid = DBGridEh1->gridLayout();
    const int c = grid.indexOfField(field);
    // A column that the current layout lacks is passed over, which lets sumFooters() name its
    // whole list for any report.
    if (c < 0)
        return;
    GridLayout::Update update(grid);
    grid.column(c).footerValue = FooterValue::Text;
    grid.column(c).footerText = text;
    grid.column(c).footerBold = bold;
    grid.notifyChanged();
}

void StockRowsWindow::sumFooters()
{
    DBGridEh1->gridLayout().setFooterShown(true);
    for (const char *f : kQuantities)
        footer(QLatin1String(f), DMForm::FormatNumber(12, FormDM->GlobalSettings.QuantityDecimals, false, total(f)));
    for (const char *f : kMoney)
        footer(QLatin1String(f), DMForm::FormatNumber(12, 2, false, total(f)));
}

QString StockRowsWindow::pageFooter() const
{
    return QStringLiteral("制表日期:") + workDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Answers the names a print template asks for and leaves unknown ones to the base class. The four
// totals come from total(), so they cover the same rows as the grid footers: 库存合计 is the sum of
// KCJE over the rows shown.
std::optional<QVariant> StockRowsWindow::reportVariable(const QString &name) const
{
    // The warehouse list may be absent, in which case the variable is an empty text.
    if (name == QStringLiteral("仓库"))
        return DBLookupComboboxEh_CK ? DBLookupComboboxEh_CK->currentText() : QString();
    if (name == QStringLiteral("截止日期"))
        return workDate().toString(QStringLiteral("yyyy-MM-dd"));
    const std::pair<const char *, const char *> totals[] = {
        {"库存合计", "KCJE"}, {"批发合计", "PFJE"}, {"零售合计", "LSJE"}, {"会员合计", "HYJE"}};
    for (const auto &[variable, field] : totals)
        if (name == QString::fromUtf8(variable))
            return total(field);
    return ReportWindow::reportVariable(name);
}

void StockRowsWindow::ComboBox_FilterItemsChange()
{
    Edit_FilterContent->clear();
    // clear() emits textChanged only if there was text. The direct call covers a box that was
    // already empty; otherwise the rows are shown twice with the same result.
    Edit_FilterContentChange();
}

void StockRowsWindow::Edit_FilterContentChange()
{
    // Before the first run there are no kept rows to filter.
    if (!m_ran)
        return;
    // Painting is held back while the table is emptied and refilled.
    DBGridEh1->setUpdatesEnabled(false);
    showRows(m_rows.rows);
    DBGridEh1->setUpdatesEnabled(true);
    if (result().rowCount() > 0)
        result().setCurrentRow(0);
}

void StockRowsWindow::tbTZClick()
{
    if (!StockDrillDowns::LedgerAllowed())
        return;
    const DrugDrillDowns::DrugScope s = rowScope();
    if (s.drugCode.isEmpty())
        return;
    DMForm::ReportErrors([&] {
        // The "%" pattern for any batch is passed to the ledger as an empty batch.
        StockDrillDowns::ShowLedger(s.deptCode, s.warehouseCode, s.drugCode,
                                    s.batchPattern == QLatin1String("%") ? QString() : s.batchPattern);
    });
}

void StockRowsWindow::tbBHClick() { StockDrillDowns::ShowReplenishment(this); }

// Needs the KCTZ right and a Yes, with No as the default button. DeleteEmptyStockRows() takes no
// conditions, so the department, warehouse and filter chosen in the window do not limit it. The
// report is not run again here, so the grid keeps its rows until the next run.
void StockRowsWindow::tbDeleteClick()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("KCTZ")))
        return;
    if (FormDM->prompter().ask(QStringLiteral("您确信要删除库存数量为零的药品吗?"), QStringLiteral("提示："),
                               PromptButton::Yes | PromptButton::No, PromptButton::No)
        != PromptButton::Yes)
        return;
    DMForm::ReportErrors([&] {
        StockSummary::DeleteEmptyStockRows();
        FormDM->prompter().inform(QStringLiteral("删除成功！"), QStringLiteral("提示："));
    });
}

// The common gate of the menu entries: it needs a finished run and a current row with a drug. With
// needsCosts set, an operator without SEE_CB gets no window and no message. `open` runs inside
// ReportErrors, which therefore also covers errors thrown while a dialog is being built.
void StockRowsWindow::drill(const std::function<void(const DrugDrillDowns::DrugScope &)> &open, bool needsCosts)
{
    if (!m_ran)
        return;
    const DrugDrillDowns::DrugScope s = rowScope();
    if (s.drugCode.isEmpty() || (needsCosts && DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB"))))
        return;
    DMForm::ReportErrors([&] { open(s); });
}

void StockRowsWindow::RKJLClick()
{
    drill([this](const DrugDrillDowns::DrugScope &s) { TFormCX_RKJL(this, s).exec(); }, true);
}

void StockRowsWindow::YDJLClick()
{
    drill([this](const DrugDrillDowns::DrugScope &s) {
        // The reservations window is a hook that may be unset; the menu entry then does nothing.
        if (const auto &open = StockDrillDowns::Sales().reservations)
            open(this, s.deptCode, s.deptName, s.drugCode, s.drugName, s.batchPattern);
    });
}

void StockRowsWindow::XSJLClick()
{
    drill([this](const DrugDrillDowns::DrugScope &s) { TFormCX_XSJL(this, s).exec(); });
}

void StockRowsWindow::JCJLClick()
{
    drill([this](const DrugDrillDowns::DrugScope &s) { TFormKc104(this, s).exec(); });
}

void StockRowsWindow::JRJLClick()
{
    drill([this](const DrugDrillDowns::DrugScope &s) { TFormKc103(this, s).exec(); });
}

void StockRowsWindow::KCFBClick()
{
    // Passes the drug and department but not the warehouse or batch of the scope.
    drill([this](const DrugDrillDowns::DrugScope &s) { TFormKc006(this, s.drugCode, s.deptCode).exec(); });
}

// ---- 药品库存汇总表 ----------------------------------------------------------------------------

TFormKc001::TFormKc001(QWidget *parent) : StockRowsWindow(summaryOptions(), QStringLiteral("显示类型："), QStringLiteral("供 货 商："), true, false, parent)
{
    if (tbSync)
        connect(tbSync, &QAction::triggered, this, &TFormKc001::tbSyncClick);
    PHMX = popupMenu()->addAction(QStringLiteral("批号明细(&P)"));
    PHMX->setObjectName(QStringLiteral("PHMX"));
    connect(PHMX, &QAction::triggered, this, &TFormKc001::PHMXClick);
    defineResult(StockSummary::SummaryColumns(), StockSummary::SummaryCostColumns());
    setDrugPictureField(QStringLiteral("BM"));
}

// The argument is evaluated first, so the title and scope of the run are set before showRows()
// displays anything.
void TFormKc001::run() { showRows(StockSummary::Summary(conditions())); }

// Department and warehouse come from the run, not from the row, since a summary row adds up
// batches and has no single place of its own. The batch pattern keeps its default for the same
// reason. Without a current row the scope is returned as built, and callers recognise that by the
// empty drug code.
DrugDrillDowns::DrugScope TFormKc001::rowScope() const
{
    DrugDrillDowns::DrugScope s;
    auto &m = const_cast<TFormKc001 *>(this)->result();
    const int r = m.currentRow();
    if (r < 0 || r >= m.rowCount())
        return s;
    s.deptCode = m_dept;
    s.deptName = m_deptName;
    s.warehouseCode = m_warehouse;
    s.warehouseName = m_warehouseName;
    // Trimmed so that a code of blanks also counts as no drug in the callers' isEmpty() tests.
    s.drugCode = m.value(r, "BM").toString().trimmed();
    s.drugName = m.value(r, "MC").toString();
    return s;
}

void TFormKc001::deriveRow(int row) { StockSummary::Derive(result(), row); }

void TFormKc001::setFooters()
{
    sumFooters();
    // There is one row per drug, so the row count is the number of drugs: 12 rows shown give
    // 共[12]个品种, and the filter lowers it.
    footer(QStringLiteral("MC"), QStringLiteral("共[") + QString::number(result().rowCount()) + QStringLiteral("]个品种"));
}

void TFormKc001::tbSyncClick()
{
    // Reads the department now chosen in the panel, not the one of the last run, so no run is
    // needed first. A single department is required; "%" is turned away with a warning.
    const QString dept = departmentCode();
    if (dept == QLatin1String("%")) {
        FormDM->prompter().warn(QStringLiteral("请先选择部门！"), QStringLiteral("提示："));
        return;
    }
    DMForm::ReportErrors([&] { ApiService::SyncAllStock(dept); });
}

void TFormKc001::PHMXClick()
{
    const DrugDrillDowns::DrugScope s = rowScope();
    // Before a run the remembered scope is still the initial "%", so the batch dialog waits for
    // one.
    if (!outputReady() || s.drugCode.isEmpty())
        return;
    DMForm::ReportErrors([&] {
        TFormKc004 detail(this, s.deptCode, s.warehouseCode, s.drugCode, s.drugName);
        detail.exec();
    });
}

// ---- 批号明细 ----------------------------------------------------------------------------------

TFormKc004::TFormKc004(QWidget *owner, const QString &department, const QString &warehouse, const QString &drug,
                       const QString &drugName)
    : QDialog(owner), m_drug(drug), m_drugName(drugName)
{
    setObjectName(QStringLiteral("TFormKc004"));
    setWindowTitle(QStringLiteral("批号明细") + QStringLiteral("(品名:") + drugName + QStringLiteral(")"));
    setFont(DMForm::FormFont());
    m_rows.setObjectName(QStringLiteral("SQL_ZB"));
    // Loaded before the labels are set, because the loops below work on the fields the rows bring
    // with them.
    m_rows.load(StockSummary::BatchDetail(department, warehouse, drug));
    const char *labels[][2] = {{"BMMC", "部门"},     {"CKMC", "仓库"},     {"SCPH", "生产批号"}, {"SCRQ", "生产日期"},
                               {"YXQZ", "有效期至"}, {"KCSL", "库存数量"}, {"YDSL", "预订数量"}, {"JCSL", "借出数量"},
                               {"JRSL", "借入数量"}, {"KYSL", "可用数量"}, {"CBJJ", "成本均价"}, {"KCJE", "库存金额"}};
    // Everything is hidden first and only the labelled columns are shown again. Columns such as
    // BMBM and CKBM thus stay out of sight but can still be read by DBGridEh1DblClick().
    for (int i = 0; i < m_rows.fieldCount(); ++i)
        m_rows.fieldAt(i).visible = false;
    // A label whose column is not in the result is skipped.
    for (const auto &l : labels)
        if (DataField *f = m_rows.field(QLatin1String(l[0]))) {
            f->label = QString::fromUtf8(l[1]);
            f->visible = true;
        }
    m_rows.fieldsChanged();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setDataSet(&m_rows);
    DBGridEh1->setToolTip(QStringLiteral("双击－库存调整"));
    // The grid's order is the labels'; the cost columns go for an operator without SEE_CB.
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), QString(), QString());
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormKc004::DBGridEh1DblClick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1);
    resize(900, 360);
}

// Takes department, warehouse and batch from the row clicked, because the dialog may have been
// opened with "%" and list several places. The drug is the same for every row and comes from the
// constructor. OpenForRow() checks the rights itself.
void TFormKc004::DBGridEh1DblClick()
{
    const int r = m_rows.currentRow();
    if (r < 0 || r >= m_rows.rowCount())
        return;
    DrugDrillDowns::DrugScope s;
    s.deptCode = m_rows.value(r, "BMBM").toString();
    s.deptName = m_rows.value(r, "BMMC").toString();
    s.warehouseCode = m_rows.value(r, "CKBM").toString();
    s.warehouseName = m_rows.value(r, "CKMC").toString();
    s.drugCode = m_drug;
    s.drugName = m_drugName;
    s.batchPattern = m_rows.value(r, "SCPH").toString();
    TFormKC_KCTZ::OpenForRow(this, s);
}

namespace StockSummaryWindows {

void Register()
{
    StockSummary::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    // The factories are lambdas, so registering builds no window.
    r.registerSingle(QStringLiteral("KC_KCHZ"), [] { return new TFormKc001; });
    r.registerSingle(QStringLiteral("KC_KCMX"), [] { return new TFormKc008; });
    r.registerSingle(QStringLiteral("KC_KCBJ"), [] { return new TFormKc003; });
}

} // namespace StockSummaryWindows
