/*
 * Builds the purchase order window on top of BillFormBase: the header controls, the line grid, a
 * side panel with figures of the current drug, and the toolbar. The user's input goes into the
 * model's header and line row sets or is handed to PurchaseOrder, and the model's change signals
 * bring the controls back in step through refreshOwnControls and DBEdit_YPBMChange. Two flags
 * guard that circle: m_filling marks values set by code and not by the user, and m_built holds the
 * refreshes back until the constructor has made the widgets. The upstream buttons and the
 * suggestion, copy and import commands check the state of the order first and leave the work on
 * the lines to PurchaseOrder.
 */
#include "forms/CG_DHDForm.h"

#include "forms/MdiTabs.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "NumberFormat.h"
#include "OperationLog.h"
#include "Rights.h"
#include "forms/CG_DHD_ReferForms.h"
#include "forms/CX_CKDJForm.h"
#include "BillGridDataSet.h"
#include "SourceBillList.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/Keyboard.h"
#include "forms/DataGrid.h"
#include "forms/PurchaseLineColumns.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// For ASCII names of fields, settings and objects only. Chinese text needs QStringLiteral or
// fromUtf8, because Latin-1 would make a separate character of each UTF-8 byte.
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormCG_DHD");
// The brackets around each name keep a search for [DJ] from hitting [DJ_HS].
const QString kCostColumns = QStringLiteral("[YJ][YJ_HS][ZK][DJ][DJ_HS][JE][HJ]");

// The line columns in the order the window shows them; blue titles are typed into.
const PurchaseLineColumns::Columns kColumns = PurchaseLineColumns::Join(
    {PurchaseLineColumns::Drug(),
     {{"JLDW", "单位", 40, false}, {"SL", "数量", 70, true}, {"YDSL", "已到货数量", 70, false},
      {"WDSL", "未到货数量", 70, false}},
     PurchaseLineColumns::Prices(),
     {{"JS", "整件数", 56, true}, {"SS", "散装数", 56, true}, {"KCSL", "上游企业库存数量", 90, false},
      {"PFJ", "批发价", 60, false}, {"LSJ", "零售价", 60, false}, {"HYJ", "会员价", 60, false},
      {"DWMC", "进价最低供货商", 110, false}, {"BZ", "备注", 120, true}}});

// The order's kind with the printing and export of its window.
BillKind kindOf(BillFormBase *form)
{
    // Runs while the base class is still to be constructed, so `form` may only be stored here. The
    // lambdas use it later, once the window exists.
    BillKind k = PurchaseOrder::Kind();
    k.print = [form](BillModel &m) {
        PurchaseOrder *o = PurchaseOrder::of(m);
        if (!o)
            return false;
        bool preview = false;
        // layout() also sets `preview`, so it needs a statement of its own: inside the call below,
        // the order in which the arguments are evaluated would not be fixed.
        const Report::Document document = o->layout(&preview);
        // True only for a real printout. A preview that went well still gives false, so the caller
        // does not take the order for printed.
        return Report::printReport(document, preview, form) && !preview;
    };
    k.exportLines = [form](BillModel &m) {
        // The window title is read at the time of the export, so a review window puts its bill
        // number into the heading.
        DMForm::ExportGridToExcel(*form->lineGrid(),
                                  FormDM->GlobalSettings.DWMC + form->windowTitle() + QStringLiteral("-") + m.header().text(S("DWMC")),
                                  QStringLiteral("黑体"), 18, form);
    };
    return k;
}

// Zero becomes an empty text: with 2 decimals, 12.5 shows as a number and 0 leaves the label
// blank.
QString shownAmount(double amount, int decimals) { return amount != 0 ? DMForm::FormatNumber(0, decimals, false, amount) : QString(); }

} // namespace

// The order of the steps matters. m_order must exist before the build functions, which read its
// settings; the signals are connected once the widgets they refresh are there; m_built is set
// last, just before the first real refresh.
TFormCG_DHD::TFormCG_DHD(QWidget *parent) : BillFormBase(kindOf(this), kForm, parent)
{
    setWindowTitle(QStringLiteral("采购订货单"));
    // The order's lines grow by Down on the last line only: Insert does nothing here.
    lineGrid()->setRowAppender([this] { return appendBlankLine(); }, false);
    PurchaseOrder::Services s;
    s.chooseDrugMatch = [](const Db::Rows &drugs) {
        RowSetModel list;
        // True means cancelled here, the reverse of ChooseDrugs below, where true means that
        // something was chosen.
        list.load(drugs);
        if (DMForm::ShowDrugMatches(list, QString()))
            return -1; // cancelled
        return list.currentRow();
    };
    s.choosePartnerMatch = DMForm::ChooseAmongPartners;
    s.addNewDrug = [] {
        // The list carries the request in and the answer out: its first entry goes in as the
        // marker and comes back as the code of the drug. Cancelling gives an empty string.
        QStringList list{S("@@AddNewCode@@"), S("0")};
        return DMForm::ChooseDrugs(list) && !list.isEmpty() ? list.first() : QString();
    };
    s.focusField = [this](const QString &field) { focusField(field); };
    m_order = new PurchaseOrder(model(), s);
    buildHeader();
    buildGrid();
    buildSidePanel();
    try {
        DMForm::OpenHotKeys(S("DHD"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    // Clearing the key forces the side panel to read again. Without it, a change of state that
    // leaves the same drug current would keep the old figures on show.
    connect(&model(), &BillModel::stateChanged, this, [this] {
        m_panelKey.clear();
        refreshOwnControls();
        DBEdit_YPBMChange();
    });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(m_order, &PurchaseOrder::balancesChanged, this, [this] { refreshOwnControls(); });
    // The review constructor delegates to this one, so the entry is logged under the plain title
    // even for a review; the review title is set afterwards.
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    // refreshOwnControls, updateControls and DBEdit_YPBMChange return at once until this is set,
    // so the two calls below are the first that fill the controls.
    m_built = true;
    refreshOwnControls();
    updateControls();
}

// The delegated constructor builds the whole window first, which prepareReview relies on when it
// looks for a button by name. Review mode is set before the order is opened, and the window
// becomes view-only at the end.
TFormCG_DHD::TFormCG_DHD(QWidget *parent, const QString &billId) : TFormCG_DHD(parent)
{
    model().setReviewMode(true);
    prepareReview(billId);
    model().openNumber(billId);
    setViewOnly();
}

void TFormCG_DHD::prepareReview(const QString &billId)
{
    setWindowTitle(QStringLiteral("采购订货单审核 ( 单号: ") + billId + QStringLiteral(" )"));
    // In the review the voucher button prints the order.
    if (auto *voucher = findChild<QPushButton *>(S("btJZPZ"))) {
        voucher->setText(QStringLiteral("打印凭证(&D)"));
        // The base class's connection has to go first, or one click would run both slots. If no
        // button of that name is found, the window simply keeps its other ways to print.
        disconnect(voucher, &QPushButton::clicked, this, &BillFormBase::btJZPZClick);
        connect(voucher, &QPushButton::clicked, this, &BillFormBase::tbPrintClick);
    }
}

// Lays out the header, adds the toolbar buttons, fills the combos and connects the signals, in
// that order. Initial values are set before the connections are made, so they do not reach the
// order as edits.
void TFormCG_DHD::buildHeader()
{
    QGridLayout *grid = headerPanel();
    // The object name is made from the field: "YJS" gives "Edit_YJS". The edit is returned so that
    // the few needed later can be kept in members.
    const auto place = [this](const char *field, const QString &label, int row, int column, int span = 1) {
        return placeHeaderEdit(S(field), label, row, column, span, QStringLiteral("Edit_") + QLatin1String(field));
    };
    const auto addLabeled = [this](const QString &label, QWidget *w, int row, int column, int span = 1) {
        placeHeaderWidget(label, w, row, column, span);
    };

    // Has to come first: the combos and the button handed over here are filled and connected
    // further down. The rows from 3 on are laid out by the lines that follow.
    placePartnerRows(QStringLiteral("供货商"), QStringLiteral("采购人"),
                     {Edit_DWBM, btTS, Edit_DWMC, DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR, DBLookupComboboxEh_JSFS});

    place("DHDD", QStringLiteral("到货地点"), 3, 0, 2);
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setObjectName(S("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(S("yyyy-MM-dd"));
    // A date picker starts on today, never on the widget's year 2000.
    DateTimePicker2->setDate(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate());
    addLabeled(QStringLiteral("交货日期"), DateTimePicker2, 3, 3);
    place("HTH", QStringLiteral("合同编号"), 3, 5);
    place("LXR", QStringLiteral("联系人"), 4, 0, 2);
    place("LXDH", QStringLiteral("联系电话"), 4, 3);
    Edit_YJS = place("YJS", QStringLiteral("预付"), 4, 5);
    Edit_ZHJ = place("ZHJ", QStringLiteral("总合计"), 5, 0, 2);
    Edit_ZHJ->setReadOnly(true);
    // Without focus the Tab key passes over the total, which cannot be typed into.
    Edit_ZHJ->setFocusPolicy(Qt::NoFocus);
    Edit_BZ = place("BZ", QStringLiteral("备注"), 5, 3, 3);
    CheckBox_ZZ = new QCheckBox(QStringLiteral("整单终止"), this);
    CheckBox_ZZ->setObjectName(S("CheckBox_ZZ"));
    grid->addWidget(CheckBox_ZZ, 5, 6);
    CheckBox_Price = new QCheckBox(QStringLiteral("使用当前供货商最近一次供货价格"), this);
    CheckBox_Price->setObjectName(S("CheckBox_Price"));
    CheckBox_Price->setChecked(m_order->lastSupplierPrices());
    grid->addWidget(CheckBox_Price, 6, 0, 1, 3);
    btRemark = new QPushButton(QStringLiteral("标注上游企业库存信息"), this);
    btRemark->setObjectName(S("btRemark"));
    btCommit = new QPushButton(QStringLiteral("向上游企业提交订货信息"), this);
    btCommit->setObjectName(S("btCommit"));
    grid->addWidget(btRemark, 7, 0, 1, 3);
    grid->addWidget(btCommit, 7, 3, 1, 3);
    connect(btRemark, &QPushButton::clicked, this, &TFormCG_DHD::btRemarkClick);
    connect(btCommit, &QPushButton::clicked, this, &TFormCG_DHD::btCommitClick);
    Label_Balances = new QLabel(this);
    Label_Balances->setObjectName(S("Label_Balances"));
    grid->addWidget(Label_Balances, 6, 3, 1, 4);
    // Without SEE_CB the grand total shows nothing.
    Edit_ZHJ->setVisible(!DMForm::LacksOtherRight(false, S("SEE_CB")));

    // The tool row is expected as the first item of the window's layout. The cast gives null for
    // another kind of layout, and the buttons are then not inserted.
    auto *toolRow = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout());
    const auto tool = [this](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(caption);
        return b;
    };
    tbCK = tool("tbCK", QStringLiteral("参考[&K]"));
    tbCK->setPopupMode(QToolButton::InstantPopup);
    auto *copyMenu = new QMenu(tbCK);
    // The position in this list is the argument of PopupMenu1_Click, whose own tables must keep
    // the same order: 0 is DHD, 1 is BHD, 2 is DBD.
    const QString copyItems[3] = {QStringLiteral("采购订货单(&D)"), QStringLiteral("销售补货单(&B)"), QStringLiteral("调拨单(&D)")};
    for (int i = 0; i < 3; ++i)
        connect(copyMenu->addAction(copyItems[i]), &QAction::triggered, this, [this, i] { PopupMenu1_Click(i); });
    tbCK->setMenu(copyMenu);
    tbImport = tool("tbImport", QStringLiteral("导入[&I]"));
    connect(tbImport, &QToolButton::clicked, this, &TFormCG_DHD::tbImportClick);
    tbOrder = tool("tbOrder", QStringLiteral("智能订货"));
    tbOrder->setPopupMode(QToolButton::InstantPopup);
    auto *orderMenu = new QMenu(tbOrder);
    connect(orderMenu->addAction(QStringLiteral("根据补货数量生成订单(&C)")), &QAction::triggered, this, &TFormCG_DHD::MenuItem_BHSLClick);
    connect(orderMenu->addAction(QStringLiteral("根据数学模型生成订单(&A)")), &QAction::triggered, this, &TFormCG_DHD::MenuItem_ModelClick);
    connect(orderMenu->addAction(QStringLiteral("根据期间销售数量生成订单(&B)")), &QAction::triggered, this, &TFormCG_DHD::MenuItem_SalesClick);
    connect(orderMenu->addAction(QStringLiteral("根据最高与最低库存设置生成订单(&C)")), &QAction::triggered, this,
            &TFormCG_DHD::MenuItem_StocksClick);
    tbOrder->setMenu(orderMenu);
    tbSZBL = tool("tbSZBL", QStringLiteral("表栏[&B]"));
    tbHotKey = tool("tbHotKey", QStringLiteral("热键[&H]"));
    tbExit = tool("tbExit", QStringLiteral("退出[&E]"));
    if (toolRow) {
        // With 5 items the last has index 4, so the buttons take 4 to 9 and the stretch moves on
        // to 10, still at the end.
        const int at = toolRow->count() - 1; // before the stretch
        toolRow->insertWidget(at, tbCK);
        toolRow->insertWidget(at + 1, tbImport);
        toolRow->insertWidget(at + 2, tbOrder);
        toolRow->insertWidget(at + 3, tbSZBL);
        toolRow->insertWidget(at + 4, tbHotKey);
        toolRow->insertWidget(at + 5, tbExit);
    }

    // A failed read shows its message and the window still opens, with the combos it could not
    // fill left empty. A failure in the departments also skips the settlement methods.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
        m_methods.load(FormDM->MainConnection.select(S("select BM,MC,LX from BM_JSFS where QY_FLAG=? and LX in (0,1) order by BM"),
                                                     {S("T")}));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // Adding the first entry to an empty combo makes it current, although nobody chose it.
    // refreshOwnControls later sets the index that fits the order, or -1 for no match.
    m_filling = true;
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    for (int r = 0; r < m_methods.rowCount(); ++r)
        DBLookupComboboxEh_JSFS->addItem(m_methods.value(r, S("MC")).toString(), m_methods.value(r, S("BM")));
    m_filling = false;

    connect(btTS, &QPushButton::clicked, this, &TFormCG_DHD::btTSClick);
    connect(tbSZBL, &QToolButton::clicked, this, &TFormCG_DHD::tbSZBLClick);
    connect(tbHotKey, &QToolButton::clicked, this, &TFormCG_DHD::tbHotKeyClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormCG_DHD::tbExitClick);
    connect(CheckBox_Price, &QCheckBox::clicked, this, &TFormCG_DHD::CheckBox_PriceClick);
    // activated and clicked are emitted for the user's actions and not for setCurrentIndex or
    // setChecked, so refreshing these controls does not write back to the order.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormCG_DHD::DBLookupComboboxEh_BMKeyValueChanged);
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, &TFormCG_DHD::DBLookupComboboxEh_JBRKeyValueChanged);
    connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this, &TFormCG_DHD::DBLookupComboboxEh_JSFSKeyValueChanged);
    // dateChanged also fires when code sets the date, hence the test of m_filling: without it,
    // showing an order would edit it. The null time makes the stored value midnight of that day.
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_filling && model().header().rowCount() > 0 && !model().isAudited())
            model().header().edit(0, S("JHRQ"), QDateTime(date, QTime()));
    });
    connect(CheckBox_ZZ, &QCheckBox::clicked, this, [this](bool on) {
        // Tests isViewOnly and not isAudited, unlike the delivery date above, because an order can
        // be terminated after its audit.
        if (!m_filling && model().header().rowCount() > 0 && !isViewOnly())
            model().header().edit(0, S("ZZ"), on ? S("T") : S("F"));
    });
}

// Replaces the grid's columns with kColumns and wires the code button, the double click, the
// footer sums and the line colours. The update brackets keep the grid from reacting to each single
// column.
void TFormCG_DHD::buildGrid()
{
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const PurchaseLineColumns::Column &c : kColumns)
        addLineColumn(S(c.field), QString::fromUtf8(c.title), c.width, c.editable, QLatin1String(c.field) == QLatin1String("YPBM"));
    layout.setFooterShown(true);
    // The first four columns stay in place while the rest scroll sideways.
    layout.setFrozenCount(4);
    layout.endUpdate();
    applyLineLayout(S("DHD"), kCostColumns);
    // The settlement grid is optional, so its pointer is tested. Its columns are for reading only.
    if (DataGrid *settlement = settlementGrid()) {
        GridLayout &s = settlement->gridLayout();
        s.beginUpdate();
        s.clearColumns();
        s.addColumn(S("XH"), QStringLiteral("序号"), 40);
        s.addColumn(S("MC"), QStringLiteral("结算方式"), 120);
        s.addColumn(S("JSJE"), QStringLiteral("结算金额"), 90);
        for (int i = 0; i < s.columnCount(); ++i)
            s.column(i).readOnly = true;
        s.endUpdate();
    }
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        if (lineButtonField(column, row) == QLatin1String("YPBM"))
            DBGridEh1Columns3EditButtonClick();
    });
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormCG_DHD::DBGridEh1DblClick);
    // Adds the columns up afresh from the lines at each change, so there is no running total to go
    // wrong. Empty cells count as 0: quantities of 10, empty and 5 show 15. SL, YDSL and WDSL use
    // the configured quantity decimals, the others 2.
    const auto footers = [this] {
        const RowSet &lines = model().lines();
        const int q = FormDM->GlobalSettings.QuantityDecimals;
        QHash<QString, QString> texts;
        for (const char *f : {"SL", "YDSL", "WDSL", "JE", "SE", "HJ", "JS", "SS"}) {
            double sum = 0;
            for (int row = 0; row < lines.rowCount(); ++row)
                sum += lines.value(row, S(f)).toDouble();
            const bool quantity = QLatin1String(f) == QLatin1String("SL") || QLatin1String(f) == QLatin1String("YDSL")
                                  || QLatin1String(f) == QLatin1String("WDSL");
            texts.insert(S(f), DMForm::FormatNumber(0, quantity ? q : 2, true, sum));
        }
        showFooterTexts(texts);
    };
    // Once the upstream stock is marked: none there in red, no product id in blue.
    lineData().setLineColour([this](int row) -> QVariant {
        // The sign of KCSL chooses the colour: -1 gives blue, 0 red, 12 the normal colour. A line
        // with no value yet is left alone, so lines not marked are not taken for lines without
        // stock. GetUpstreamStock also gives 0 when a request fails, so red can mean that no
        // answer came.
        const BillRowSet &l = model().lines();
        if (!m_upstreamMarked || row < 0 || row >= l.rowCount() || l.value(row, S("KCSL")).isNull())
            return {};
        const double stock = l.value(row, S("KCSL")).toDouble();
        if (stock == 0)
            return QColor(Qt::red);
        if (stock < 0)
            return QColor(Qt::blue);
        return {};
    });
    BillRowSet &lines = model().lines();
    // Four signals are needed because a reload, an added line, a removed line and an edited cell
    // are reported separately.
    connect(&lines, &QAbstractItemModel::modelReset, this, footers);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, footers);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, footers);
    connect(&lines, &QAbstractItemModel::dataChanged, this, footers);
}

// Builds the row with the stock and sales figures and the grid of past purchases below it. The
// starting values come from m_order, which closeEvent writes them back to.
void TFormCG_DHD::buildSidePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(S("Panel_Side"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    CheckBox_CGJL = new QCheckBox(QStringLiteral("显示历史采购记录"), panel);
    CheckBox_CGJL->setObjectName(S("CheckBox_CGJL"));
    CheckBox_CGJL->setChecked(m_order->showHistory);
    CheckBox_KCSL = new QCheckBox(QStringLiteral("分部门显示库存数量与销售数量"), panel);
    CheckBox_KCSL->setObjectName(S("CheckBox_KCSL"));
    CheckBox_KCSL->setChecked(m_order->departmentFigures);
    Label_Stock = new QLabel(panel);
    Label_Stock->setObjectName(S("Label_Stock"));
    Label_Stock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit_Days = new QLineEdit(m_order->salesDays, panel);
    Edit_Days->setObjectName(S("Edit_Days"));
    Edit_Days->setMaximumWidth(40);
    Label_Sales = new QLabel(panel);
    Label_Sales->setObjectName(S("Label_Sales"));
    Label_Sales->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(CheckBox_CGJL);
    row->addWidget(CheckBox_KCSL);
    row->addWidget(new QLabel(QStringLiteral("当前库存数量："), panel));
    row->addWidget(Label_Stock);
    row->addWidget(new QLabel(QStringLiteral("近"), panel));
    row->addWidget(Edit_Days);
    row->addWidget(new QLabel(QStringLiteral("天销售数量："), panel));
    row->addWidget(Label_Sales);
    row->addStretch(1);

    const struct {
        const char *name, *label;
    } past[] = {{"RQ", "日期"}, {"ID", "单号"}, {"DWMC", "供货商"}, {"SL", "数量"}, {"DJ", "单价"},
                {"JE", "金额"}, {"SE", "税额"}, {"HJ", "价税合计"}, {"JBRMC", "经办人"}, {"BZ", "备注"}};
    // The fields are declared before open() because this data set runs no query of its own: its
    // rows come from load() in DBEdit_YPBMChange.
    for (const auto &f : past) {
        DataField d;
        d.name = S(f.name);
        d.label = QString::fromUtf8(f.label);
        m_history.addField(d);
    }
    m_history.setClientDataSet(true);
    m_history.open();
    DBGridEh3 = new DataGrid(this);
    DBGridEh3->setObjectName(S("DBGridEh3"));
    DBGridEh3->setDataSet(&m_history);
    DBGridEh3->gridLayout().setReadOnly(true);
    DBGridEh3->setMaximumHeight(150);
    try {
        DMForm::ApplyGridLayout(DBGridEh3->gridLayout(), S("DHD_CGJL"), S("[DJ][JE]"));
    } catch (const Db::Error &) {
    }
    DBGridEh3->setVisible(CheckBox_CGJL->isChecked());
    // Both go in front of the last item of the window's layout. With 3 items the panel takes index
    // 2; count() is then 4, so the grid takes 3 and the former last item ends at 4.
    if (auto *top = qobject_cast<QBoxLayout *>(QWidget::layout())) {
        top->insertWidget(top->count() - 1, panel);
        top->insertWidget(top->count() - 1, DBGridEh3);
    }
    // The panel's key holds just the drug and the department, so it must be cleared here.
    // Otherwise a new tick or number of days would find the same key and change nothing on screen.
    const auto again = [this] {
        m_order->showHistory = CheckBox_CGJL->isChecked();
        m_order->departmentFigures = CheckBox_KCSL->isChecked();
        m_order->salesDays = Edit_Days->text().trimmed();
        DBGridEh3->setVisible(CheckBox_CGJL->isChecked());
        m_panelKey.clear();
        DBEdit_YPBMChange();
    };
    connect(CheckBox_CGJL, &QCheckBox::toggled, this, again);
    connect(CheckBox_KCSL, &QCheckBox::toggled, this, again);
    // editingFinished comes on Enter or when the focus leaves, so typing "30" does not query for 3
    // days on the way.
    connect(Edit_Days, &QLineEdit::editingFinished, this, again);
    // This fires for an edit of any cell in the lines; the key comparison in DBEdit_YPBMChange
    // keeps that cheap.
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { DBEdit_YPBMChange(); });
    connect(&model().lines(), &QAbstractItemModel::modelReset, this, [this] { DBEdit_YPBMChange(); });
    if (QItemSelectionModel *selection = lineGrid()->view()->selectionModel())
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this] { DBEdit_YPBMChange(); });
}

// Shows the history, stock and sales of the current line's drug. It is called far more often than
// the drug changes, so it reads the database only when drug or department differ from the last
// time.
void TFormCG_DHD::DBEdit_YPBMChange()
{
    if (!m_built)
        return;
    const BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    const QString drug = model().isOpen() && row >= 0 && row < lines.rowCount() ? lines.value(row, S("YPBM")).toString() : QString();
    // Drug 1001 in department 02 gives "1001|02". Changing the quantity on that line leaves the
    // key equal, while another line's drug or another department makes a new one.
    const QString key = drug + QLatin1Char('|') + m_order->stockDepartment();
    if (key == m_panelKey)
        return;
    // Stored before the queries run, so a failing one is not repeated at each keystroke in the
    // grid.
    m_panelKey = key;
    Db::Rows history;
    PurchaseOrder::DrugFigures figures;
    try {
        if (!drug.isEmpty() && CheckBox_CGJL->isChecked())
            history = PurchaseOrder::PurchaseHistory(model().connection(), drug);
        figures = m_order->drugFigures(drug);
    } catch (const Db::Error &) {
        // The panel is a help; the order goes on without it.
    }
    // Loaded even when empty, which clears the rows of the previous drug after an error, on a
    // blank line or with the history switched off.
    m_history.load(history);
    const int q = FormDM->GlobalSettings.QuantityDecimals;
    Label_Stock->setText(shownAmount(figures.stock, q));
    Label_Sales->setText(figures.salesShown ? shownAmount(figures.sales, q) : QString());
}

// Copies the order into the controls that this class fills itself. With no order open the combos
// are cleared and the balances left blank.
void TFormCG_DHD::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    // Setting the controls below fires signals that would come back as edits, and header changes
    // call this function again; the flag stops both. It must be reset on the way out, or the
    // combos and the date would stop writing to the order.
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.text(S("BMBM")) : QString();
    // findData gives -1 for a code that is not in the list, which shows the combo without a
    // choice.
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(department));
    DMForm::ShowEmployees(DBLookupComboboxEh_JBR, m_employees, department, QStringLiteral("采购岗"),
                          open ? h.text(S("JBRBM")) : QString(), open ? h.text(S("JBRMC")) : QString(), true);
    DBLookupComboboxEh_JSFS->setCurrentIndex(DBLookupComboboxEh_JSFS->findData(open ? h.text(S("JSFSBM")) : QString()));
    const QDateTime delivery = open ? Db::toDateTime(h.value(0, S("JHRQ"))) : QDateTime();
    // A date picker cannot show "no date", so an order without a delivery date leaves it as it
    // stands.
    if (delivery.isValid())
        DateTimePicker2->setDate(delivery.date());
    CheckBox_ZZ->setChecked(open && h.text(S("ZZ")) == QLatin1String("T"));
    const PurchaseOrder::Balances b = m_order->balances();
    QStringList parts;
    // Balances of zero are left out. An advance of 500, nothing receivable and 120.5 payable shows
    // "预付余额：500.00  应付余额：120.50".
    if (b.advance != 0)
        parts << QStringLiteral("预付余额：") + QString::number(b.advance, 'f', 2);
    if (b.receivable != 0)
        parts << QStringLiteral("应收余额：") + QString::number(b.receivable, 'f', 2);
    if (b.payable != 0)
        parts << QStringLiteral("应付余额：") + QString::number(b.payable, 'f', 2);
    Label_Balances->setText(open ? parts.join(QStringLiteral("  ")) : QString());
    m_filling = false;
}

void TFormCG_DHD::updateControls()
{
    // The base class goes first, since the lines below override some of what it sets, such as the
    // remark that stays open after the audit.
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    for (QWidget *w : std::initializer_list<QWidget *>{btTS, DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR,
                                                       DBLookupComboboxEh_JSFS, DateTimePicker2, tbOrder, tbCK, tbImport})
        w->setEnabled(editable);
    // Marking the upstream stock needs an open order; submitting it needs an audited one as well.
    // The click handlers rely on these states as their own check.
    btRemark->setEnabled(m_order->upstreamEnabled() && model().isOpen());
    btCommit->setEnabled(m_order->upstreamEnabled() && model().isOpen() && model().isAudited());
    // An audited order still records a termination or a remark.
    const bool open = model().isOpen() && !isViewOnly();
    CheckBox_ZZ->setEnabled(open);
    Edit_BZ->setReadOnly(!open);
    Edit_DWMC->setReadOnly(true);
    Edit_ZHJ->setReadOnly(true);
}

// Used by the checks in this window and, through the services, by PurchaseOrder to lead the user
// to a field that needs attention. Names missing from this map are left to focusHeaderOrLine.
void TFormCG_DHD::focusField(const QString &field)
{
    focusHeaderOrLine(field, {{"DWBM", Edit_DWBM}, {"BMBM", DBLookupComboboxEh_BM}, {"JBRBM", DBLookupComboboxEh_JBR}, {"JSFSBM", DBLookupComboboxEh_JSFS}, {"YJS", Edit_YJS}});
}

void TFormCG_DHD::btTSClick()
{
    // Repeats the test behind the button's enabled state because the hot key calls this function
    // directly.
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    if (DMForm::ChoosePartner(code, name, S("GHS")))
        m_order->applySupplier(code, false);
}

void TFormCG_DHD::tbSZBLClick() { editLineColumns(); }

void TFormCG_DHD::tbHotKeyClick() { DMForm::EditHotKeys(S("DHD"), &m_keys); }

void TFormCG_DHD::tbExitClick() { DMForm::CloseForm(this); }

void TFormCG_DHD::CheckBox_PriceClick() { m_order->setLastSupplierPrices(CheckBox_Price->isChecked()); }

void TFormCG_DHD::DBLookupComboboxEh_BMKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    const QString code = DBLookupComboboxEh_BM->currentData().toString();
    // The edit raises dataChanged on the header, and refreshOwnControls then lists the employees
    // of the new department. An empty code is not written.
    if (!code.isEmpty())
        model().header().edit(0, S("BMBM"), code);
}

void TFormCG_DHD::DBLookupComboboxEh_JBRKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    model().header().edit(0, S("JBRBM"), DBLookupComboboxEh_JBR->currentData().toString());
}

void TFormCG_DHD::DBLookupComboboxEh_JSFSKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    model().header().edit(0, S("JSFSBM"), DBLookupComboboxEh_JSFS->currentData().toString());
}

void TFormCG_DHD::DBGridEh1Columns3EditButtonClick()
{
    const BillRowSet &h = model().header();
    if (!model().isOpen() || model().isAudited())
        return;
    // CheckFilled returns true when the value is missing. The supplier is asked for before the
    // department, and the focus goes to the first one that is absent.
    if (BLL_2::CheckFilled(h.text(S("DWBM")), QStringLiteral("供货商"))) {
        focusField(S("DWBM"));
        return;
    }
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门"))) {
        focusField(S("BMBM"));
        return;
    }
    // The supplier heads the list: the pick-list offers its drugs first.
    QStringList list{h.text(S("DWBM")), S("1")};
    // The list that told the dialog the supplier comes back holding the chosen drugs.
    if (DMForm::ChooseDrugs(list))
        m_order->enterPickedDrugs(list);
}

void TFormCG_DHD::DBGridEh1DblClick()
{
    // Audited orders are allowed here, since this only displays. A row of -1 means that no line is
    // current.
    const int row = model().lines().currentRow();
    if (!model().isOpen() || row < 0)
        return;
    DMForm::ShowDrugPicture(model().lines().value(row, S("YPBM")).toString().trimmed(), m_order->stockDepartment());
}

// Shared by the four commands of the smart order menu. `Dialog` must take the parent, the stock
// department and the supplier's code, and offer rows(), which is read while the dialog still
// exists. The department is required first because the stock department is passed on.
template <class Dialog>
void TFormCG_DHD::suggest()
{
    if (!model().isOpen() || model().isAudited())
        return;
    if (BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门"))) {
        focusField(S("BMBM"));
        return;
    }
    Dialog dialog(this, m_order->stockDepartment(), model().header().text(S("DWBM")));
    if (dialog.exec() == QDialog::Accepted)
        m_order->takeSuggestions(dialog.rows());
}

void TFormCG_DHD::PopupMenu1_Click(int item)
{
    if (!model().isOpen() || model().isAudited() || item < 0 || item > 2)
        return;
    if (BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门"))) {
        focusField(S("BMBM"));
        return;
    }
    // Same order as the entries of the copy menu. Item 1 gives "BHD", and the list is read from
    // "BHD_ZB".
    static const char *const tables[3] = {"DHD", "BHD", "DBD"};
    const QString captions[3] = {QStringLiteral("采购订货单"), QStringLiteral("销售补货单"), QStringLiteral("调拨单")};
    const QString table = S(tables[item]) + S("_ZB");
    RowSetModel list;
    try {
        SourceBillList::describeColumns(list, table,
                                        {S("ID"), S("RQ"), S("DWMC"), S("BMMC"), S("JBRMC"), S("ZSL"), S("ZJE"), S("ZSE"), S("ZHJ"),
                                         S("ZDR"), S("SHR"), S("BZ")});
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // Only purchase orders are narrowed down to the supplier of this order; the other two kinds
    // are listed with an empty supplier.
    TFormCX_CKDJ dialog(this, m_order->stockDepartment(), item == 0 ? model().header().text(S("DWBM")) : QString(), table,
                        captions[item], &list, 0);
    dialog.exec();
    // The outcome of the dialog is read from the chosen id and not from exec(); an empty id means
    // that nothing was picked.
    if (dialog.SelectedBillId.isEmpty())
        return;
    if (item == 0)
        m_order->copyFromOrder(dialog.SelectedBillId);
    else
        m_order->copyFromSummedBill(S(tables[item]), dialog.SelectedBillId);
}

void TFormCG_DHD::tbImportClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    if (BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门"))) {
        focusField(S("BMBM"));
        return;
    }
    // The callback completes the lines through the order once they have been imported.
    importLines(S("DHD"), [this] { m_order->completeImportedLines(); });
}

void TFormCG_DHD::btRemarkClick()
{
    if (!btRemark->isEnabled())
        return;
    // Qt keeps override cursors on a stack, so each one set needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_order->markUpstreamStock();
    QApplication::restoreOverrideCursor();
    m_upstreamMarked = true;
    // Setting m_upstreamMarked raises no signal from the model, so the view has to be told to
    // repaint for the colours to appear.
    lineGrid()->view()->viewport()->update();
}

void TFormCG_DHD::btCommitClick()
{
    if (btCommit->isEnabled())
        m_order->submitUpstream();
}

void TFormCG_DHD::MenuItem_BHSLClick() { suggest<TFormCG_DHD_ReferBH>(); }
void TFormCG_DHD::MenuItem_ModelClick() { suggest<TFormCG_DHD_ReferMX>(); }
void TFormCG_DHD::MenuItem_SalesClick() { suggest<TFormCG_DHD_ReferXS>(); }
void TFormCG_DHD::MenuItem_StocksClick() { suggest<TFormCG_DHD_ReferKC>(); }

void TFormCG_DHD::editPrintFormats() { DMForm::EditPrintFormats(S("DJ"), S("DHD"), this); }

// The key is tried as a shared command first, then as one of this window's, and goes to the base
// class if neither takes it. A view-only or review window skips both and uses the base class
// alone.
void TFormCG_DHD::keyPressEvent(QKeyEvent *event)
{
    if (isViewOnly() || model().reviewMode()) { // no hot key works in review mode
        BillFormBase::keyPressEvent(event);
        return;
    }
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (runSharedHotKey(command)) {
        event->accept();
        return;
    }
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    // A known command counts as handled even when its condition fails. Command 402 on an audited
    // order therefore does nothing, and its key is not passed on to the base class.
    bool handled = true;
    switch (command) {
    case 421: editPrintFormats(); break;
    case 404: if (open) DBGridEh1DblClick(); break;
    case 409: if (open) DMForm::SearchDrug(model().lines(), 0); break;
    case 315: if (editable) Edit_YJS->setFocus(); break;
    // The focus is set before the dialog opens, so it is on the supplier's code when the dialog
    // closes.
    case 401: if (editable) { Edit_DWBM->setFocus(); btTSClick(); } break;
    case 402: if (editable) DBGridEh1Columns3EditButtonClick(); break;
    case 801:
        if (editable && model().lines().currentRow() >= 0)
            model().removeLine(model().lines().currentRow());
        break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

void TFormCG_DHD::closeEvent(QCloseEvent *event)
{
    // The base class may refuse to close; the settings and the log entry are written only after it
    // has accepted.
    BillFormBase::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Read from the controls once more, so a number of days still being typed is saved even if
    // editingFinished has not been sent.
    m_order->showHistory = CheckBox_CGJL->isChecked();
    m_order->departmentFigures = CheckBox_KCSL->isChecked();
    m_order->salesDays = Edit_Days->text().trimmed();
    m_order->writeSettings();
    DMForm::WriteOperationLog(QStringLiteral("退出[") + windowTitle() + QStringLiteral("]"));
}
