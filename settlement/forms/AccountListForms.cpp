/*
 * Shows partners as a paged list with four account balances and a net balance, and opens a modal
 * statement of one account for the partner of the current row. A changed condition goes back to
 * page 1, and the page buttons and the page size box reload too; they all end in load, which
 * builds one condition from the boxes, refills m_list and rewrites the page bar and the footers.
 * The grid, the printout and the statement buttons work on what load last put into m_list. A
 * double click hands the partner to TFormJS106 instead of the dialog. The page size is read when
 * the list is built and written back when it closes.
 */
#include "forms/AccountListForms.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "IniFile.h"
#include "ListFilters.h"
#include "PagedList.h"
#include "ReportData.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "Rights.h"
#include "forms/AccountReportForms.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "NumberFormat.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PagedListWidgets.h"
#include "forms/ReportPreview.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QApplication>
#include <QColor>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using AccountReports::Account;

namespace {

// The literals hold Chinese text, so they are decoded as UTF-8 explicitly; QLatin1String, used
// below for plain ASCII names, would garble them.
QString S(const char *text) { return QString::fromUtf8(text); }

// The object name is the ASCII identifier given by the caller and stays independent of the
// caption, which carries the shortcut letter.
QAction *toolAction(QToolBar *bar, const char *name, const char *caption)
{
    QAction *a = DMForm::AddToolBarAction(bar, QIcon(), S(caption));
    a->setObjectName(QLatin1String(name));
    return a;
}

// The statement's rows and the date printed under its title both come from here, so they agree as
// long as the work date does not change while the dialog is open.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

// The order matters: load adds up balance i in sums[i] and writes it to the footer of column
// kBalances[i]. The totals of PartnerTotals are read by the same positions, with the net balance
// fifth.
const char *const kBalances[] = {"YUSYE", "YUFYE", "YINSYE", "YINFYE"};

} // namespace

// ---- the account statements -------------------------------------------------------------------

TFormJS30x::TFormJS30x(QWidget *owner, Account account, const QString &partnerName, const QString &partnerCode)
    : QDialog(owner)
{
    // Indexed by the numeric value of the account, 0 to 3, so the names have to follow the order
    // of the enum; a fifth account would need a fifth name here.
    static const char *const names[] = {"FormJS301", "FormJS302", "FormJS303", "FormJS304"};
    setObjectName(QLatin1String(names[int(account)]));
    setWindowTitle(AccountReports::AccountCaption(account) + QLatin1Char('-') + partnerName);
    setFont(DMForm::FormFont());
    m_rows.setObjectName(S("ClientDataSet1"));
    auto *bar = new QToolBar(this);
    tbDC = toolAction(bar, "tbDC", "导出[&O]");
    tbPrint = toolAction(bar, "tbPrint", "打印[&P]");
    tbExit = toolAction(bar, "tbExit", "退出[&E]");
    connect(tbDC, &QAction::triggered, this, &TFormJS30x::tbDCClick);
    connect(tbPrint, &QAction::triggered, this, &TFormJS30x::tbPrintClick);
    connect(tbExit, &QAction::triggered, this, &QDialog::reject);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(DBGridEh1, 1);
    if (account == Account::AdvanceReceived)
        layout->addWidget(new QLabel(S("说明：预收帐款余额 ＝ 未结算 + 充值 －消费"), this));
    // The columns are defined before the statement is filled, and the layout is applied last, once
    // the grid has its data set. An exception in one step skips the steps after it.
    DMForm::ReportErrors([&] {
        m_table.define(AccountReports::AccountColumns(account));
        DBGridEh1->setDataSet(&m_rows);
        AccountReports::AccountStatement(m_table, account, partnerCode, workDate());
        DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), QString(), QString());
    });
    resize(760, 420);
}

// The grid goes before the rows it shows.
TFormJS30x::~TFormJS30x() { delete DBGridEh1; }

// Prints the grid's own table model, so the paper shows the columns as the grid has them, under
// the window title with the partner's name.
void TFormJS30x::tbPrintClick()
{
    DMForm::PrintDataSetTable(windowTitle(), QString(),
                              S("制表日期：") + workDate().toString(S("yyyy-MM-dd")),
                              *DBGridEh1->gridLayout().tableModel(), 9, false, 0, 0, this);
}

void TFormJS30x::tbDCClick() { DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), S("黑体"), 18, this); }

// ---- 应收应付账款明细表 ------------------------------------------------------------------------

TFormJS103::TFormJS103(QWidget *parent) : QWidget(parent)
{
    // The object name is also the key under which the page size is stored: FormPageSize reads with
    // it below and closeEvent writes with it, so it must be set before that read and stay
    // unchanged.
    setObjectName(S("FormJS103"));
    setWindowTitle(S("应收应付账款明细表"));
    setFont(DMForm::FormFont());
    m_list.setObjectName(S("SQL_ZB"));

    auto *kinds = new QGroupBox(S("单位类型"), this);
    kinds->setObjectName(S("GroupBox1"));
    auto *kindRow = new QHBoxLayout(kinds);
    const char *const kindNames[] = {"全部", "供货商", "经销商", "VIP会员", "普通客户"};
    // The position of a button is its meaning: partnerKind returns the index, and load passes it
    // to PartnerListCondition. Reordering the captions changes what is selected.
    for (int i = 0; i < 5; ++i) {
        RB1x[i] = new QRadioButton(S(kindNames[i]), kinds);
        RB1x[i]->setObjectName(S("RB1%1").arg(i));
        kindRow->addWidget(RB1x[i]);
    }
    auto *debts = new QGroupBox(S("欠款类型"), this);
    debts->setObjectName(S("GroupBox2"));
    auto *debtRow = new QHBoxLayout(debts);
    const char *const debtNames[] = {"全部", "我欠对方", "对方欠我", "互不欠款"};
    // Here too the index is the value debtKind returns; load relies on 1 being 我欠对方 and the colour
    // rule on 0 being 全部.
    for (int i = 0; i < 4; ++i) {
        RB2x[i] = new QRadioButton(S(debtNames[i]), debts);
        RB2x[i]->setObjectName(S("RB2%1").arg(i));
        debtRow->addWidget(RB2x[i]);
    }
    RB2x[0]->setChecked(true);

    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    DMForm::ReportErrors([&] {
        DMForm::OpenDepartments(m_departments, false, true, S("ALL"));
        for (int r = 0; r < m_departments.rowCount(); ++r)
            DBLookupComboboxEh_BM->addItem(m_departments.value(r, "MC").toString(), m_departments.value(r, "BM"));
        // Starts on the entry whose code is "%". If the departments could not be loaded, findData
        // gives -1 and the box stays without a selection, so load passes an empty department text.
        DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(S("%")));
    });
    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(S("ComboBox_FilterItems"));
    BLL_1::FillPartnerFilterCombo(ComboBox_FilterItems, 0);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(S("Edit_FilterContent"));

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(kinds);
    conditions->addWidget(debts);
    conditions->addWidget(new QLabel(S("部门："), this));
    conditions->addWidget(DBLookupComboboxEh_BM);
    conditions->addWidget(new QLabel(S("过滤："), this));
    conditions->addWidget(ComboBox_FilterItems);
    conditions->addWidget(Edit_FilterContent);
    auto *buttons = new QHBoxLayout;
    const char *const captions[] = {"(&1)应收账款分析", "(&2)应付账款分析", "(&3)预收账款分析", "(&4)预付账款分析"};
    for (int i = 0; i < 4; ++i) {
        BitBtn[i] = new QPushButton(S(captions[i]), this);
        BitBtn[i]->setObjectName(S("BitBtn%1").arg(i + 1));
        buttons->addWidget(BitBtn[i]);
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        connect(BitBtn[i], &QPushButton::clicked, this, [this, i] { openStatement(i); });
    }
    buttons->addStretch(1);

    // The list: 编码, 名称 (footer 合 计), 地址, 电话, 手机, the balances, 合计, 信用天数, 信用金额.
    const struct {
        const char *name, *label;
        FieldKind kind;
        bool visible;
    } fields[] = {{"BM", "编码", FieldKind::Text, true},
                  {"MC", "名称", FieldKind::Text, true},
                  {"DZ", "地址", FieldKind::Text, true},
                  {"DH", "电话", FieldKind::Text, true},
                  {"SJ", "手机", FieldKind::Text, true},
                  {"YUSYE", "往来余额|预收账款", FieldKind::Bcd, true},
                  {"YUFYE", "往来余额|预付账款", FieldKind::Bcd, true},
                  {"YINSYE", "往来余额|应收账款", FieldKind::Bcd, true},
                  {"YINFYE", "往来余额|应付账款", FieldKind::Bcd, true},
                  {"HJYE", "往来余额|合计", FieldKind::Text, true},
                  {"XYTS", "信用天数", FieldKind::Integer, true},
                  {"XYJE", "信用金额", FieldKind::Bcd, true},
                  {"WLYE", "", FieldKind::Bcd, false}};
    // HJYE is declared as text because load stores the wording of NetBalanceText in it; the number
    // behind it is kept in the hidden WLYE.
    for (const auto &f : fields)
        DMForm::AddField(m_list, S(f.name), S(f.label), f.kind, f.kind == FieldKind::Text ? 100 : 0, 10, f.visible);
    m_list.open();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setDataSet(&m_list);
    // Balances show the account set's decimals, a zero balance "0.00" as in every other grid.
    DMForm::ReportErrors([&] { DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), QString(), QString()); });
    // Under 全部 a partner we owe shows its net balance red (and in brackets).
    DBGridEh1->gridLayout().setCellColour([this](int row, const QString &field) -> QVariant {
        // The sign is taken from WLYE of the same row, as HJYE cannot be compared as a number:
        // with -200 the cell turns red, with 0 or 200 it keeps its colour.
        return field == QLatin1String("HJYE") && debtKind() == 0 && m_list.value(row, S("WLYE")).toDouble() < 0
                   ? QVariant(QColor(Qt::red))
                   : QVariant();
    });
    DBGridEh1->setToolTip(S("双击 － 应收应付账款分析"));
    DBGridEh1->gridLayout().setFooterShown(true);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormJS103::DBGridEh1DblClick);

    ToolBar1 = new QToolBar(this);
    tbDC = toolAction(ToolBar1, "tbDC", "导出[&O]");
    tbPrint = toolAction(ToolBar1, "tbPrint", "打印[&P]");
    tbPrintFormat = toolAction(ToolBar1, "tbPrintFormat", "格式[&G]");
    tbExit = toolAction(ToolBar1, "tbExit", "退出[&E]");
    connect(tbDC, &QAction::triggered, this, &TFormJS103::tbDCClick);
    connect(tbPrint, &QAction::triggered, this, &TFormJS103::tbPrintClick);
    connect(tbPrintFormat, &QAction::triggered, this, &TFormJS103::tbPrintFormatClick);
    connect(tbExit, &QAction::triggered, this, [this] { DMForm::CloseForm(this); });

    Edit_PageSize = new QLineEdit(this);
    Edit_PageSize->setObjectName(S("Edit_PageSize"));
    Edit_PageSize->setToolTip(S("值为[0]时不分页"));
    m_pageSize = BLL_1::FormPageSize(objectName());
    Edit_PageSize->setText(QString::number(m_pageSize));
    // Takes the member pointer by reference, so the call itself sets spFirst, spPrior and the
    // others; the connections and the footer row below need them set.
    auto pageButton = [this](QToolButton *&b, const char *name, const char *caption) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
    };
    pageButton(spFirst, "spFirst", "首页");
    pageButton(spPrior, "spPrior", "上页");
    pageButton(spNext, "spNext", "下页");
    pageButton(spLast, "spLast", "尾页");
    lbPageTotal = new QLabel(S("第?页 共?页 记录总数：?"), this);
    lbPageTotal->setObjectName(S("lbPageTotal"));
    // The handlers read m_page and m_pageCount at the time of the click, not now, so they follow
    // the latest load.
    connect(spFirst, &QToolButton::clicked, this, [this] { movePage(1); });
    connect(spPrior, &QToolButton::clicked, this, [this] { movePage(m_page - 1); });
    connect(spNext, &QToolButton::clicked, this, [this] { movePage(m_page + 1); });
    connect(spLast, &QToolButton::clicked, this, [this] { movePage(m_pageCount); });
    // editingFinished comes with Enter or when the box loses focus, so the list is not reloaded
    // for every digit typed.
    connect(Edit_PageSize, &QLineEdit::editingFinished, this, &TFormJS103::Edit_PageSizeExit);
    auto *footer = new QHBoxLayout;
    footer->addWidget(new QLabel(S("每页显示行数"), this));
    footer->addWidget(Edit_PageSize);
    for (QToolButton *b : {spFirst, spPrior, spNext, spLast})
        footer->addWidget(b);
    footer->addWidget(lbPageTotal);
    footer->addStretch(1);
    footer->addWidget(ToolBar1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(conditions);
    main->addLayout(buttons);
    main->addWidget(DBGridEh1, 1);
    main->addLayout(footer);

    DMForm::ReportErrors([&] { m_format = DMForm::ResolveReportPrintFormat(S("JS103")); });
    // Partner kinds the operator may not see stay disabled.
    const bool suppliers = !DMForm::LacksOtherRight(false, S("SEE_GHS"));
    // One right covers two kinds, 经销商 and VIP会员. The same two flags choose the starting kind
    // below, so the list does not open on a disabled button: suppliers first, then members, else
    // 普通客户.
    const bool members = !DMForm::LacksOtherRight(false, S("HY_SEE"));
    RB1x[1]->setEnabled(suppliers);
    RB1x[2]->setEnabled(members);
    RB1x[3]->setEnabled(members);
    auto *kindGroup = new QButtonGroup(this);
    for (QRadioButton *b : RB1x)
        kindGroup->addButton(b);
    auto *debtGroup = new QButtonGroup(this);
    for (QRadioButton *b : RB2x)
        debtGroup->addButton(b);
    // clicked is sent for the operator's clicks and not for setChecked, so checking the starting
    // kind below does not load the list by itself.
    for (QRadioButton *b : RB1x)
        connect(b, &QRadioButton::clicked, this, &TFormJS103::conditionChanged);
    for (QRadioButton *b : RB2x)
        connect(b, &QRadioButton::clicked, this, &TFormJS103::conditionChanged);
    connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this, &TFormJS103::conditionChanged);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormJS103::conditionChanged);
    // Another filter field empties the text, and the reload follows from the textChanged of that
    // clearing. With the text already empty no signal is sent and the list stays as it is.
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, Edit_FilterContent, &QLineEdit::clear);
    // conditionChanged returns at once while this flag is set, so it has to be cleared before the
    // explicit first load at the end.
    m_loading = false;
    (suppliers ? RB1x[1] : members ? RB1x[3] : RB1x[4])->setChecked(true);
    conditionChanged();
}

// The grid goes before the list it shows.
TFormJS103::~TFormJS103() { delete DBGridEh1; }

// Returns 0 to 4 in the order of the buttons; with none checked the answer is 0, the same as 全部.
int TFormJS103::partnerKind() const
{
    for (int i = 0; i < 5; ++i)
        if (RB1x[i]->isChecked())
            return i;
    return 0;
}

int TFormJS103::debtKind() const
{
    for (int i = 0; i < 4; ++i)
        if (RB2x[i]->isChecked())
            return i;
    return 0;
}

// The new selection may have fewer pages than the old one, so the page starts again at 1 before
// loading.
void TFormJS103::conditionChanged()
{
    if (m_loading)
        return;
    m_page = 1;
    load(true);
}

// Text that is no number, an empty box, a negative number or one too large for int all give 0,
// which means no paging: "20" gives 20, "-5" and "abc" give 0. The page returns to 1 because the
// old number means other rows under a new size.
void TFormJS103::Edit_PageSizeExit()
{
    bool ok = false;
    const int size = Edit_PageSize->text().trimmed().toInt(&ok);
    m_pageSize = ok && size > 0 ? size : 0;
    m_page = 1;
    load(false);
}

// Only the lower end is limited here: 上页 on page 1 asks for 0 and gets 1, and so does 尾页 while the
// page count is 0.
void TFormJS103::movePage(int page)
{
    m_page = std::max(1, page);
    load(false);
}

// Reads the current page for the conditions in the boxes. pageTotals chooses where the footers
// come from: the sums of the rows just read, or PartnerTotals for the whole condition.
void TFormJS103::load(bool pageTotals)
{
    // Override cursors are stacked, so this one needs the matching restore at the end; an early
    // return added between them would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([&] {
        const SqlCondition condition = AccountReports::PartnerListCondition(
            partnerKind(), debtKind(), DBLookupComboboxEh_BM->currentData().toString(),
            ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), !DMForm::LacksOtherRight(false, S("SEE_ALL_HY")));
        const Db::Rows rows =
            BLL_1::OpenPagedQuery(S("BM_WLDW"), S("BM"), S("*"), condition, m_pageSize, m_page, m_pageCount, m_records);
        // Cleared only after the query has returned, so an exception from the query leaves the
        // previous rows in place.
        m_list.clearRows();
        const int debt = debtKind();
        // Five places: the four balances in the order of kBalances, then WLYE.
        QList<double> sums{0, 0, 0, 0, 0};
        for (const Db::Row &r : rows) {
            const int row = m_list.appendRow();
            for (const char *f : {"BM", "MC", "DZ", "DH", "SJ", "XYTS", "XYJE", "WLYE", "YUSYE", "YUFYE", "YINSYE", "YINFYE"})
                m_list.setValue(row, S(f), r.value(S(f)));
            m_list.setValue(row, S("HJYE"), AccountReports::NetBalanceText(debt, r.value(S("WLYE")).toDouble()));
            for (int i = 0; i < 4; ++i)
                sums[i] += r.value(S(kBalances[i])).toDouble();
            sums[4] += r.value(S("WLYE")).toDouble();
        }
        // Without paging the counts are taken from the rows themselves: 37 rows make 1 page and 37
        // records, an empty result makes 0 pages. This comes before the page bar, which shows
        // them.
        if (m_pageSize == 0) {
            m_pageCount = rows.empty() ? 0 : 1;
            m_records = int(rows.size());
        }
        BLL_1::UpdatePageBar(spFirst, spPrior, spNext, spLast, lbPageTotal, m_pageSize, m_page, m_pageCount, m_records);
        if (!pageTotals)
            sums = AccountReports::PartnerTotals(condition);
        GridLayout &grid = DBGridEh1->gridLayout();
        GridLayout::Update update(grid);
        auto footer = [&](const QString &field, const QString &text) {
            // Columns are found by field name, so their order in the grid does not matter; a field
            // the grid does not have is passed over.
            const int c = grid.indexOfField(field);
            if (c >= 0) {
                grid.column(c).footerValue = FooterValue::Text;
                grid.column(c).footerText = text;
            }
        };
        footer(S("MC"), S("合 计"));
        for (int i = 0; i < 4; ++i)
            footer(S(kBalances[i]), DMForm::FormatNumber(12, 2, false, sums[i]));
        // Partners we owe have a negative WLYE, so under 我欠对方 the sign is turned and a sum of
        // -1500 is shown as a debt of 1500.
        footer(S("HJYE"), DMForm::FormatNumber(12, 2, false, debt == 1 ? -sums[4] : sums[4]));
        grid.notifyChanged();
        // Makes the first row current, so the statement buttons have a partner to work on right
        // after a load.
        if (m_list.rowCount() > 0)
            m_list.setCurrentRow(0);
    });
    DBGridEh1->widenColumnsToContents(); // names and addresses whole, so partners can be told apart
    QApplication::restoreOverrideCursor();
}

QString TFormJS103::footerOf(const QString &field) const
{
    const GridLayout &grid = DBGridEh1->gridLayout();
    const int c = grid.indexOfField(field);
    return c >= 0 ? grid.column(c).footerText : QString();
}

// False when the list is closed, has no current row or the row has no partner code; callers must
// then ignore code and name, which may have been written already.
bool TFormJS103::currentPartner(QString &code, QString &name) const
{
    const int row = m_list.currentRow();
    if (!m_list.isOpen() || row < 0 || row >= m_list.rowCount())
        return false;
    code = m_list.value(row, "BM").toString();
    name = m_list.value(row, "MC").toString();
    return !code.isEmpty();
}

// The button's index is cast to Account, so the order of the four captions has to match the enum.
// exec blocks until the dialog is closed, and the dialog is destroyed on return.
void TFormJS103::openStatement(int account)
{
    QString code, name;
    if (!currentPartner(code, name))
        return;
    TFormJS30x statement(this, Account(account), name, code);
    statement.exec();
}

void TFormJS103::DBGridEh1DblClick()
{
    QString code, name;
    if (!currentPartner(code, name))
        return;
    TFormJS106 *statement = TFormJS106::ShowOrCreate();
    // Lets the other window finish showing before it is filled. Events handled here may reload
    // this list, which does no harm to code and name since they are copies.
    QApplication::processEvents();
    statement->showPartner(code, name);
}

void TFormJS103::tbPrintClick()
{
    DMForm::ReportErrors([&] {
        Report::Template report;
        // The format is resolved again for each print, so a format changed since the window opened
        // is used. With a file name the report template is laid out; without one the grid is
        // printed as a plain table.
        m_format = DMForm::ResolveReportPrintFormat(S("JS103"), report);
        if (!m_format.fileName.isEmpty()) {
            Report::ReportData data;
            // m_list holds just the loaded page, so the report covers that page, or the whole
            // selection when the page size is 0. The format editor passes the rows under the same
            // name, SQL_1, so a template finds them in both places.
            data.addRowSet(S("SQL_1"), m_list);
            if (Report::printReport(Report::layoutReport(report, data), m_format.preview, this) && !m_format.preview)
                FormDM->prompter().inform(S("打印完成！"), S("提示："));
            return;
        }
        DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *DBGridEh1->gridLayout().tableModel(), 9, true, 0,
                                  0, this);
    });
}

void TFormJS103::tbDCClick() { DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), S("黑体"), 18, this); }

void TFormJS103::tbPrintFormatClick()
{
    DMForm::ReportErrors([&] {
        Report::ReportData data;
        data.addRowSet(S("SQL_1"), m_list);
        DMForm::EditPrintFormats(S("BB"), S("JS103"), this, &data);
        // Resolved again because the editor may have changed which format applies.
        m_format = DMForm::ResolveReportPrintFormat(S("JS103"));
    });
}

// Saves the size in use, not the text in the box, so an entry that was refused is stored as 0.
void TFormJS103::closeEvent(QCloseEvent *event)
{
    FormDM->DefaultIni->WriteInteger(objectName(), S("PageSize"), m_pageSize);
    QWidget::closeEvent(event);
}

// Escape closes the window the same way as the 退出 button; other keys go on to the base class.
void TFormJS103::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        DMForm::CloseForm(this);
        return;
    }
    QWidget::keyPressEvent(event);
}
