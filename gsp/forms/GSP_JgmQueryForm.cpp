/*
 * Traces one supervision code through the bills and shows the hits in a read-only grid. The
 * toolbar's summary button and Enter in the code box both end in tbHZClick, which has
 * SupervisionQuery::Trace fill m_rows. That row set is shared by the grid, printing and the double
 * click; printing, export and the double click do nothing until it is open, and closing the window
 * closes it again.
 */
#include "forms/GSP_JgmQueryForm.h"

#include "DataModule.h"
#include "OpenDJForm.h"
#include "ReportErrors.h"
#include "SupervisionCodeQuery.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
} // namespace

TFormGSP_JgmQuery::TFormGSP_JgmQuery(QWidget *parent) : QWidget(parent)
{
    setObjectName(S("FormGSP_JgmQuery"));
    setWindowTitle(QStringLiteral("电子监管码查询"));
    setFont(DMForm::FormFont());

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(S("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Takes a pointer to a member function, so a button and a direct call, such as the one from
    // returnPressed, run the same slot.
    const auto action = [this](const char *name, const QString &caption, void (TFormGSP_JgmQuery::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(ToolBar1, QIcon(), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tbHZ = action("tbHZ", QStringLiteral("汇总[&H]"), &TFormGSP_JgmQuery::tbHZClick);
    tbPrint = action("tbPrint", QStringLiteral("打印[&P]"), &TFormGSP_JgmQuery::tbPrintClick);
    tbDC = action("tbDC", QStringLiteral("导出[&O]"), &TFormGSP_JgmQuery::tbDCClick);
    tbExit = action("tbExit", QStringLiteral("退出[&E]"), &TFormGSP_JgmQuery::tbExitClick);

    LabeledEdit_CODE = new QLineEdit(this);
    LabeledEdit_CODE->setObjectName(S("LabeledEdit_CODE"));
    LabeledEdit_CODE->setMaxLength(40);
    LabeledEdit_CODE->setMinimumWidth(220);
    auto *label = new QLabel(QStringLiteral("电子监管码(&D)："), this);
    // The buddy makes the label's mnemonic, Alt+D, put the cursor into the code box.
    label->setBuddy(LabeledEdit_CODE);
    connect(LabeledEdit_CODE, &QLineEdit::returnPressed, this, &TFormGSP_JgmQuery::tbHZClick);
    auto *panel = new QHBoxLayout;
    panel->addWidget(label);
    panel->addWidget(LabeledEdit_CODE);
    panel->addStretch(1);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
    DBGridEh1->setDataSet(&m_rows);
    {
        // The columns are known in advance, so they are laid out here before a trace has run. The
        // update object lives only in this block and ends before the grid is used further.
        GridLayout &g = DBGridEh1->gridLayout();
        GridLayout::Update update(g);
        g.clearColumns();
        const struct {
            const char *name, *title;
            int width;
        } columns[] = {{"SJ", "扫描时间", 150},  {"YPBM", "药品编码", 90}, {"YPMC", "药品名称", 150},
                       {"YPGG", "规格", 90},      {"JXMC", "剂型", 60},     {"SCCJ", "生产厂家", 150},
                       {"SCPH", "生产批号", 90},  {"LXMC", "单据类型", 100}, {"DJID", "单据编号", 130},
                       {"BMMC", "部门", 110},     {"CZY", "操作员", 70}};
        // The titles are plain char strings holding Chinese text and need fromUtf8; the Latin-1
        // helper S() would garble them.
        for (const auto &c : columns)
            g.column(g.addColumn(QLatin1String(c.name), QString::fromUtf8(c.title), c.width)).readOnly = true;
        g.setReadOnly(true);
    }
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormGSP_JgmQuery::DBGridEh1DblClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(ToolBar1);
    main->addLayout(panel);
    main->addWidget(DBGridEh1, 1);
    resize(1000, 520);
}

TFormGSP_JgmQuery::~TFormGSP_JgmQuery() = default;

void TFormGSP_JgmQuery::tbHZClick()
{
    const QString code = LabeledEdit_CODE->text();
    // An empty box leaves the former result and its grid as they are.
    if (code.isEmpty())
        return;
    // Override cursors are stacked by Qt, so this call needs exactly one restoreOverrideCursor()
    // after the query, also when the query reports an error.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([&] { SupervisionQuery::Trace(m_rows, code); });
    QApplication::restoreOverrideCursor();
}

void TFormGSP_JgmQuery::tbPrintClick()
{
    if (!m_rows.isOpen())
        return;
    DMForm::PrintDataSetTable(windowTitle(), QStringLiteral("电子监管码：") + LabeledEdit_CODE->text(), QString(), m_rows,
                              8, true, 1, 0, this);
}

void TFormGSP_JgmQuery::tbDCClick()
{
    if (!m_rows.isOpen())
        return;
    DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormGSP_JgmQuery::tbExitClick() { close(); }

void TFormGSP_JgmQuery::DBGridEh1DblClick()
{
    const int row = m_rows.currentRow();
    if (!m_rows.isOpen() || row < 0)
        return;
    // DJLX, the kind that decides how the bill is opened, is read from the row set although the
    // grid has no column for it; the grid shows LXMC instead. A query that drops DJLX would break
    // the double click.
    OpenDJForm::OpenBillByKind(m_rows.value(row, S("DJLX")).toString(), m_rows.value(row, S("DJID")).toString(), 0);
}

void TFormGSP_JgmQuery::keyPressEvent(QKeyEvent *event)
{
    // Keys that EnterMovesOn has dealt with must not reach QWidget as well.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}

void TFormGSP_JgmQuery::closeEvent(QCloseEvent *event)
{
    // With the rows closed, the isOpen() checks turn printing, export and opening a bill into
    // no-ops until the next trace.
    m_rows.close();
    event->accept();
}
