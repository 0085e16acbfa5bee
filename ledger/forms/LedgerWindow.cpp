/*
 * Shows one account's ledger over a date range, in a plain or a detail shape fixed by the kind
 * passed to the constructor. Picking a tree node stores its code and drops any auxiliary item; the
 * toolbar button or a double-click on the tree can then choose an item. run() reads the account,
 * checks the dates, fetches the lines and copies them into the result set, which the grid shows
 * and the voucher button reads.
 */
#include "forms/LedgerWindow.h"

#include "DataModule.h"
#include "GridLayout.h"
#include "OpenDJForm.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

LedgerWindow::LedgerWindow(Books::LedgerKind kind, const QString &objectName, const QString &caption, const QString &printKey,
                           QWidget *parent)
    : BookWindow(objectName, caption, printKey, parent), m_kind(kind)
{
    tbFzhs = addReportButton("tbFzhs", S("辅助核算[&F]"));
    connect(tbFzhs, &QAction::triggered, this, &LedgerWindow::tbFzhsClick);
    lbKM = new QLabel(this);
    lbKM->setObjectName(QStringLiteral("lbKM"));
    lbKM->setMinimumWidth(240);
    addFilter(S("会计科目："), lbKM);
    // Only the detail kind gets PZH, DJMC and DJID. ZY is therefore the second column in one shape
    // and the third in the other, so later code finds columns by field name and not by position.
    const bool detail = kind == Books::LedgerKind::Detail;
    std::vector<ReportFrame::Column> columns{{"RQ", S("日期"), FieldKind::Date, 0, 10}};
    if (detail)
        columns.push_back({"PZH", S("凭证编号"), FieldKind::Text, 20, 18});
    columns.insert(columns.end(), {{"ZY", S("摘要"), FieldKind::Text, 50, 24},
                                   {"JFJE", S("借方金额"), FieldKind::Bcd, 0, 12},
                                   {"DFJE", S("贷方金额"), FieldKind::Bcd, 0, 12},
                                   {"FX", S("方向"), FieldKind::Text, detail ? 6 : 10, 4},
                                   {"YE", S("余额"), FieldKind::Bcd, 0, 12}});
    if (detail)
        columns.insert(columns.end(), {{"DJMC", S("原始单据|类型"), FieldKind::Text, 20, 12},
                                       {"DJID", S("原始单据|编号"), FieldKind::Text, 20, 18}});
    defineResult(columns);
    addAccountTree(false);
    addProgressBar();
    // Three steps set by run(): 1 before the lines are fetched, 2 once they have arrived, 3 when
    // the grid is filled and decorated.
    ProgressBar1->setRange(1, 3);
    tv_km->setToolTip(S("双击 => 选择辅助核算"));
    connect(tv_km, &QTreeWidget::itemDoubleClicked, this, [this] { tbFzhsClick(); });
    if (detail) {
        setBillFields(QStringLiteral("DJMC"), QStringLiteral("DJID"), true);
        DBGridEh1->setToolTip(S("双击 － 打开原始单据"));
        connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int column, int) {
            if (column == DBGridEh1->gridLayout().indexOfField(QStringLiteral("PZH")))
                OpenJZPZ();
        });
    }
    decorate();
}

// Called by the constructor and again by run() after applyLayout(), so that the two-decimal
// formats, the voucher button and the centred FX hold on the layout just applied. The index tests
// let the general ledger pass, which has no PZH.
void LedgerWindow::decorate()
{
    for (const char *f : {"JFJE", "DFJE", "YE"})
        if (DataField *field = result().field(QLatin1String(f)))
            field->displayFormat = QStringLiteral("0.00");
    GridLayout &grid = DBGridEh1->gridLayout();
    GridLayout::Update update(grid);
    if (const int c = grid.indexOfField(QStringLiteral("PZH")); c >= 0)
        grid.column(c).editButton = true;
    if (const int c = grid.indexOfField(QStringLiteral("FX")); c >= 0)
        grid.column(c).alignment = Qt::AlignHCenter;
    grid.notifyChanged();
}

void LedgerWindow::accountChanged(QTreeWidgetItem *node)
{
    m_code = nodeCode(node);
    // A node without a parent is a category heading; run() then asks for an account and builds
    // nothing.
    m_category = node && !node->parent();
    // The item was chosen under the previous account's auxiliary kind, so it must not survive a
    // change of node.
    m_item = {};
}

void LedgerWindow::tbFzhsClick()
{
    if (m_code.isEmpty() || m_category)
        return;
    DMForm::ReportErrors([&] {
        const Books::Account account = Books::ReadAccount(m_code);
        if (account.auxiliaryKind.isEmpty())
            return;
        // The pick-list works on copies: a refused choice leaves m_item as it was, an accepted one
        // replaces kind, code and name together.
        QString code = m_item.code, name = m_item.name;
        if (DMForm::ChooseAuxItem(code, name, account.auxiliaryKind, m_item.code))
            m_item = {account.auxiliaryKind, code, name};
    });
}

void LedgerWindow::run()
{
    if (m_code.isEmpty())
        return;
    if (m_category) {
        FormDM->prompter().warn(S("请选择科目！"), S("提示："));
        return;
    }
    const Books::Account account = Books::ReadAccount(m_code);
    m_fullName = account.fullName;
    if (!m_item.code.isEmpty())
        m_fullName += QStringLiteral(" - ") + m_item.name;
    m_title = QStringLiteral("【") + m_fullName + QStringLiteral("】") + windowTitle();
    lbKM->setText(m_fullName);
    if (!checkOneYear())
        return;
    ProgressBar1->setValue(1);
    const std::vector<Books::LedgerLine> lines =
        Books::Ledger(m_kind, account, m_item, DateTimePicker1->date(), DateTimePicker2->date());
    ProgressBar1->setValue(2);
    // Emptied only after Ledger() has returned, so if that call throws, the rows of the last build
    // are still there.
    table().clear();
    RowSetModel &m = result();
    for (const Books::LedgerLine &l : lines) {
        const int row = m.appendRow();
        // A line without a valid date gets a null value instead of an invalid date.
        m.setValue(row, QStringLiteral("RQ"), l.date.isValid() ? QVariant(l.date) : QVariant());
        m.setValue(row, QStringLiteral("PZH"), l.voucherId);
        m.setValue(row, QStringLiteral("ZY"), l.summary);
        SetAmount(m, row, QStringLiteral("JFJE"), l.debit);
        SetAmount(m, row, QStringLiteral("DFJE"), l.credit);
        m.setValue(row, QStringLiteral("FX"), l.balance.fx);
        SetAmount(m, row, QStringLiteral("YE"), l.balance.amount);
        m.setValue(row, QStringLiteral("DJMC"), l.sourceName);
        m.setValue(row, QStringLiteral("DJID"), l.sourceId);
    }
    applyLayout();
    decorate();
    ProgressBar1->setValue(3);
}

std::optional<QVariant> LedgerWindow::reportVariable(const QString &name) const
{
    // The printed account name includes the auxiliary item, in the form "account - item" that
    // run() composed.
    if (name == S("会计科目"))
        return m_fullName;
    return BookWindow::reportVariable(name);
}

void LedgerWindow::OpenJZPZ()
{
    // The row is the result set's current one, not the one in the button's signal, so the slot
    // needs no arguments; the test covers an empty or closed set.
    const int row = result().currentRow();
    if (!result().isOpen() || row < 0 || row >= result().rowCount())
        return;
    OpenDJForm::OpenBillByKind(S("记账凭证"), result().value(row, QStringLiteral("PZH")).toString(), 0);
}
