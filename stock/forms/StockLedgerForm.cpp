/*
 * Shows the movements of one drug, or of one of its batches, with the running balance, and can
 * write the result back to the stock. The filter fills the drug list, the current drug fills the
 * batch list, and run() turns both selections into the conditions for StockLedger::Summarise. The
 * summary is kept in m_last with the conditions, costing flag and warehouse name it was made for.
 * The two update commands work from these, so they act on the ledger last summarised even if the
 * conditions on screen have changed since.
 */
#include "forms/StockLedgerForm.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "WindowRegistry.h"
#include "GridRules.h"
#include "forms/DataGrid.h"
#include "forms/PagedListWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

ReportWindow::Options ledgerOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("TFormCX_TZ");
    o.caption = QStringLiteral("药品进销存台帐");
    o.periods = false;
    o.columnSetUp = false;
    o.noClinics = true;
    return o;
}

// An amount that is not set becomes an empty cell, which differs from a real zero.
QVariant cell(StockLedger::Amount v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

TFormCX_TZ::TFormCX_TZ(QWidget *parent) : ReportWindow(ledgerOptions(), parent)
{
    tbUpdateKC = addReportButton("tbUpdateKC", QStringLiteral("更新库存[&U]"));
    tbUpdateCB = addReportButton("tbUpdateCB", QStringLiteral("重摊成本[&C]"));
    connect(tbUpdateKC, &QAction::triggered, this, &TFormCX_TZ::tbUpdateKCClick);
    connect(tbUpdateCB, &QAction::triggered, this, &TFormCX_TZ::tbUpdateCBClick);
    const QDate work = DateTimePicker2->date();
    DateTimePicker1->setDate(QDate(work.year(), work.month(), 1));
    addWarehouseList();

    using ReportFrame::Column;
    // The field names must match kFields in showResult(); a name missing here is skipped there
    // without a message.
    defineResult({{"SORT", "", FieldKind::Integer, 0, 4, false},
                  {"RQ", "单据日期", FieldKind::DateTime, 10, 10},
                  {"LX", "单据类型", FieldKind::Text, 20, 10},
                  {"ID", "单据编号", FieldKind::Text, 16, 14},
                  {"ZY", "摘要", FieldKind::Text, 98, 20, false},
                  {"SCPH", "生产批号", FieldKind::Text, 20, 10},
                  {"RKSL", "增加|数量", FieldKind::Bcd, 0, 8},
                  {"RKDJ", "增加|单价", FieldKind::Bcd, 0, 8, true, true},
                  {"RKJE", "增加|金额", FieldKind::Bcd, 0, 10, true, true},
                  {"CKSL", "减少|数量", FieldKind::Bcd, 0, 8},
                  {"CKDJ", "减少|单价", FieldKind::Bcd, 0, 8, true, true},
                  {"CKJE", "减少|金额", FieldKind::Bcd, 0, 10, true, true},
                  {"JCSL", "结存|数量", FieldKind::Bcd, 0, 8},
                  {"CBJJ", "结存|均价", FieldKind::Bcd, 0, 8, true, true},
                  {"JCJE", "结存|金额", FieldKind::Bcd, 0, 10, true, true},
                  {"JBRMC", "经办人", FieldKind::Text, 10, 8}},
                 QStringLiteral("[RKDJ][RKJE][CKDJ][CKJE][CBJJ][JCJE]"));
    setBillFields(QStringLiteral("LX"), QStringLiteral("ID"));

    // The drug list and the batches of the current drug, left of the ledger.
    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    // Filled before the signals are connected, because filling changes the current index and the
    // handler uses the edit box, which does not exist yet.
    BLL_1::FillDrugFilterCombo(ComboBox_FilterItems);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, &TFormCX_TZ::ComboBox_FilterItemsChange);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormCX_TZ::Edit_FilterContentChange);
    connect(Edit_FilterContent, &QLineEdit::returnPressed, this, &TFormCX_TZ::Edit_FilterContentKeyDown);
    // The third entry tells whether the column is visible. CB_FLAG is hidden but needed: it
    // decides whether batches are listed and is handed to the stock update.
    const char *drugFields[][3] = {{"BM", "药品编码", "1"}, {"TM", "药品条码", "1"},   {"MC", "药品名称", "1"},
                                   {"GG", "规格", "1"},     {"JXMC", "剂型", "1"},     {"SCCJ", "生产厂家", "1"},
                                   {"PZWH", "批准文号", "0"}, {"JLDW", "单位", "1"}, {"CB_FLAG", "", "0"}};
    for (const auto &f : drugFields)
        DMForm::AddField(m_drugs, QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), FieldKind::Text, 50, 0,
                         f[2][0] == '1');
    m_drugs.open();
    DMForm::AddField(m_batches, QStringLiteral("SCPH"), QStringLiteral("生产批号"), FieldKind::Text, 20, 0, true);
    m_batches.open();
    // The frame's grid shows the ledger under the name DBGridEh2; the drug list takes DBGridEh1.
    DBGridEh2 = DBGridEh1;
    // DBGridEh1 and DBGridEh2 point to the same ledger grid from here on. The drug list's grid is
    // reached through m_drugGrid, whatever its object name says.
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh2"));
    auto *drugGrid = new DataGrid(this);
    drugGrid->setObjectName(QStringLiteral("DBGridEh1"));
    drugGrid->gridLayout().setReadOnly(true);
    drugGrid->setDataSet(&m_drugs);
    drugGrid->setToolTip(QStringLiteral("双击查询"));
    DBGridEh3 = new DataGrid(this);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    DBGridEh3->gridLayout().setReadOnly(true);
    DBGridEh3->setDataSet(&m_batches);
    DBGridEh3->setToolTip(QStringLiteral("双击查询"));
    // A double click on a drug or a batch runs the frame's summary command, and run() then reads
    // the current row of both lists.
    connect(drugGrid->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::tbHZClick);
    connect(DBGridEh3->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::tbHZClick);
    connect(&m_drugs, &RowSetModel::currentRowChanged, this, &TFormCX_TZ::SQL_BM_YPAfterScroll);
    m_drugGrid = drugGrid;

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("药品过滤："), side));
    filter->addWidget(ComboBox_FilterItems);
    filter->addWidget(Edit_FilterContent, 1);
    sideLayout->addLayout(filter);
    sideLayout->addWidget(drugGrid, 3);
    sideLayout->addWidget(DBGridEh3, 1);
    auto *ledger = new QWidget(this);
    auto *ledgerLayout = new QVBoxLayout(ledger);
    ledgerLayout->setContentsMargins(0, 0, 0, 0);
    ProgressBar1 = new QProgressBar(ledger);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The scale starts at 1; run() sets just its two ends, 1 before the summary and 16 after it.
    ProgressBar1->setRange(1, 16);
    ProgressBar1->setValue(1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(side);
    // The splitter has to take the grid's place first. Adding the grid to the inner layout would
    // remove it from the window's layout, and there would be no place left to take over.
    layout()->replaceWidget(DBGridEh1, splitter);
    ledgerLayout->addWidget(DBGridEh1, 1);
    ledgerLayout->addWidget(ProgressBar1);
    splitter->addWidget(ledger);
    splitter->setStretchFactor(1, 1);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(splitter, 1);
    // Comes last, since it needs the filter widgets, both models and the connection to the batch
    // list.
    listDrugs(0);
}

// The grids go before the lists they show.
TFormCX_TZ::~TFormCX_TZ()
{
    // Members are destroyed before QWidget deletes its children, so grids left to the base class
    // would outlive m_drugs and m_batches. A deleted child leaves its parent's list, so nothing is
    // deleted twice.
    delete DBGridEh3;
    delete m_drugGrid;
}

void TFormCX_TZ::listDrugs(int mode)
{
    DMForm::ReportErrors([&] {
        // The query result is kept in m_drugList, and only its visible rows are copied to the
        // model the grid shows.
        BLL_1::OpenDrugList(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), m_drugList, mode);
        m_drugs.load(m_drugList.visibleRows());
    });
    if (m_drugs.rowCount() > 0)
        m_drugs.setCurrentRow(0);
    // Called directly as well as by the signal: an empty list, or a row 0 that was already
    // current, need not signal a change, and the batches of the former drug would remain.
    SQL_BM_YPAfterScroll();
}

// Clearing a filter that holds text emits textChanged, which lists the drugs anew unless paging is
// forced.
void TFormCX_TZ::ComboBox_FilterItemsChange() { Edit_FilterContent->clear(); }

void TFormCX_TZ::Edit_FilterContentChange()
{
    // With ForcePage set, typing does not search and Enter does. showDrug() raises m_forceSearch
    // to get past this.
    if (!FormDM->GlobalSettings.ForcePage || m_forceSearch)
        listDrugs(0);
}

void TFormCX_TZ::Edit_FilterContentKeyDown()
{
    // Without ForcePage the list already followed the typing, so Enter has nothing to do.
    if (FormDM->GlobalSettings.ForcePage)
        listDrugs(0);
}

QString TFormCX_TZ::currentDrug(const char *field) const
{
    const int row = m_drugs.currentRow();
    // Without a current row the text is empty, and the callers take that as "no drug".
    return row >= 0 && row < m_drugs.rowCount() ? m_drugs.value(row, QLatin1String(field)).toString() : QString();
}

void TFormCX_TZ::SQL_BM_YPAfterScroll()
{
    m_batches.clearRows();
    const QString drug = currentDrug("BM");
    // Drugs whose CB_FLAG is "M" get no batches of their own, just the 全部 row added below.
    if (!drug.isEmpty() && currentDrug("CB_FLAG") != QLatin1String("M")) {
        DMForm::ReportErrors([&] {
            QStringList parts;
            Db::Params params;
            for (const char *t : {"QCKCD_MX", "RKD_MX", "THD_MX", "DBD_MX", "BYD_MX", "PDD_MX", "XTD_MX", "XSD_MX"}) {
                // The table names come from the fixed list above and may be put into the text; the
                // drug code is bound. Each of the eight selects has one placeholder, so the code
                // is added eight times, in step with the parts.
                parts << QStringLiteral("select SCPH from %1 where YPBM=?").arg(QLatin1String(t));
                params << drug;
            }
            const Db::Rows rows = FormDM->MainConnection.select(
                QStringLiteral("select distinct SCPH from (") + parts.join(QStringLiteral(" union ")) +
                    QStringLiteral(") B where SCPH is not null order by SCPH"),
                params);
            for (const Db::Row &r : rows) {
                const int row = m_batches.appendRow();
                m_batches.setValue(row, "SCPH", r.text("SCPH"));
            }
        });
    }
    // Added outside the guarded block, so the list has this row even if the query fails. With two
    // batches in rows 0 and 1, 全部 becomes row 2 and is made current, so a ledger covers all
    // batches by default.
    const int all = m_batches.appendRow();
    m_batches.setValue(all, "SCPH", QStringLiteral("全部"));
    m_batches.setCurrentRow(all);
}

void TFormCX_TZ::showDrug(const QString &department, const QString &warehouse, const QString &drugCode,
                          const QString &batch, const QDate &from, const QDate &to)
{
    // "%" stands for all and leaves the box as it is. The warehouse is set only along with a
    // department, and after it. A code that is not in the list gives index -1, which clears the
    // selection.
    if (department != QLatin1String("%") && DBLookupComboboxEh_BM) {
        DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(department));
        if (warehouse != QLatin1String("%") && DBLookupComboboxEh_CK)
            DBLookupComboboxEh_CK->setCurrentIndex(DBLookupComboboxEh_CK->findData(warehouse));
    }
    // Both dates must be valid; with just one the window keeps its present period.
    if (from.isValid() && to.isValid()) {
        DateTimePicker1->setDate(from);
        DateTimePicker2->setDate(to);
    }
    // A change of the filter item clears the filter text, so the item has to be chosen before the
    // code is entered.
    ComboBox_FilterItems->setCurrentText(QStringLiteral("编码"));
    // The drill-down searches whatever the paging setting says.
    m_forceSearch = true;
    // setText() calls the change handler at once, so the list and the batches are already loaded
    // when the flag falls back and the batch is looked up.
    Edit_FilterContent->setText(drugCode);
    m_forceSearch = false;
    // The batch is compared without regard to case. If none matches, the current row stays, which
    // is 全部 after a fresh load.
    if (!batch.isEmpty())
        for (int r = 0; r < m_batches.rowCount(); ++r)
            if (m_batches.value(r, "SCPH").toString().compare(batch, Qt::CaseInsensitive) == 0) {
                m_batches.setCurrentRow(r);
                break;
            }
    tbHZClick();
}

void TFormCX_TZ::run()
{
    StockLedger::Conditions c;
    c.from = DateTimePicker1->date();
    c.to = DateTimePicker2->date();
    c.department = departmentCode();
    c.warehouse = warehouseCode();
    c.drug = currentDrug("BM");
    // Without a drug the method ends before the table is cleared, so a ledger already shown stays.
    if (c.drug.isEmpty())
        return;
    const int b = m_batches.currentRow();
    const QString batch = b >= 0 && b < m_batches.rowCount() ? m_batches.value(b, "SCPH").toString() : QString();
    // 全部 is a label of the list, not a batch; the summary expects an empty text for all batches.
    c.batch = batch == QStringLiteral("全部") ? QString() : batch;
    ProgressBar1->setValue(1);
    table().clear();
    m_last = StockLedger::Summarise(c);
    if (m_last.outcome == StockLedger::Outcome::CrossYear) {
        // The wait cursor is lifted for the message and set again, so that the caller's restore
        // finds it.
        QApplication::restoreOverrideCursor();
        FormDM->prompter().warn(QStringLiteral("日期范围不能跨年度！"), QStringLiteral("提示："));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Stored only after a summary that succeeded, for the page footer and the update commands.
    m_conditions = c;
    m_costing = currentDrug("CB_FLAG");
    m_warehouseName = DBLookupComboboxEh_CK ? DBLookupComboboxEh_CK->currentText() : QString();
    showResult();
    ProgressBar1->setValue(16);
}

void TFormCX_TZ::showResult()
{
    // Also called after a recost, when the table still holds the former rows.
    table().clear();
    RowSetModel &m = result();
    // All rows at once, the fields looked up once: a ledger can hold a million movements.
    static const char *const kFields[] = {"SORT", "RQ",   "LX",   "ID",   "ZY",   "SCPH", "RKSL", "RKDJ",
                                          "RKJE", "CKSL", "CKDJ", "CKJE", "JCSL", "CBJJ", "JCJE", "JBRMC"};
    // Holds the column of each field in the order of kFields, with -1 for one the result lacks.
    std::vector<int> at;
    for (const char *f : kFields)
        at.push_back(m.indexOfField(QLatin1String(f)));
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(m_last.rows.size());
    for (const StockLedger::Row &r : m_last.rows) {
        // Must stand in the same order as kFields, since the two are matched by position alone.
        const QVariant values[] = {r.sort,           r.date(),         r.kind,          r.id,
                                   r.note,           r.batch,          cell(r.inQuantity), cell(r.inPrice),
                                   cell(r.inAmount), cell(r.outQuantity), cell(r.outPrice), cell(r.outAmount),
                                   cell(r.quantity), cell(r.averageCost), cell(r.value),  r.handler};
        // The row starts with one empty value for each field of the model, so a field not named in
        // kFields stays blank.
        std::vector<QVariant> &row = rows.emplace_back(size_t(m.fieldCount()));
        for (size_t i = 0; i < std::size(kFields); ++i)
            if (at[i] >= 0)
                row[size_t(at[i])] = values[i];
    }
    m.appendRows(std::move(rows));
    applyLayout();
}

QString TFormCX_TZ::pageHeader() const
{
    return QStringLiteral("药品编码：") + currentDrug("BM") + QStringLiteral("  药品名称：") + currentDrug("MC");
}

QString TFormCX_TZ::pageFooter() const
{
    // The period comes from the conditions of the last summary, not from the date boxes, which may
    // have been changed since.
    return QStringLiteral("日期:") + m_conditions.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至") +
           m_conditions.to.toString(QStringLiteral("yyyy-MM-dd"));
}

void TFormCX_TZ::tbUpdateKCClick()
{
    // The empty ledger is tested first, so the right is looked up only when there is something to
    // write.
    if (result().rowCount() == 0 || DMForm::LacksOtherRight(true, QStringLiteral("KCTZ")))
        return;
    // The refusals come before the question.
    const QString refusal = StockLedger::CheckUpdateStockRow(m_conditions, m_costing);
    if (!refusal.isEmpty()) {
        FormDM->prompter().warn(refusal, QStringLiteral("提示："));
        return;
    }
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要以台帐中的结存数量.均价.金额更新库存明细(动态)表吗?"),
                                     QStringLiteral("提示：")))
        return;
    DMForm::ReportErrors([&] {
        // Writes the closing figures of the kept summary under the conditions it was made for.
        StockLedger::UpdateStockRow(m_conditions, m_warehouseName, m_costing, m_last.closingQuantity,
                                    m_last.closingValue);
    });
}

void TFormCX_TZ::tbUpdateCBClick()
{
    RowSetModel &m = result();
    const int current = m.currentRow();
    // The row number serves as an index into m_last.rows, which works because showResult() adds
    // one row for each entry in the same order. The test against the vector's size covers a grid
    // row that has no entry.
    if (m.rowCount() == 0 || current < 0 || current >= int(m_last.rows.size()) ||
        DMForm::LacksOtherRight(true, QStringLiteral("KCTZ")))
        return;
    // A copy, not a reference: Recost receives m_last itself, and the bill's kind and number are
    // needed afterwards to find the row again.
    const StockLedger::Row row = m_last.rows[size_t(current)];
    QString refusal;
    DMForm::ReportErrors([&] { refusal = StockLedger::CheckRecost(row); });
    if (!refusal.isEmpty()) {
        FormDM->prompter().warn(refusal, QStringLiteral("提示："));
        return;
    }
    // The average cost before the movement is offered as the new price: for row 4 that of row 3,
    // while row 0 has no predecessor and offers its own. Without an average cost the input starts
    // empty.
    const StockLedger::Row &before = m_last.rows[size_t(current > 0 ? current - 1 : current)];
    QString text = before.averageCost ? QString::number(*before.averageCost) : QString();
    if (!DMForm::InputText(QStringLiteral("重新分摊成本"), QStringLiteral("请输入新分摊的成本均价："), 0, text))
        return;
    double price = 0;
    // Text that is not a number ends the command before anything is written.
    if (!BLL_2::TryParseFloat(text, QStringLiteral("成本均价"), price))
        return;
    try {
        StockLedger::Recost(row, m_conditions, price, m_last);
    } catch (const Db::Error &e) {
        // A database error is shown with its reason and the displayed rows are left as they were.
        BLL_2::MessageBoxWithReason(QStringLiteral("重新分摊成本失败！"), e.message(), QStringLiteral("提示："), BLL_2::MB_ICONWARNING);
        return;
    }
    FormDM->prompter().inform(QStringLiteral("重新分摊成本成功！"), QStringLiteral("提示："));
    // The summary shown follows the new costs without reading the other movements again.
    showResult();
    // The rows were rebuilt, so the recosted bill is looked up by kind and number, and its first
    // row becomes current.
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, "LX").toString() == row.kind && m.value(r, "ID").toString() == row.id) {
            m.setCurrentRow(r);
            break;
        }
}

namespace StockLedgerWindows {

void Register()
{
    // The drill-down opens the ledger through the menu item of this same key, so a change here
    // must be made there too.
    WindowRegistry::instance().registerSingle(QStringLiteral("KC_TZ"), [] { return new TFormCX_TZ; });
}

} // namespace StockLedgerWindows
