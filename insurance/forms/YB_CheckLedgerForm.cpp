/*
 * Shows two independent tabs, each with its own date range, start button and row set behind a
 * read-only grid. A click passes the tab's dates to the national service and replaces the rows
 * with the answer: the totals come back as a list and are copied field by field, the details come
 * back as a file that is loaded into the row set. Both handlers run inside WindowParts::Reported.
 * The service is held by reference and must outlive the dialog.
 */
#include "YB_CheckLedgerForm.h"

#include "DataModule.h"
#include "NationDateRange.h"
#include "NationReports.h"
#include "NationService.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/LoadedRowView.h"
#include "forms/WindowParts.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using LoadedRowView::LoadedField;

namespace {

// Builds one tab page and hands back two of its widgets through the reference parameters: the
// range, which the click handler reads later, and the button, which the constructor connects. The
// text in button is the object name, while the caption is the same on both tabs. The rows must
// outlive the grid's use of them, which is why they are members of the dialog.
QWidget *tab(QWidget *parent, NationDateRange *&range, RowSetModel &rows, const char *button, QPushButton *&clicked)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    range = new NationDateRange(page);
    layout->addWidget(range);
    clicked = WindowParts::PushButton(page, QLatin1String(button), QStringLiteral("开始核对"));
    layout->addWidget(clicked, 0, Qt::AlignLeft);
    DataGrid *grid = LoadedRowView::ReadOnlyGrid(page, rows);
    layout->addWidget(grid, 1);
    return page;
}

} // namespace

TFormYB_CheckLedger::TFormYB_CheckLedger(TYB_NationService &service, QWidget *parent) : QDialog(parent), m_service(service)
{
    setObjectName(QStringLiteral("FormYB_CheckLedger"));
    setWindowTitle(QStringLiteral("对账"));
    setFont(DMForm::FormFont());
    LoadedRowView::AddFields(m_totals, {{"insutype", "险种类型", FieldKind::Text, 16},
                                        {"clr_type", "清算类别", FieldKind::Text, 10},
                                        {"medfee_sumamt", "医疗费总额", FieldKind::Bcd, 12},
                                        {"fund_pay_sumamt", "基金支付总额", FieldKind::Bcd, 12},
                                        {"acct_pay", "个人账户支付金额", FieldKind::Bcd, 12},
                                        {"fixmedins_setl_cnt", "定点医药机构结算笔数", FieldKind::Integer, 10},
                                        {"stmt_rslt", "对账结果", FieldKind::Text, 10},
                                        {"stmt_rslt_dscr", "对账结果说明", FieldKind::Text, 24}});
    LoadedRowView::AddFields(m_details, {{"psn_no", "人员编号", FieldKind::Text, 20},
                                         {"mdtrt_id", "就诊ID", FieldKind::Text, 16},
                                         {"setl_id", "结算ID", FieldKind::Text, 16},
                                         {"msgid", "发送方报文ID", FieldKind::Text, 20},
                                         {"stmt_rslt", "对账结果", FieldKind::Text, 8},
                                         {"refd_setl_flag", "退费结算标志", FieldKind::Text, 8},
                                         {"remark", "备注", FieldKind::Text, 16},
                                         {"hicent_medfee_sumamt", "医保中心医疗费总额", FieldKind::Bcd, 12},
                                         {"hif_pay_sumamt", "医保基金支付", FieldKind::Bcd, 12},
                                         {"hicent_acct_pay", "医保中心个人账户支出", FieldKind::Bcd, 12}});
    // The row sets are filled from code and not by a query, so they are opened here, empty, after
    // their fields are defined and before a grid is attached.
    for (RowSetModel *rows : {&m_totals, &m_details}) {
        rows->setClientDataSet(true);
        rows->open();
    }
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    QPushButton *totalsButton = nullptr, *detailsButton = nullptr;
    // This call also sets m_totalsRange and totalsButton, so both are valid only after it; the
    // connect calls have to stay below.
    tabs->addTab(tab(tabs, m_totalsRange, m_totals, "btnTotals", totalsButton), QStringLiteral("医药机构费用结算对总账"));
    tabs->addTab(tab(tabs, m_detailsRange, m_details, "btnDetails", detailsButton), QStringLiteral("医药机构费用结算对明细账"));
    layout->addWidget(tabs);
    connect(totalsButton, &QPushButton::clicked, this, &TFormYB_CheckLedger::btnTotalsClick);
    connect(detailsButton, &QPushButton::clicked, this, &TFormYB_CheckLedger::btnDetailsClick);
    resize(960, 540);
}

void TFormYB_CheckLedger::btnTotalsClick()
{
    WindowParts::Reported([&] {
        // The service is asked before the old rows are cleared, so an exception from it leaves the
        // previous result on screen. An empty answer leaves an empty grid.
        const QList<TYB_NationService::TotalsRow> rows = m_service.ReconcileTotals(m_totalsRange->from(), m_totalsRange->to());
        m_totals.clearRows();
        for (const TYB_NationService::TotalsRow &r : rows) {
            // appendRow gives the index of the new row, which the setValue calls then address. The
            // field names must match those added in the constructor.
            const int row = m_totals.appendRow();
            m_totals.setValue(row, QStringLiteral("insutype"), r.insutype);
            m_totals.setValue(row, QStringLiteral("clr_type"), r.clrType);
            m_totals.setValue(row, QStringLiteral("medfee_sumamt"), r.medfee);
            m_totals.setValue(row, QStringLiteral("fund_pay_sumamt"), r.fund);
            m_totals.setValue(row, QStringLiteral("acct_pay"), r.account);
            m_totals.setValue(row, QStringLiteral("fixmedins_setl_cnt"), r.count);
            m_totals.setValue(row, QStringLiteral("stmt_rslt"), r.result);
            m_totals.setValue(row, QStringLiteral("stmt_rslt_dscr"), r.resultText);
        }
    });
}

void TFormYB_CheckLedger::btnDetailsClick()
{
    WindowParts::Reported([&] {
        // The result tests false when there is no file to load; the handler then returns before
        // clearing, and the earlier details stay visible.
        const auto path = m_service.ReconcileDetails(m_detailsRange->from(), m_detailsRange->to(), TYB_NationService::UploadFolder());
        if (!path)
            return;
        m_details.clearRows();
        NationReports::LoadTabFile(*path, m_details);
    });
}
