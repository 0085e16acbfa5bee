/*
 * Builds the account report windows and turns their controls into database queries. Each
 * constructor adds its condition boxes to the ReportWindow frame and defines the result columns;
 * `run()` gathers the conditions, has an AccountReports function work on the shared `table()`, and
 * then calls `applyLayout()`. The key "%" stands for "no restriction" throughout the boxes. The
 * journal and the statement each keep a file-level pointer to their latest window, so other code
 * can raise it, set its conditions and run it, as the double-click in TFormJS102 does with the
 * journal. `Register()` ties the menu codes to factories for these windows.
 */
#include "forms/AccountReportForms.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "WindowRegistry.h"
#include "forms/AccountListForms.h"
#include "forms/DataGrid.h"
#include "forms/MdiTabs.h"

#include <QApplication>

#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

const QString kAll = QStringLiteral("%");

// A missing box and a box without a selection both read as "%", so a list that is empty after
// `clear()` (index -1) restricts nothing.
QString keyOf(const QComboBox *box)
{
    return box && box->currentIndex() >= 0 ? box->currentData().toString() : kAll;
}

// An unknown key leaves the current selection alone. A real change emits `currentIndexChanged` at
// once, so on a department box `EmployeeBoxes::refill` has finished before this returns.
void selectKey(QComboBox *box, const QString &key)
{
    const int i = box->findData(key);
    if (i >= 0)
        box->setCurrentIndex(i);
}

QComboBox *namedBox(QWidget *owner, const char *name)
{
    auto *box = new QComboBox(owner);
    box->setObjectName(QLatin1String(name));
    return box;
}

// QPointer becomes null by itself when the window is destroyed, so a closed and deleted window is
// never reached through these.
QPointer<TFormJS107> g_journal;
QPointer<TFormJS106> g_statement;

} // namespace

// ---- employee boxes ------------------------------------------------------------------------------

EmployeeBoxes::EmployeeBoxes(QWidget *owner, QComboBox *department) : QObject(owner), m_department(department)
{
    // The three boxes are children of the owner window, not of this object; the owner deletes
    // them. The department box may be null, and `refill()` then loads with the key "%".
    JBR = namedBox(owner, "DBLookupComboBox_JBR");
    ZDR = namedBox(owner, "DBLookupComboBox_ZDR");
    SHR = namedBox(owner, "DBLookupComboBox_SHR");
    if (m_department)
        connect(m_department, &QComboBox::currentIndexChanged, this, &EmployeeBoxes::refill);
    refill();
}

void EmployeeBoxes::refill()
{
    // Emptied before the query, so employees of the former department cannot linger if loading
    // stops early; an empty box reads as "%".
    for (QComboBox *box : {JBR, ZDR, SHR})
        box->clear();
    DMForm::ReportErrors([&] {
        DMForm::OpenEmployees(m_employees, keyOf(m_department), QString(), S("ALL"));
        for (int r = 0; r < m_employees.rowCount(); ++r)
            for (QComboBox *box : {JBR, ZDR, SHR})
                box->addItem(m_employees.value(r, "MC").toString(), m_employees.value(r, "BM"));
    });
    // Adding the first item to an empty combo box makes it current, so 全部 is selected by key here
    // instead of relying on the row order.
    for (QComboBox *box : {JBR, ZDR, SHR})
        selectKey(box, kAll);
}

void EmployeeBoxes::addTo(ReportFrame::Filter &filter) const
{
    if (keyOf(JBR) != kAll)
        filter.equals(S("Z.JBRBM"), keyOf(JBR));
    // The test is on the key, although the value compared is the name shown; the text of the 全部
    // entry therefore never reaches the filter.
    if (keyOf(ZDR) != kAll)
        filter.equals(S("Z.ZDR"), ZDR->currentText());
    if (keyOf(SHR) != kAll)
        filter.equals(S("Z.SHR"), SHR->currentText());
}

// ---- 收款付款情况分析表 ------------------------------------------------------------------------

TFormJS107::TFormJS107(QWidget *parent)
    : ReportWindow({S("FormJS107"), S("收款付款情况分析表"), {}, S("JS107"), false, true}, parent)
{
    ComboBox_DJLX = namedBox(this, "ComboBox_DJLX");
    ComboBox_DJLX->addItems(AccountReports::JournalKindChoices());
    ComboBox_DJLX->setCurrentIndex(0);
    addFilter(S("单据类型："), ComboBox_DJLX);
    DBLookupComboBox_JSFS = namedBox(this, "DBLookupComboBox_JSFS");
    // 全部 stands first: it is kept in the list only, never written.
    DBLookupComboBox_JSFS->addItem(S("全部"), kAll);
    // The 全部 entry is already in the list, so the box has a valid selection even when this query
    // adds nothing.
    DMForm::ReportErrors([&] {
        for (const Db::Row &r : FormDM->MainConnection.select(
                 S("select BM,MC from BM_JSFS where QY_FLAG='T' and LX<9 order by BM")))
            DBLookupComboBox_JSFS->addItem(r.text("MC"), r.text("BM"));
    });
    addFilter(S("结算方式："), DBLookupComboBox_JSFS);
    // Must follow the base constructor, which supplies the department box that the employee lists
    // listen to.
    employees = new EmployeeBoxes(this, DBLookupComboboxEh_BM);
    addFilter(S("经办人："), employees->JBR);
    addFilter(S("制单人："), employees->ZDR);
    addFilter(S("审核人："), employees->SHR);
    defineResult(AccountReports::JournalColumns());
    setBillFields(S("LX"), S("ID"));
    g_journal = this;
}

TFormJS107::~TFormJS107()
{
    // Cleared only if it still points here: a journal created later has replaced the pointer and
    // must stay reachable. Clearing it now also keeps `Instance()` from returning a half-destroyed
    // window.
    if (g_journal == this)
        g_journal = nullptr;
}

TFormJS107 *TFormJS107::Instance() { return g_journal; }

TFormJS107 *TFormJS107::ShowOrCreate()
{
    if (g_journal) {
        DMForm::ActivateMdiTab(g_journal);
        g_journal->show();
        return g_journal;
    }
    // The constructor sets `g_journal` itself, so the next call finds this window. If it cannot be
    // shown as an MDI child, it is shown as a window of its own.
    auto *journal = new TFormJS107;
    if (!DMForm::ShowMdiChild(journal))
        journal->show();
    return journal;
}

QString TFormJS107::methodCode() const { return keyOf(DBLookupComboBox_JSFS); }

void TFormJS107::run()
{
    ReportFrame::Filter f;
    f.department(S("Z.BMBM"), departmentCode());
    f.equals(S("J.BM"), methodCode());
    employees->addTo(f);
    AccountReports::Journal(table(), period(), f, ComboBox_DJLX->currentText(), QDate::currentDate());
    applyLayout();
}

// The names are matched literally against those a print template asks for. An unknown name gives
// `nullopt`, which differs from a known name whose text is empty.
std::optional<QVariant> TFormJS107::reportVariable(const QString &name) const
{
    if (name == S("起始日期"))
        return DateTimePicker1->date().toString(S("yyyy-MM-dd"));
    if (name == S("截止日期"))
        return DateTimePicker2->date().toString(S("yyyy-MM-dd"));
    if (name == S("部门"))
        return DBLookupComboboxEh_BM ? DBLookupComboboxEh_BM->currentText() : QString();
    if (name == S("单据类型"))
        return ComboBox_DJLX->currentText();
    if (name == S("结算方式"))
        return DBLookupComboBox_JSFS->currentText();
    if (name == S("经办人"))
        return employees->JBR->currentText();
    if (name == S("制单人"))
        return employees->ZDR->currentText();
    if (name == S("审核人"))
        return employees->SHR->currentText();
    return std::nullopt;
}

// ---- 收款付款情况汇总表 ------------------------------------------------------------------------

TFormJS101::TFormJS101(QWidget *parent)
    : ReportWindow({S("FormJS101"), S("收款付款情况汇总表"), {}, S("JS101"), false, true}, parent)
{
    defineResult(AccountReports::SummaryColumns(false));
    setGroupings(AccountReports::SummaryGroupings(FormDM->MainConnection.dialect()), 1);
}

void TFormJS101::run()
{
    const ReportFrame::Grouping *g = grouping();
    // Without a grouping there is no code or label to summarise by; leaving here keeps the result
    // already on screen.
    if (!g) {
        FormDM->prompter().warn(S("请选择汇总方式！"), S("提示："));
        return;
    }
    ReportFrame::Filter f;
    f.department(S("Z.BMBM"), departmentCode());
    AccountReports::Summary(table(), period(), f, g->code, g->label);
    applyLayout();
}

// With the grouping 年月 the title becomes 收款付款情况汇总表-年月; without one it is the plain window title.
QString TFormJS101::outputTitle() const
{
    return grouping() ? windowTitle() + QLatin1Char('-') + grouping()->name : windowTitle();
}

void TFormJS101::groupingChanged()
{
    if (grouping() && grouping()->name == S("年月"))
        choosePeriod(S("上旬"));
}

// ---- 收款付款情况明细表 ------------------------------------------------------------------------

TFormJS102::TFormJS102(QWidget *parent)
    : ReportWindow({S("FormJS102"), S("收款付款情况明细表"), {}, S("JS102"), false, true}, parent)
{
    employees = new EmployeeBoxes(this, DBLookupComboboxEh_BM);
    addFilter(S("经办人："), employees->JBR);
    addFilter(S("制单人："), employees->ZDR);
    addFilter(S("审核人："), employees->SHR);
    defineResult(AccountReports::SummaryColumns(true));
    DBGridEh1->setToolTip(S("双击 －收款付款情况分析"));
    // The frame's own double-click handler is removed first, otherwise one double-click would run
    // both it and `openJournal`.
    disconnect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::DBGridEh1DblClick);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormJS102::openJournal);
}

void TFormJS102::run()
{
    ReportFrame::Filter f;
    f.department(S("Z.BMBM"), departmentCode());
    employees->addTo(f);
    // The same summary as in TFormJS101, with the grouping fixed to the settlement method: J.BM as
    // code and J.MC as label.
    AccountReports::Summary(table(), period(), f, S("J.BM"), S("J.MC"));
    applyLayout();
}

void TFormJS102::openJournal()
{
    const int row = result().currentRow();
    if (!result().isOpen() || row < 0 || row >= result().rowCount())
        return;
    // A row without a method code has no journal to open.
    const QString method = result().value(row, "BM").toString();
    if (method.isEmpty())
        return;
    TFormJS107 *journal = TFormJS107::ShowOrCreate();
    // Events already queued for the window just created or raised are handled before its
    // conditions are set.
    QApplication::processEvents();
    // The department has to come first: changing it refills the journal's employee boxes and
    // resets them to 全部, which would wipe out employees chosen before it.
    if (departmentCode() != kAll)
        selectKey(journal->DBLookupComboboxEh_BM, departmentCode());
    const std::pair<QComboBox *, QComboBox *> boxes[] = {{employees->JBR, journal->employees->JBR},
                                                          {employees->ZDR, journal->employees->ZDR},
                                                          {employees->SHR, journal->employees->SHR}};
    for (const auto &[mine, theirs] : boxes)
        if (keyOf(mine) != kAll)
            selectKey(theirs, keyOf(mine));
    journal->DateTimePicker1->setDate(DateTimePicker1->date());
    journal->DateTimePicker2->setDate(DateTimePicker2->date());
    selectKey(journal->DBLookupComboBox_JSFS, method);
    // Called last, so that the run sees all the conditions set above.
    journal->tbHZClick();
}

// ---- 应收应付账款分析表 ------------------------------------------------------------------------

TFormJS106::TFormJS106(QWidget *parent)
    : ReportWindow({S("FormJS106"), S("应收应付账款分析表"), {}, S("JS106"), false, false}, parent)
{
    addSupplierBox(S("往来单位："), S("无符合条件的往来单位！"));
    defineResult(AccountReports::StatementColumns());
    setBillFields(S("LX"), S("ID"));
    // A bill still partly unsettled is drawn red in every column.
    DBGridEh1->gridLayout().setCellColour([this](int row, const QString &) -> QVariant {
        // The column is ignored, so the whole row takes the colour. A null value converts to 0 and
        // keeps the default colour; a negative rest such as -20 is red as well.
        return result().value(row, S("BDWJS")).toDouble() != 0 ? QVariant(QColor(Qt::red)) : QVariant();
    });
    g_statement = this;
}

TFormJS106::~TFormJS106()
{
    if (g_statement == this)
        g_statement = nullptr;
}

TFormJS106 *TFormJS106::Instance() { return g_statement; }

TFormJS106 *TFormJS106::ShowOrCreate()
{
    if (g_statement) {
        DMForm::ActivateMdiTab(g_statement);
        g_statement->show();
        return g_statement;
    }
    auto *statement = new TFormJS106;
    // Only a new statement gets 本月; one already open keeps the period the user chose.
    statement->choosePeriod(S("本月"));
    if (!DMForm::ShowMdiChild(statement))
        statement->show();
    return statement;
}

void TFormJS106::showPartner(const QString &code, const QString &name)
{
    Edit_GHSBM->setText(code);
    // The name is set together with the code because `reportVariable` prints this label as 往来单位.
    stGHSMC->setText(name);
    tbHZClick();
}

void TFormJS106::run()
{
    const std::optional<double> net = AccountReports::PartnerStatement(
        table(), {DateTimePicker1->date(), DateTimePicker2->date(), supplierCode(), QDate::currentDate()});
    // When the statement yields no net balance, `m_net` keeps the value it had, and the layout is
    // still applied.
    if (net)
        m_net = *net;
    applyLayout();
}

std::optional<QVariant> TFormJS106::reportVariable(const QString &name) const
{
    if (name == S("起始日期"))
        return DateTimePicker1->date().toString(S("yyyy-MM-dd"));
    if (name == S("截止日期"))
        return DateTimePicker2->date().toString(S("yyyy-MM-dd"));
    // Returned as a number, not as text, unlike the other variables here.
    if (name == S("往来余额"))
        return m_net;
    if (name == S("往来单位"))
        return stGHSMC->text();
    return std::nullopt;
}

// ---- 未结清业务单据清册 ------------------------------------------------------------------------

TFormJS108::TFormJS108(QWidget *parent)
    : ReportWindow({S("FormJS108"), S("未结清业务单据清册"), {}, {}, false, true, false}, parent)
{
    auto *box = new QGroupBox(S("款项类型"), this);
    box->setObjectName(S("RadioGroup1"));
    auto *grid = new QGridLayout(box);
    RadioGroup1Buttons = new QButtonGroup(this);
    const char *const kinds[] = {"应收账款", "应付帐款", "预收帐款", "预付帐款"};
    // The button id is the kind handed to the register, so the order of the names matters. The
    // grid has two columns: id 2 (预收帐款) lands in row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(S(kinds[i]), box);
        RadioGroup1Buttons->addButton(b, i);
        grid->addWidget(b, i / 2, i % 2);
    }
    RadioGroup1Buttons->button(0)->setChecked(true);
    addFilter(QString(), box);
    CheckBox1 = new QCheckBox(S("仅汇总已过结算期单据"), this);
    CheckBox1->setObjectName(S("CheckBox1"));
    addFilter(QString(), CheckBox1);
    addSupplierBox(S("往来单位："), S("无符合条件的往来单位！"), true);
    defineResult(AccountReports::OpenItemColumns());
    setBillFields(S("LX"), S("ID"));
    connect(RadioGroup1Buttons, &QButtonGroup::idClicked, this, &TFormJS108::RadioGroup1Click);
}

// `checkedId()` is -1 when nothing is checked; that is read as kind 0, 应收账款.
int TFormJS108::kind() const { return std::max(0, RadioGroup1Buttons->checkedId()); }

void TFormJS108::RadioGroup1Click()
{
    // Only kinds 0 and 1 offer the overdue condition. The box is unchecked as well as hidden,
    // because `run()` reads its state even when it is invisible.
    const bool dated = kind() < 2;
    CheckBox1->setVisible(dated);
    if (!dated)
        CheckBox1->setChecked(false);
}

void TFormJS108::run()
{
    AccountReports::OpenItemRun r;
    r.kind = kind();
    r.cutOff = DateTimePicker2->date();
    r.partner = supplierCode();
    r.department = departmentCode();
    r.overdueOnly = CheckBox1->isChecked();
    // The working date is used when it is set, otherwise the computer's date.
    r.workDate = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    AccountReports::OpenItemRegister(table(), r);
    applyLayout();
}

QString TFormJS108::outputTitle() const
{
    // Relies on a checked button: the constructor checks the first, and the exclusive group keeps
    // one checked from then on.
    return windowTitle() + QLatin1Char('-') + RadioGroup1Buttons->checkedButton()->text();
}

// ---- registration -------------------------------------------------------------------------------

namespace AccountReportWindows {

void Register()
{
    AccountReports::RegisterTemplates();
    // The factories construct the windows directly. A journal or statement opened this way still
    // records itself in its constructor, so `ShowOrCreate()` finds it, but the statement does not
    // get the 本月 preset made there.
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(S("JS_SFKHZB"), [] { return new TFormJS101; });
    r.registerSingle(S("JS_SFKMXB"), [] { return new TFormJS102; });
    r.registerSingle(S("JS_SFKFXB"), [] { return new TFormJS107; });
    r.registerSingle(S("JS_YSYFKFXB"), [] { return new TFormJS106; });
    r.registerSingle(S("JS_YSYFKMXB"), [] { return new TFormJS103; });
    r.registerSingle(S("CX_WJQDJQC"), [] { return new TFormJS108; });
}

} // namespace AccountReportWindows

// The date is read at each call, so a window left open overnight prints the new day.
QString TFormJS107::pageFooter() const { return S("制表日期：") + QDate::currentDate().toString(S("yyyy-MM-dd")); }

QString TFormJS106::pageFooter() const { return S("制表日期：") + QDate::currentDate().toString(S("yyyy-MM-dd")); }
