/*
 * Builds the monthly payroll window around a PaySheet, which holds the items, lines and header of
 * one month and does the computing, saving, auditing and vouchers. The grid works on a copy,
 * m_lines: takeLines() writes the grid's values back to the sheet before a step that uses them,
 * and showLines() refills the grid after the lines have changed. setState() then enables the
 * controls for the sheet's state. buildColumns() has to run before the first loadMonth(), and
 * again when the items change.
 */
#include "forms/GZ_MainForm.h"

#include "DataModule.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "OpenDJForm.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/GZ_HZBForm.h"
#include "forms/GZ_SLForm.h"
#include "forms/GZ_XMForm.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PickListDelegate.h"
#include "forms/ReportPreview.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Payroll;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
// Shared by the format editor and by printing, so that both refer to the same set of formats.
const QString kPrintKey = QStringLiteral("GZ001");
} // namespace

TFormGZ_Main::TFormGZ_Main(QWidget *parent) : QWidget(parent), m_sheet(FormDM->MainConnection)
{
    setObjectName(QStringLiteral("FormGZ_Main"));
    setWindowTitle(S("工资管理"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto action = [this](QAction *&a, const char *name, const char *text) {
        a = DMForm::AddToolBarAction(ToolBar1, QIcon(), S(text));
        a->setObjectName(QString::fromLatin1(name));
    };
    action(tbXM, "tbXM", "项目[&X]");
    action(tbSL, "tbSL", "税率[&L]");
    action(tbHZB, "tbHZB", "报表[&B]");
    ToolBar1->addSeparator();
    action(tbCompute, "tbCompute", "计算[&J]");
    action(tbSave, "tbSave", "保存[&S]");
    ToolBar1->addSeparator();
    action(tbPrint, "tbPrint", "打印[&P]");
    action(tbFormat, "tbFormat", "格式[&G]");
    action(tbExport, "tbExport", "导出[&O]");
    action(tbExit, "tbExit", "退出[&E]");
    layout->addWidget(ToolBar1);

    auto *bar = new QHBoxLayout;
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    bar->addWidget(new QLabel(S("年度："), this));
    edYear = new QLineEdit(QString::number(work.year()), this);
    edYear->setObjectName(QStringLiteral("edYear"));
    edYear->setMaximumWidth(60);
    bar->addWidget(edYear);
    bar->addWidget(new QLabel(S("月份："), this));
    edMonth = new QSpinBox(this);
    edMonth->setObjectName(QStringLiteral("edMonth"));
    edMonth->setRange(1, 12);
    edMonth->setValue(work.month());
    bar->addWidget(edMonth);
    cbMore = new QCheckBox(S("显示增强功能"), this);
    cbMore->setObjectName(QStringLiteral("cbMore"));
    cbSDS = new QCheckBox(S("计提个人所得税"), this);
    cbSDS->setObjectName(QStringLiteral("cbSDS"));
    // DefaultIni may be null; both boxes then stay unticked, and closeEvent() makes the same test
    // before writing them.
    if (FormDM->DefaultIni) {
        cbMore->setChecked(FormDM->DefaultIni->ReadBool("GZ", "More", false));
        cbSDS->setChecked(FormDM->DefaultIni->ReadBool("GZ", "SDS", false));
    }
    bar->addWidget(cbMore);
    bar->addWidget(cbSDS);
    bar->addStretch();
    layout->addLayout(bar);

    gbMore = new QGroupBox(this);
    gbMore->setObjectName(QStringLiteral("gbMore"));
    auto *more = new QHBoxLayout(gbMore);
    const auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(S(text), gbMore);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        more->addWidget(b);
    };
    button(btAudit, "btAudit", "审核通过(&T)");
    button(btUnAudit, "btUnAudit", "取消审核(&Q)");
    button(btMakeJT, "btMakeJT", "生成计提工资凭证");
    button(btViewJT, "btViewJT", "查看计提工资凭证");
    button(btDeleteJT, "btDeleteJT", "删除计提工资凭证");
    more->addWidget(new QLabel(S("支付帐户："), gbMore));
    cbAccount = new QComboBox(gbMore);
    cbAccount->setObjectName(QStringLiteral("cbAccount"));
    more->addWidget(cbAccount);
    button(btMakeZF, "btMakeZF", "生成支付工资凭证");
    button(btViewZF, "btViewZF", "查看支付工资凭证");
    button(btDeleteZF, "btDeleteZF", "删除支付工资凭证");
    layout->addWidget(gbMore);
    // Set by hand because the toggled connection is made later and would not report the state read
    // from the settings.
    gbMore->setVisible(cbMore->isChecked());

    DMForm::ReportErrors([&] { m_accounts = PaymentAccounts(FormDM->MainConnection); });
    // The blank first entry means no account chosen. It shifts the list by one against m_accounts,
    // which btMakeZFClick() undoes.
    cbAccount->addItem(QString());
    // Two spaces of indent per level show the account tree: an account of level 2 gets four. The
    // code travels as item data for the lookup in setState().
    for (const PaymentAccount &a : m_accounts)
        cbAccount->addItem(QString(a.level * 2, QLatin1Char(' ')) + a.name, a.code);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);
    buildColumns();
    DBGridEh1->setEnterMovesOn(true); // amounts are typed one after another
    // Typed values are taken first, because showLines() rebuilds the grid from the sheet and would
    // lose them. When the sheet refuses the line, false is returned and the grid stays as it is.
    DBGridEh1->setRowAppender([this] {
        takeLines();
        if (!m_sheet.addLine())
            return false;
        showLines();
        return true;
    }, true);

    // Ctrl+Delete deletes the current line, as the grids' navigators do; refused silently while
    // the month is audited.
    auto *deleteLine = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), DBGridEh1);
    // Limits the key to the grid and its children, so Ctrl+Delete in the year field does not
    // remove a pay line.
    deleteLine->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteLine, &QShortcut::activated, this, [this] {
        // The sheet removes by row number, which holds because the grid rows and the sheet's lines
        // stand in the same order.
        takeLines();
        if (m_sheet.removeLine(m_lines->currentRow()))
            showLines();
    });

    PopupMenu1 = new QMenu(this);
    const auto menu = [this](QAction *&a, const char *name, const char *text) {
        a = PopupMenu1->addAction(S(text));
        a->setObjectName(QString::fromLatin1(name));
    };
    menu(miCopy, "miCopy", "复制数据(&C)");
    menu(miPaste, "miPaste", "粘贴数据(&P)");
    PopupMenu1->addSeparator();
    menu(miClear, "miClear", "清除本月数据(&B)");
    menu(miClearAll, "miClearAll", "清除本月所有数据(&S)");
    menu(miClearUnaudited, "miClearUnaudited", "清除所有未审核数据(&A)");
    PopupMenu1->addSeparator();
    menu(miExtract, "miExtract", "从[基础资料->员工资料]中提取员工(&T)");
    // Paste stays off until setState() finds an open month and something to paste.
    miPaste->setEnabled(false);
    DBGridEh1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->view()->viewport()->mapToGlobal(at)); });

    // Runs one PaySheet step given as a member pointer. The grid is refilled only when the step
    // returns true, while the state is refreshed either way.
    const auto linesAction = [this](bool (PaySheet::*step)()) {
        takeLines();
        DMForm::ReportErrors([&] {
            if ((m_sheet.*step)())
                showLines();
        });
        setState();
    };
    connect(miCopy, &QAction::triggered, this, [this] {
        // The only line command here that does not call takeLines() first; setState() follows
        // because a copy can make paste available.
        m_sheet.copy();
        setState();
    });
    // The [=] copies linesAction into the connection. It is a local of the constructor, so a
    // reference to it would dangle by the time the menu is used.
    connect(miPaste, &QAction::triggered, this, [=] { linesAction(&PaySheet::paste); });
    connect(miClear, &QAction::triggered, this, [=] { linesAction(&PaySheet::clearValues); });
    connect(miClearAll, &QAction::triggered, this, [=] { linesAction(&PaySheet::clearAll); });
    connect(miClearUnaudited, &QAction::triggered, this, [=] { linesAction(&PaySheet::clearUnaudited); });
    connect(miExtract, &QAction::triggered, this, [this] {
        takeLines();
        DMForm::ReportErrors([&] { m_sheet.extractEmployees(); });
        showLines();
    });

    connect(tbXM, &QAction::triggered, this, [this] {
        {
            // The inner block destroys the dialog before the items are read again.
            TFormGZ_XM dialog(this);
            dialog.exec();
        }
        DMForm::ReportErrors([&] { m_sheet.readItems(); });
        // Items decide the fields and columns, so the grid is rebuilt before the month is loaded
        // into it.
        buildColumns();
        loadMonth();
    });
    connect(tbSL, &QAction::triggered, this, [this] {
        TFormGZ_SL dialog(this);
        dialog.exec();
    });
    connect(tbHZB, &QAction::triggered, this, [] {
        // One summary window: a second click brings the open one forward.
        if (QMdiArea *area = DMForm::MainFrame().Area) {
            // An open summary is recognised by its object name, which must stay the one set in the
            // TFormGZ_HZB constructor. Without an MDI area the summary opens as a window of its
            // own.
            for (QMdiSubWindow *w : area->subWindowList())
                if (w->widget() && w->widget()->objectName() == QLatin1String("FormGZ_HZB")) {
                    DMForm::ActivateMdiTab(w->widget());
                    return;
                }
            DMForm::ShowMdiChild(new TFormGZ_HZB);
            return;
        }
        auto *summary = new TFormGZ_HZB;
        summary->show();
    });
    connect(tbCompute, &QAction::triggered, this, &TFormGZ_Main::tbComputeClick);
    connect(tbSave, &QAction::triggered, this, &TFormGZ_Main::tbSaveClick);
    connect(tbPrint, &QAction::triggered, this, &TFormGZ_Main::tbPrintClick);
    connect(tbExport, &QAction::triggered, this, &TFormGZ_Main::tbExportClick);
    connect(tbFormat, &QAction::triggered, this, [this] {
        DMForm::ReportErrors([&] { DMForm::EditPrintFormats(QStringLiteral("BB"), kPrintKey, this); });
    });
    connect(tbExit, &QAction::triggered, this, [this] { DMForm::CloseForm(this); });
    connect(cbMore, &QCheckBox::toggled, gbMore, &QWidget::setVisible);
    connect(btAudit, &QPushButton::clicked, this, &TFormGZ_Main::btAuditClick);
    connect(btUnAudit, &QPushButton::clicked, this, &TFormGZ_Main::btUnAuditClick);
    connect(btMakeJT, &QPushButton::clicked, this, &TFormGZ_Main::btMakeJTClick);
    connect(btMakeZF, &QPushButton::clicked, this, &TFormGZ_Main::btMakeZFClick);
    connect(btDeleteJT, &QPushButton::clicked, this, &TFormGZ_Main::btDeleteJTClick);
    connect(btDeleteZF, &QPushButton::clicked, this, &TFormGZ_Main::btDeleteZFClick);
    connect(btViewJT, &QPushButton::clicked, this, [this] { viewVoucher(m_sheet.header().value("PZH_JT").toString()); });
    connect(btViewZF, &QPushButton::clicked, this, [this] { viewVoucher(m_sheet.header().value("PZH_ZF").toString()); });
    // Connected after the initial month was set, so the constructor does not load before the grid
    // exists; the call at its end makes the first load.
    connect(edMonth, &QSpinBox::valueChanged, this, &TFormGZ_Main::loadMonth);
    // editingFinished also comes when the field merely loses focus. Comparing with the year last
    // loaded avoids a reload that would replace the lines on screen.
    connect(edYear, &QLineEdit::editingFinished, this, [this] {
        if (edYear->text().trimmed() != m_shownYear)
            loadMonth();
    });
    loadMonth();
}

// Makes a new model from the sheet's columns and lays the grid out over it. The model is left
// without rows, so a caller has to load or show the lines afterwards.
void TFormGZ_Main::buildColumns()
{
    // The item columns follow the items: a new dataset with its fields, the grid over it.
    auto lines = std::make_unique<RowSetModel>();
    lines->setObjectName(QStringLiteral("SQL_1"));
    QStringList summed;
    for (const QString &c : m_sheet.columns()) {
        // These five fields are text of width 20; every other column is an amount, shown with two
        // decimals and summed in the footer.
        const bool text = c == QLatin1String("ND") || c == QLatin1String("YF") || c == QLatin1String("BM")
                          || c == QLatin1String("MC") || c == QLatin1String("FYLX");
        DMForm::AddField(*lines, c, QString(), text ? FieldKind::Text : FieldKind::Bcd, text ? 20 : 0, 10, true);
        if (!text) {
            summed << c;
            lines->field(c)->displayFormat = QStringLiteral("0.00");
        }
    }
    lines->open();
    // The grid is moved to the new model before the next line destroys the old one. The old
    // model's connections go with it, which is why they are made anew for each model below.
    DBGridEh1->setDataSet(lines.get());
    m_lines = std::move(lines);
    GridLayout &grid = DBGridEh1->gridLayout();
    grid.beginUpdate();
    grid.clearColumns();
    // Typed columns are editable with a blue title; the others, the totals, the tax and the net
    // pay, are read-only.
    const auto column = [&](const QString &field, const QString &title, bool typed) {
        const int c = grid.addColumn(field, title, 90);
        grid.column(c).readOnly = !typed;
        grid.column(c).titleColour = typed ? TitleColour::Blue : TitleColour::WindowText;
        return c;
    };
    column("BM", S("员工编码"), true);
    column("MC", S("员工姓名"), true);
    // Only items marked as shown get a column, earnings in this pass and deductions in the next,
    // each group closed by its read-only total.
    for (const Item &it : m_sheet.items())
        if (!it.deduction && it.shown)
            column(it.field, S("应发项目|") + it.name, true);
    column("YFXMHJ", S("应发项目|合计"), false);
    for (const Item &it : m_sheet.items())
        if (it.deduction && it.shown)
            column(it.field, S("扣除项目|") + it.name, true);
    column("SDS", S("扣除项目|个所税"), false);
    column("KCXMHJ", S("扣除项目|合计"), false);
    column("SFGZ", S("实发工资"), false);
    column("FYLX", S("费用类型"), true);
    // Covers the first two columns added above, code and name, so another column put before them
    // would change what stays in view.
    grid.setFrozenCount(2);
    grid.endUpdate();
    DMForm::SetColumnPickList(DBGridEh1, "FYLX", {kAdministration, kSelling}, false);
    DMForm::SetGridFooterSums(grid, QStringLiteral("MC"), summed.join(','));
    // The record count is footer text: it follows the lines as they are loaded, added or removed.
    const auto recount = [this, sums = summed.join(',')] {
        DMForm::SetGridFooterSums(DBGridEh1->gridLayout(), QStringLiteral("MC"), sums);
    };
    connect(m_lines.get(), &QAbstractItemModel::rowsInserted, this, recount);
    connect(m_lines.get(), &QAbstractItemModel::rowsRemoved, this, recount);
    connect(m_lines.get(), &QAbstractItemModel::modelReset, this, recount);
    connect(m_lines.get(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Rows being filled by showLines() are not edits: they must neither mark the sheet dirty
        // nor start a name lookup for each line.
        if (m_showing)
            return;
        m_sheet.setDirty();
        // A typed employee code brings the employee's name.
        const int code = m_lines->indexOfField(QStringLiteral("BM"));
        // The change can span several columns; the lookup runs only if the employee code lies
        // between the first and the last of them. With the code in column 2, a change over columns
        // 1 to 3 counts and one over 3 to 5 does not.
        if (code < from.column() || code > to.column())
            return;
        for (int r = from.row(); r <= to.row(); ++r) {
            QString name;
            DMForm::ReportErrors([&] { name = EmployeeName(FormDM->MainConnection, m_lines->value(r, QStringLiteral("BM")).toString()); });
            // An unknown code leaves the typed name alone. Writing the name raises dataChanged
            // again, and the comparison ends that recursion because a name that already matches is
            // not written.
            if (!name.isEmpty() && m_lines->value(r, QStringLiteral("MC")).toString() != name)
                m_lines->setValue(r, QStringLiteral("MC"), name);
        }
    });
}

// Replaces all grid rows with the sheet's lines, so values typed since the last takeLines() are
// lost. Each row is filled in the order of columns(), the order in which buildColumns() added the
// fields.
void TFormGZ_Main::showLines()
{
    // Must be reset at the end, or later edits would no longer mark the sheet dirty.
    m_showing = true;
    m_lines->clearRows();
    std::vector<std::vector<QVariant>> rows;
    for (const Line &line : m_sheet.lines()) {
        std::vector<QVariant> values;
        for (const QString &c : m_sheet.columns())
            values.push_back(line.value(c));
        rows.push_back(std::move(values));
    }
    m_lines->appendRows(std::move(rows));
    // An empty month has no row to make current.
    if (m_lines->rowCount() > 0)
        m_lines->setCurrentRow(0);
    m_showing = false;
}

// A save drops the lines with nothing typed, and a month another operator audited meanwhile is
// read again: the grid shows the sheet again when either happened.
void TFormGZ_Main::showDroppedLines()
{
    if (int(m_sheet.lines().size()) != m_lines->rowCount() || m_sheet.audited())
        showLines();
}

// Copies the grid back to the sheet row by row and by position, so it relies on both having the
// same order. It adds and removes no lines and does not set the dirty mark, which comes from the
// dataChanged handler.
void TFormGZ_Main::takeLines()
{
    std::vector<Line> &lines = m_sheet.lines();
    // Stops at the shorter of the two: with 10 grid rows and 8 lines, only the first 8 are copied.
    for (int r = 0; r < m_lines->rowCount() && r < int(lines.size()); ++r)
        for (const QString &c : m_sheet.columns())
            lines[size_t(r)][c] = m_lines->value(r, c);
}

// The states follow each other as Open, Audited, Accrued and Paid, and the buttons offer the step
// forward or back from the current one. Lines can be edited, computed and saved only while Open;
// an accrual voucher can be deleted only before the payment voucher exists. Call this after
// anything that may change the state.
void TFormGZ_Main::setState()
{
    const PaySheet::State state = m_sheet.state();
    DBGridEh1->gridLayout().setReadOnly(state != PaySheet::State::Open);
    btAudit->setEnabled(state == PaySheet::State::Open);
    btUnAudit->setEnabled(state == PaySheet::State::Audited);
    btMakeJT->setEnabled(state == PaySheet::State::Audited);
    btViewJT->setEnabled(state == PaySheet::State::Accrued || state == PaySheet::State::Paid);
    btDeleteJT->setEnabled(state == PaySheet::State::Accrued);
    btMakeZF->setEnabled(state == PaySheet::State::Accrued);
    cbAccount->setEnabled(state == PaySheet::State::Accrued);
    btViewZF->setEnabled(state == PaySheet::State::Paid);
    btDeleteZF->setEnabled(state == PaySheet::State::Paid);
    tbCompute->setEnabled(state == PaySheet::State::Open);
    // An audited month takes no lines and no save.
    tbSave->setEnabled(state == PaySheet::State::Open);
    miPaste->setEnabled(state == PaySheet::State::Open && m_sheet.canPaste());
    if (state == PaySheet::State::Paid) {
        QString code;
        DMForm::ReportErrors([&] { code = m_sheet.paymentAccountCode(); });
        // findData() gives -1 for a code that is not in the list; max turns it into 0, the blank
        // entry.
        cbAccount->setCurrentIndex(std::max(0, cbAccount->findData(code)));
    }
}

void TFormGZ_Main::loadMonth()
{
    DMForm::ReportErrors([&] {
        // The shown year is updated only when the load succeeds, so after a refused load the year
        // field still differs and leaving it tries again.
        if (m_sheet.load(edYear->text(), edMonth->text())) {
            m_shownYear = m_sheet.year();
            m_shownMonth = m_sheet.month().toInt();
        }
    });
    // Runs after a refused load too, which puts the sheet's own lines and state back on screen.
    showLines();
    setState();
}

void TFormGZ_Main::tbComputeClick()
{
    // The computation works on the sheet's lines, so amounts still only in the grid have to be
    // copied first; the refill then shows the results.
    takeLines();
    DMForm::ReportErrors([&] { m_sheet.compute(cbSDS->isChecked()); });
    showLines();
}

bool TFormGZ_Main::tbSaveClick()
{
    takeLines();
    // Stays false when save() throws, so the caller learns that nothing was confirmed as saved.
    bool saved = false;
    DMForm::ReportErrors([&] { saved = m_sheet.save(); });
    showDroppedLines();
    setState();
    return saved;
}

void TFormGZ_Main::btAuditClick()
{
    // Auditing works on the sheet, so the typed values go in first, as for a save.
    takeLines();
    DMForm::ReportErrors([&] { m_sheet.audit(); });
    showDroppedLines();
    setState();
}

void TFormGZ_Main::btUnAuditClick()
{
    DMForm::ReportErrors([&] { m_sheet.unaudit(); });
    setState();
}

void TFormGZ_Main::btMakeJTClick()
{
    DMForm::ReportErrors([&] { m_sheet.makeAccrual(); });
    setState();
}

void TFormGZ_Main::btMakeZFClick()
{
    // Undoes the shift of the blank entry: index 3 is m_accounts[2], and index 0 gives -1 and so
    // no account.
    const int at = cbAccount->currentIndex() - 1;
    const PaymentAccount *account = at >= 0 && at < int(m_accounts.size()) ? &m_accounts[size_t(at)] : nullptr;
    // Called even without an account, leaving the answer to a null pointer to makePayment(); the
    // focus then goes to the box where one is chosen.
    DMForm::ReportErrors([&] { m_sheet.makePayment(account); });
    if (!account)
        cbAccount->setFocus();
    setState();
}

void TFormGZ_Main::btDeleteJTClick()
{
    DMForm::ReportErrors([&] { m_sheet.deleteAccrual(); });
    setState();
}

void TFormGZ_Main::btDeleteZFClick()
{
    DMForm::ReportErrors([&] { m_sheet.deletePayment(); });
    setState();
}

void TFormGZ_Main::viewVoucher(const QString &id)
{
    // The header holds no number until the voucher has been made, and then there is nothing to
    // open.
    if (!id.isEmpty())
        OpenDJForm::OpenBillByKind(QStringLiteral("JZPZ"), id, 0);
}

QString TFormGZ_Main::title() const
{
    // Year and month come from the sheet, not from the input fields, so the title names the month
    // whose lines are loaded.
    return FormDM->GlobalSettings.DWMC + S("工资花名册(") + m_sheet.year() + S("年") + m_sheet.month() + S("月)");
}

void TFormGZ_Main::tbPrintClick()
{
    // The format receives m_lines, but the sheet is brought up to date as well before printing.
    takeLines();
    DMForm::ReportErrors([&] {
        Report::Template report;
        const PrintFormats::Resolution format = DMForm::ResolveReportPrintFormat(kPrintKey, report);
        // With no format file resolved, the grid is printed as a plain table and the report layout
        // below is skipped.
        if (format.fileName.isEmpty()) {
            const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
            DMForm::PrintDataSetTable(title(), QString(), S("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd")),
                                      *DBGridEh1->gridLayout().tableModel(), 9, true, 0, 0, this);
            return;
        }
        Report::ReportData data;
        data.addRowSet(QStringLiteral("SQL_1"), *m_lines);
        // Answers the names a format may ask for beyond the row data; nullopt marks a name that is
        // not known here.
        data.setValueRequest([this](const QString &name) -> std::optional<QVariant> {
            if (name == QLatin1String("title"))
                return FormDM->GlobalSettings.DWMC + S("《工资花名册》");
            if (name == S("年度"))
                return m_sheet.year();
            if (name == S("月份"))
                return m_sheet.month();
            return std::nullopt;
        });
        // The message appears only when printReport() returns true.
        if (Report::printReport(Report::layoutReport(report, data), format.preview, this))
            FormDM->prompter().inform(S("打印完成！"), S("提示："));
    });
}

void TFormGZ_Main::tbExportClick()
{
    DMForm::ExportGridToExcel(*DBGridEh1, title(), S("黑体"), 18, this);
}

void TFormGZ_Main::closeEvent(QCloseEvent *event)
{
    // The sheet receives the grid's values before the unsaved-data question is put.
    takeLines();
    if (m_sheet.dirty() && !FormDM->prompter().askYesNo(S("数据没有保存，您确信要退出吗"))) {
        // Answering no keeps the window open and leaves before the settings are written; they are
        // stored only on a close that goes ahead.
        event->ignore();
        return;
    }
    if (FormDM->DefaultIni) {
        FormDM->DefaultIni->WriteBool("GZ", "More", cbMore->isChecked());
        FormDM->DefaultIni->WriteBool("GZ", "SDS", cbSDS->isChecked());
        FormDM->DefaultIni->save();
    }
    QWidget::closeEvent(event);
}
