/*
 * A member window built on CodeTableWindow, with a category tree, a filter bar, an editable grid
 * and a page bar. Filter and paging controls lead to loadList(), which hands the filters to the
 * MemberEditor, fetches one page, and then refreshes the page bar and the column state. Pending
 * edits are posted before actions such as a category change, export or import. The same class
 * serves back office and counter, which differ in button placement and in how the tree's command
 * nodes behave. Top-up, point redemption and purchase history are callbacks registered in
 * MemberActions.
 */
#include "forms/HYForm.h"
#include "forms/CX_TJForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridFooter.h"
#include "IniFile.h"
#include "MemberCards.h"
#include "MemberLevels.h"
#include "MemberManager.h"
#include "Rights.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/MdiTabs.h"
#include "forms/PagedListWidgets.h"
#include "forms/PickListDelegate.h"
#include "forms/HY_Card_ListForm.h"
#include "forms/HY_Card_SaleForm.h"
#include "forms/ImportDataForm.h"
#include "forms/MainForm.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using WindowParts::ReportedAsError;

// The plain constructor is the back-office form: its section name goes to the editor and the base
// window, and counter mode is off.
TFormHY::TFormHY(QWidget *parent) : TFormHY(MemberEditor::BackOfficeSection(), false, parent) {}

// The editor handed to the base class must be a MemberEditor, because members() casts it back
// without a check.
TFormHY::TFormHY(const QString &formName, bool counterMode, QWidget *parent)
    : CodeTableWindow(new MemberEditor(formName), formName, parent), m_counter(counterMode)
{
    setWindowTitle(QStringLiteral("VIP会员管理"));
    m_departments = new RowSetModel(this);
    tbSave->setText(QStringLiteral("保存[&S]"));
    tbDC->setText(QStringLiteral("导出[&O]"));
    tbPrint->setText(QStringLiteral("打印[&P]"));
    tbBL->setText(QStringLiteral("表栏[&B]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    // Cuts the links from these two buttons to this object that the base window made, so a click
    // does not run its handler besides the one connected below. The order matters: disconnecting
    // later would remove the new links too.
    disconnect(tbDC, nullptr, this, nullptr);
    disconnect(tbPrint, nullptr, this, nullptr);
    connect(tbDC, &QToolButton::clicked, this, &TFormHY::tbExcelClick);
    connect(tbPrint, &QToolButton::clicked, this, &TFormHY::tbPrintClick);
    tbImport = WindowParts::ToolButton(this, QStringLiteral("tbImport"), QStringLiteral("导入[&I]"));
    tbTJ = WindowParts::ToolButton(this, QStringLiteral("tbTJ"), QStringLiteral("条件[&T]"));
    tbHZ = WindowParts::ToolButton(this, QStringLiteral("tbHZ"), QStringLiteral("汇总[&H]"));
    tbCard_Sale = WindowParts::ToolButton(this, QStringLiteral("tbCard_Sale"), QStringLiteral("发卡[&F]"));
    tbCZ = WindowParts::ToolButton(this, QStringLiteral("tbCZ"), QStringLiteral("充值[&C]"));
    tbDF = WindowParts::ToolButton(this, QStringLiteral("tbDF"), QStringLiteral("兑分[&D]"));
    tbCard_List = WindowParts::ToolButton(this, QStringLiteral("tbCard_List"), QStringLiteral("清单[&L]"));
    toolBarLayout()->insertWidget(1, tbImport);
    toolBarLayout()->addWidget(tbTJ);
    toolBarLayout()->addWidget(tbHZ);
    // At the counter the member's actions sit on the filter bar, below the tool bar.
    if (!m_counter)
        for (QToolButton *b : {tbCard_Sale, tbCZ, tbDF, tbCard_List})
            toolBarLayout()->addWidget(b);
    // Read once while the window is built: a callback registered later does not enable its button
    // in a window that is already open.
    tbCZ->setEnabled(bool(MemberActions::instance().topUp));
    tbDF->setEnabled(bool(MemberActions::instance().redeemPoints));
    connect(tbImport, &QToolButton::clicked, this, &TFormHY::tbImportClick);
    connect(tbTJ, &QToolButton::clicked, this, &TFormHY::tbTJClick);
    connect(tbHZ, &QToolButton::clicked, this, &TFormHY::tbHZClick);
    connect(tbCard_Sale, &QToolButton::clicked, this, &TFormHY::tbCard_SaleClick);
    connect(tbCZ, &QToolButton::clicked, this, &TFormHY::tbCZClick);
    connect(tbDF, &QToolButton::clicked, this, &TFormHY::tbDFClick);
    connect(tbCard_List, &QToolButton::clicked, this, &TFormHY::tbCard_ListClick);

    auto *filterBar = new QHBoxLayout;
    filterBar->addWidget(new QLabel(QStringLiteral("部门："), this));
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
    DBLookupComboboxEh_BM->setMinimumWidth(120);
    filterBar->addWidget(DBLookupComboboxEh_BM);
    filterBar->addWidget(new QLabel(QStringLiteral("过滤："), this));
    ComboBox_Filter = new QComboBox(this);
    ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
    // The choice of column here is passed to the editor as its caption text, together with the
    // typed content, in loadList().
    BLL_1::FillPartnerFilterCombo(ComboBox_Filter, 2);
    filterBar->addWidget(ComboBox_Filter);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    filterBar->addWidget(Edit_FilterContent, 1);
    CheckBox_SR = new QCheckBox(QStringLiteral("过生日的会员(提前"), this);
    CheckBox_SR->setObjectName(QStringLiteral("CheckBox_SR"));
    filterBar->addWidget(CheckBox_SR);
    Edit_Days = new QLineEdit(this);
    Edit_Days->setObjectName(QStringLiteral("Edit_Days"));
    Edit_Days->setFixedWidth(36);
    filterBar->addWidget(Edit_Days);
    filterBar->addWidget(new QLabel(QStringLiteral("天)"), this));
    spFirst = WindowParts::ToolButton(this, QStringLiteral("spFirst"), QStringLiteral("首页"));
    spPrior = WindowParts::ToolButton(this, QStringLiteral("spPrior"), QStringLiteral("上页"));
    spNext = WindowParts::ToolButton(this, QStringLiteral("spNext"), QStringLiteral("下页"));
    spLast = WindowParts::ToolButton(this, QStringLiteral("spLast"), QStringLiteral("尾页"));
    for (QToolButton *b : {spFirst, spPrior, spNext, spLast})
        filterBar->addWidget(b);
    if (m_counter)
        for (QToolButton *b : {tbCard_Sale, tbCZ, tbDF, tbCard_List})
            filterBar->addWidget(b);
    // Index 0 puts the filter bar above what the base window has already placed there; the footer
    // is appended below.
    rightLayout()->insertLayout(0, filterBar);

    auto *footer = new QHBoxLayout;
    LabelPage = new QLabel(this);
    LabelPage->setObjectName(QStringLiteral("LabelPage"));
    footer->addWidget(LabelPage);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    Edit_PageSize = new QLineEdit(this);
    Edit_PageSize->setObjectName(QStringLiteral("Edit_PageSize"));
    Edit_PageSize->setToolTip(QStringLiteral("值为[0]时不分页"));
    Edit_PageSize->setFixedWidth(50);
    footer->addWidget(Edit_PageSize);
    CheckBox1 = new QCheckBox(QStringLiteral("显示合计"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    footer->addWidget(CheckBox1);
    rightLayout()->addLayout(footer);

    // A bar in a title separates a shared heading from the column's own, as in the two columns
    // under 会员级别. Field names must match those of the editor's rows.
    const struct {
        const char *field, *title;
        int width;
    } columns[] = {
        {"BM", "编码", 80},           {"MC", "名称", 90},          {"XB", "性别", 40},          {"SR", "生日", 80},
        {"SJ", "手机", 90},           {"DH", "电话", 90},          {"DZ", "地址", 140},         {"CZ", "传真", 70},
        {"SFZ", "身份证", 130},       {"JWBS", "既往病史", 100},   {"DWZY", "单位职业", 90},    {"HYJB", "会员级别|编码", 50},
        {"HYJBMC", "会员级别|名称", 70},
        {"SYJG", "适用价格", 70},     {"SYZK", "适用折扣(%)", 70}, {"LJXF", "累计消费", 80},    {"LJJF", "累计积分", 80},
        {"DXJF", "兑现积分", 80},     {"SYJF", "剩余积分", 80},    {"CARD_CZ", "会员卡|累计充值", 80},
        {"CARD_XF", "会员卡|累计消费", 80}, {"CARD_YE", "会员卡|当前余额", 80}, {"YUSYE", "往来余额|预收账款", 80},
        {"YINSYE", "往来余额|应收账款", 80}, {"ZJXFRQ", "最近一次消费日期", 100}, {"DJRQ", "登记日期", 80},
        {"XYTS", "信用天数", 60},     {"LLBM", "所在部门|编码", 60}, {"BMMC", "所在部门|名称", 80}, {"LB", "类别", 60},        {"JP", "简拼", 70},
    };
    for (const auto &c : columns)
        addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.title), c.width, QByteArray(c.field) != "JP");
    // Both flags are stored as the texts T and F, so the check boxes are told which text stands
    // for which state.
    addCheckColumn(QStringLiteral("SB_FLAG"), QStringLiteral("双倍积分"), QStringLiteral("T"), QStringLiteral("F"), 60);
    addCheckColumn(QStringLiteral("SJ_FLAG"), QStringLiteral("自动升级"), QStringLiteral("T"), QStringLiteral("F"), 60);
    DMForm::SetColumnPickList(grid(), QStringLiteral("SYJG"), MemberPriceColumns(), false);
    DMForm::SetColumnPickList(grid(), QStringLiteral("XB"), {QStringLiteral("男"), QStringLiteral("女")}, false);
    // field() can return null, so a missing date column is passed over. The format affects display
    // alone and hides a time of day.
    for (const char *f : {"DJRQ", "ZJXFRQ"})
        if (DataField *df = members().rows().field(QLatin1String(f)))
            df->displayFormat = QStringLiteral("yyyy-MM-dd");

    // The page size comes from the editor, the number of birthday days from the ini file.
    // closeEvent() writes both back, and the key's spelling must stay the same in both places or
    // the saved value is lost.
    IniFile &ini = *FormDM->DefaultIni;
    Edit_PageSize->setText(QString::number(members().pageSize()));
    Edit_Days->setText(ini.ReadString(QStringLiteral("Public"), QStringLiteral("Birthdy_Alert_Days"), QStringLiteral("0")));
    ReportedAsError([&] { DMForm::OpenDepartments(*m_departments, false, true, QStringLiteral("ALL")); });
    for (int r = 0; r < m_departments->rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments->value(r, QStringLiteral("MC")).toString(),
                                       m_departments->value(r, QStringLiteral("BM")));
    // Selects the entry for the whole scope; if the list lacks it, findData() gives -1 and nothing
    // is selected. Setting the index in code does not emit activated, so no list is loaded here.
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(QStringLiteral("%")));

    tv_lb->show();
    // The base window's reactions to the tree are removed, since the two handlers below replace
    // them.
    disconnect(tv_lb, nullptr, this, nullptr);
    // Command nodes act on a click and not on becoming current, so moving over them with the arrow
    // keys does not raise a question.
    connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) {
        const QString data = BLL_1::NodeData(node);
        const bool addNode = data == QLatin1String("AddNewCode"), refreshNode = data == QLatin1String("RefreshTreeView");
        // The counter has no main window to open the categories in: there both nodes are only
        // selected, like any other.
        if (m_counter && (addNode || refreshNode))
            return;
        if (addNode) {
            // Opening the categories needs the main window; when that is absent or of another
            // type, the cast gives null and nothing happens.
            if (FormDM->prompter().askYesNo(QStringLiteral("您确信要新增类别吗?")))
                if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
                    main->MenuItemClick(QStringLiteral("ZL_DWLB"));
            return;
        }
        if (refreshNode) {
            if (FormDM->prompter().askYesNo(QStringLiteral("您确信要刷新列表吗?")))
                loadTree();
            return;
        }
        // The root node has no parent and is left out; a category below it is expanded on a click.
        if (node->parent())
            ReportedAsError([&] { BLL_1::ExpandPartnerCategory(tv_lb, tv_lb, 3, data, 2); });
    });
    // Becoming current is what loads the list, by mouse or keyboard. The node is null when the
    // tree is emptied, and a Tag of 1 on the tree mutes the handler. The root stands for every
    // category and is passed on as "%".
    connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (!node || tv_lb->property("Tag").toInt() == 1)
            return;
        const QString data = BLL_1::NodeData(node);
        const bool command = data == QLatin1String("AddNewCode") || data == QLatin1String("RefreshTreeView");
        if (command && !m_counter)
            return;
        // Saves the row being edited before the reload replaces the rows.
        postEdit();
        // At the counter a command node is a category like any other, and holds no members.
        members().setCategory(node->parent() || command ? data : QStringLiteral("%"), node->text(0));
        // A new category starts at page 1, as the previous page number may not exist in it.
        loadList(1);
    });
    // The department is handed to the editor when the user picks it, unlike the text and birthday
    // filters, which loadList() reads from their widgets.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, [this] {
        members().setDepartmentFilter(DBLookupComboboxEh_BM->currentData().toString());
        loadList(1);
    });
    // Text typed for one column rarely fits another, so it is cleared. Clearing text emits
    // textChanged, which reloads a list shown without paging.
    connect(ComboBox_Filter, &QComboBox::currentIndexChanged, this, [this] { Edit_FilterContent->clear(); });
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormHY::Edit_FilterContentChange);
    connect(Edit_FilterContent, &QLineEdit::returnPressed, this, &TFormHY::Edit_FilterContentReturn);
    connect(Edit_PageSize, &QLineEdit::editingFinished, this, &TFormHY::Edit_PageSizeExit);
    // Both boxes take effect through a reload: the birthday filter is read at its start, the
    // footer sums are set at its end.
    connect(CheckBox_SR, &QCheckBox::toggled, this, &TFormHY::tbHZClick);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFormHY::tbHZClick);
    connect(spFirst, &QToolButton::clicked, this, [this] { loadList(1); });
    connect(spPrior, &QToolButton::clicked, this, [this] { loadList(members().page() - 1); });
    connect(spNext, &QToolButton::clicked, this, [this] { loadList(members().page() + 1); });
    // An empty list may have a page count of 0; the request is then still for page 1.
    connect(spLast, &QToolButton::clicked, this, [this] { loadList(std::max(members().pageCount(), 1)); });
    connect(grid()->view(), &QTableView::doubleClicked, this, &TFormHY::DBGridEh1DblClick);

    // The grid is finished after its columns have been added. The tree is filled last, since
    // selecting a node runs loadList(), which uses the filter and footer widgets made above.
    finishGrid(true);
    loadTree();
}

MemberEditor &TFormHY::members() { return static_cast<MemberEditor &>(editor()); }

// Gives an empty text when no row is current, which callers treat as no member. The cast is there
// because members() is not const; the rows are only read.
QString TFormHY::currentCode() const
{
    auto &rows = const_cast<TFormHY *>(this)->members().rows();
    return rows.currentRow() >= 0 ? rows.value(rows.currentRow(), QStringLiteral("BM")).toString() : QString();
}

void TFormHY::loadTree()
{
    ReportedAsError([&] { BLL_1::LoadPartnerCategoryTree(tv_lb, QStringLiteral("VIP会员类别"), 3, 1); });
}

// The common path for reloading. The filters are read from the widgets on each call, so text typed
// earlier takes effect with whichever action reloads next.
void TFormHY::loadList(int page)
{
    members().setTextFilter(ComboBox_Filter->currentText(), Edit_FilterContent->text());
    members().setBirthdayFilter(CheckBox_SR->isChecked(), Edit_Days->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Hides the sums while the rows are being replaced; columnsChanged() shows them again when the
    // box is ticked.
    grid()->gridLayout().setFooterShown(false);
    ReportedAsError([&] { members().refresh(page); });
    QApplication::restoreOverrideCursor();
    const MemberEditor &m = members();
    // Page, page count and record count are read after refresh(), so the bar describes the page
    // just fetched.
    BLL_1::UpdatePageBar(spFirst, spPrior, spNext, spLast, LabelPage, m.pageSize(), m.page(), m.pageCount(), m.recordCount());
    columnsChanged();
}

// Reloads on the present page, unlike a category or department change, which returns to page 1.
void TFormHY::tbHZClick()
{
    postEdit();
    loadList(members().page());
}

// Accepting stores the condition but does not query; the list changes with the next reload. The
// card list dialog receives the same condition.
void TFormHY::tbTJClick()
{
    ReportedAsError([&] {
        TFormCX_TJ dialog(this, {}, QStringLiteral("HYGL"));
        if (dialog.exec() == QDialog::Accepted)
            members().setExtraCondition(dialog.condition());
    });
}

// Without paging, the list filters while typing, with a query for each change of the text. With
// paging, typing waits for Enter.
void TFormHY::Edit_FilterContentChange()
{
    if (members().pageSize() == 0)
        loadList(1);
}

// With paging on, Enter runs the filter. Without it the list is already up to date, so Enter moves
// to the next field.
void TFormHY::Edit_FilterContentReturn()
{
    if (members().pageSize() > 0)
        loadList(1);
    else
        focusNextChild();
}

void TFormHY::Edit_PageSizeExit()
{
    bool ok = false;
    const int size = Edit_PageSize->text().trimmed().toInt(&ok);
    // Text that is no whole number turns paging off: "50" gives 50, an empty box or "abc" gives 0.
    members().setPageSize(ok ? size : 0);
    // Old page numbers no longer fit the new size: page 3 begins at row 101 with 50 rows a page,
    // but at row 41 with 20.
    loadList(1);
}

void TFormHY::tbImportClick()
{
    postEdit();
    // The importing flag is on just while the dialog runs. It is cleared outside the wrapped call,
    // so an error reported there does not leave the editor in import mode.
    members().setImporting(true);
    ReportedAsError([&] {
        TFormImportData dialog(QStringLiteral("WLDW"), *grid(), this);
        dialog.exec();
    });
    members().setImporting(false);
}

// LacksOtherRight() is true when the right is missing. The open test comes first, so nothing is
// asked about rights while there is no list. Posting the edit first lets the sheet include the
// value being typed.
void TFormHY::tbExcelClick()
{
    if (!members().isOpen() || DMForm::LacksOtherRight(true, QStringLiteral("HY_DY_DC")))
        return;
    postEdit();
    DMForm::ExportDataSetToExcel(*grid()->gridLayout().tableModel(), QStringLiteral("会员清单"), QStringLiteral("黑体"), 18, this);
}

void TFormHY::tbPrintClick()
{
    // Printing depends on the same right as export, so the two are granted or withheld together.
    if (!members().isOpen() || DMForm::LacksOtherRight(true, QStringLiteral("HY_DY_DC")))
        return;
    postEdit();
    DMForm::PrintDataSetTable(QStringLiteral("会员清单"), QString(), QString(), *grid()->gridLayout().tableModel(), 9, true, 1, 0,
                              this);
}

void TFormHY::tbCard_SaleClick()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_FK")))
        return;
    postEdit();
    ReportedAsError([&] {
        // The current member is offered to the dialog; with no open list or no current row it
        // starts with an empty code.
        TFormHY_Card_Sale dialog(members().isOpen() ? currentCode() : QString(), this);
        dialog.exec();
    });
}

// The callback is tested again although its button is disabled without one, because calling an
// empty std::function throws. The code may be empty here, so the registered function has to accept
// that.
void TFormHY::tbCZClick()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_CZ")) || !MemberActions::instance().topUp)
        return;
    ReportedAsError([&] { MemberActions::instance().topUp(this, currentCode()); });
}

void TFormHY::tbDFClick()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_DXJF")) || !MemberActions::instance().redeemPoints)
        return;
    ReportedAsError([&] { MemberActions::instance().redeemPoints(this, currentCode()); });
}

void TFormHY::tbCard_ListClick()
{
    // Uses the right for issuing cards, so whoever may sell a card may also see the list.
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_FK")))
        return;
    ReportedAsError([&] {
        TFormHY_Card_List dialog(members().extraCondition(), this);
        dialog.exec();
    });
}

// Without a current member or a registered callback a double click does nothing.
void TFormHY::DBGridEh1DblClick()
{
    const QString code = currentCode();
    if (!code.isEmpty() && MemberActions::instance().purchaseHistory)
        ReportedAsError([&] { MemberActions::instance().purchaseHistory(this, code); });
}

// Applies the footer and the write protection to the current layout. loadList() ends with it, so
// both are renewed after a reload.
void TFormHY::columnsChanged()
{
    GridLayout &layout = grid()->gridLayout();
    if (CheckBox1 && CheckBox1->isChecked())
        DMForm::SetGridFooterSums(layout, QStringLiteral("MC"),
                                  QStringLiteral("LJJF,DXJF,SYJF,CARD_CZ,CARD_XF,CARD_YE,YUSYE,YINSYE"));
    else
        layout.setFooterShown(false);
    // The accumulated totals can be typed over by the login "admin" alone. The comparison is
    // exact, so "Admin" does not qualify.
    const bool admin = FormDM->SessionOperator.LoginName == QLatin1String("admin");
    for (const QString &field : MemberEditor::TotalColumns()) {
        // A negative index means the layout has no such column, and it is skipped.
        const int i = layout.indexOfField(field);
        if (i >= 0)
            layout.column(i).readOnly = !admin;
    }
    // The read-only marks were written straight into the columns, so the layout has to be told
    // before the grid reflects them.
    layout.notifyChanged();
}

void TFormHY::closeEvent(QCloseEvent *event)
{
    // The base window decides first and may refuse the close; in that case the window stays open
    // and no settings are written.
    CodeTableWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    IniFile &ini = *FormDM->DefaultIni;
    // The page size goes to the editor's own section, while the birthday days sit in Public and
    // are shared by windows of both modes. The days are stored as typed, without a check.
    ini.WriteInteger(members().settingsSection(), QStringLiteral("PageSize"), members().pageSize());
    ini.WriteString(QStringLiteral("Public"), QStringLiteral("Birthdy_Alert_Days"), Edit_Days->text());
}
