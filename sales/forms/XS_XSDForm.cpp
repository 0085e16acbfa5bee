/*
 * Builds and runs the sales outbound window: buildHeader, buildGrid and addSourceCommands create
 * the controls, whose handlers either edit the model's header or call SalesOutbound through
 * m_sale. Changes in the model come back through its signals to refreshOwnControls, which shows
 * the header's values and then calls updateControls to set what may be used. m_built holds back
 * the work on this class's own widgets until they exist, and m_filling marks values being shown so
 * that they are not taken for input. The constructor with a bill number adds a review panel beside
 * the grid. Lines from prescriptions, orders, other sales and imports are taken in by
 * SaleSourceLines, working on the same m_sale.
 */
#include "forms/XS_XSDForm.h"
#include "forms/KC_CLD_POSForm.h"

#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "OperationLog.h"
#include "Rights.h"
#include "RowSetModel.h"
#include "SaleSourceLines.h"
#include "forms/CX_CQWFKJLForm.h"
#include "forms/CX_XFJLForm.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/AssignJE2Form.h"
#include "forms/InputCardForm.h"
#include "forms/InputJGBM2Form.h"
#include "forms/Kc006Form.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SignForm.h"
#include "forms/SearchYPForm.h"
#include "forms/XS113Form.h"
#include "forms/XS_BHDForm.h"
#include "forms/XS_QDYHForm.h"
#include "forms/XS_InputSFZHForm.h"
#include "forms/SaleDialogs.h"
#include "forms/XS_QDYHForm.h"
#include "forms/WholesaleHeader.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormXS_XSD");
// The price entry columns, read-only without the right SJTZ (prices, not costs: they stay shown).
const QString kPriceEntryColumns = QStringLiteral("[YJ][YJ_HS][ZK][DJ][DJ_HS][JE][RT][SE][HJ][DZ]");

// One row of the column table. The editable flag is a starting value that buildGrid may turn
// either way, depending on the user's rights and a global setting.
struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
};
// The order here is the order in which buildGrid adds the columns, and the frozen count set there
// is counted from the start of it.
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false},        {"YPBM", "药品编码", 90, true},   {"YPMC", "药品名称", 150, false},
    {"YPGG", "规格", 90, false},      {"JXMC", "剂型", 50, false},      {"SCCJ", "生产厂家", 120, false},
    {"SCPH", "生产批号", 80, true},   {"SCRQ", "生产日期", 80, false},  {"YXQZ", "有效期至", 80, false},
    {"JLDW", "单位", 40, false},      {"XS", "数量", 78, true},         {"YJ", "原价", 60, true},
    {"ZK", "折扣(%)", 56, true},      {"DJ", "单价", 60, true},         {"DJ_HS", "含税单价", 66, true},
    {"JE", "金额", 70, true},         {"RT", "税率(%)", 56, true},      {"SE", "税额", 60, true},
    {"HJ", "价税合计", 72, true},     {"ZKJE", "折扣额", 60, false},    {"XSCB", "销售成本", 70, false},
    {"XSML", "销售毛利", 70, false},  {"JS", "整件数", 56, true},       {"SS", "散装数", 56, true},
    {"CKBM", "仓库编码", 66, false},  {"CKMC", "仓库名称", 80, false},  {"HWBH", "货位编号", 70, false},
    {"Notes", "备注", 120, true}};

// Selects by the code kept in the item data, not by the shown name. A code that is not in the list
// gives index -1, which leaves the box without a selection.
void setCombo(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

} // namespace

TFormXS_XSD::TFormXS_XSD(QWidget *parent) : BillFormBase(SalesOutbound::Kind(), kForm, parent)
{
    setWindowTitle(QStringLiteral("销售出库单"));
    // Has to exist before buildHeader, which reads the remembered price and class print settings
    // from it for the check boxes.
    m_sale = new SalesOutbound(model(), services());
    buildHeader();
    buildGrid();
    addSourceCommands();
    try {
        DMForm::OpenHotKeys(S("XSD"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    // Until here refreshes return early, so the first fill has to be called explicitly.
    m_built = true;
    refreshOwnControls();
    updateControls();
}

// The panel is built before the bill is opened, so its connections to the lines are in place when
// the data arrives and the first line's verdicts are shown. Review mode is also set first, as it
// turns off the hot keys.
TFormXS_XSD::TFormXS_XSD(QWidget *parent, const QString &billId) : TFormXS_XSD(parent)
{
    model().setReviewMode(true);
    setWindowTitle(windowTitle() + QStringLiteral("复核 ( 单号: ") + billId + QStringLiteral(" )"));
    buildReviewPanel();
    model().openNumber(billId);
}

TFormXS_XSD::~TFormXS_XSD() = default;

// Starts from the dialogs shared by the sale windows and replaces the two focus callbacks, which
// need this window's own controls. The lambdas look the controls up when called, so the set can be
// made before buildHeader has created them.
SalesOutbound::Services TFormXS_XSD::services()
{
    SalesOutbound::Services s = SaleDialogs::Services(*this, S("XSD"), true);
    s.focusField = [this](const QString &field) { focusField(field); };
    s.focusBack = [this] { focusField(S("YPBM")); };
    return s;
}

// Rows and columns of the grid are given by hand, so a new field needs a cell that no other call
// or span below uses. Rights, tool buttons, list contents and connections follow once the controls
// exist.
void TFormXS_XSD::buildHeader()
{
    QGridLayout *grid = headerPanel();
    // Names each edit after its field, so DWBM becomes Edit_DWBM, and returns it for the member.
    const auto place = [this](const char *field, const QString &label, int row, int column, int span = 1) {
        return placeHeaderEdit(S(field), label, row, column, span, S("Edit_") + S(field));
    };
    const auto addLabeled = [this](const QString &label, QWidget *w, int row, int column, int span = 1) {
        placeHeaderWidget(label, w, row, column, span);
    };
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(S(name));
        return box;
    };

    Edit_DWBM = place("DWBM", QStringLiteral("客户"), 1, 0);
    btTS = new QPushButton(QStringLiteral("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setFixedWidth(28);
    grid->addWidget(btTS, 1, 2);
    Edit_DWMC = place("DWMC", QStringLiteral("名称"), 1, 3, 3);
    Edit_DWMC->setReadOnly(true);
    Edit_DWMC->setFocusPolicy(Qt::NoFocus);
    ComboBox_LX = combo("ComboBox_LX");
    ComboBox_LX->addItems({QStringLiteral("零售"), QStringLiteral("批发")});
    addLabeled(QStringLiteral("销售类型"), ComboBox_LX, 1, 7);

    DBLookupComboboxEh_BM = combo("DBLookupComboboxEh_BM");
    addLabeled(QStringLiteral("部门"), DBLookupComboboxEh_BM, 2, 0, 2);
    DBLookupComboboxEh_JBR = combo("DBLookupComboboxEh_JBR");
    addLabeled(QStringLiteral("业务员"), DBLookupComboboxEh_JBR, 2, 3);
    DBLookupComboboxEh_JSFS = combo("DBLookupComboboxEh_JSFS");
    addLabeled(QStringLiteral("结算方式"), DBLookupComboboxEh_JSFS, 2, 5);
    btAssignJE = new QPushButton(QStringLiteral("结算金额分配(&F)"), this);
    btAssignJE->setObjectName(S("btAssignJE"));
    grid->addWidget(btAssignJE, 2, 7);

    ComboBox_SKQX = combo("ComboBox_SKQX");
    ComboBox_SKQX->setEditable(true);
    ComboBox_SKQX->addItems({S("30"), S("50"), S("100"), S("270"), S("360")});
    addLabeled(QStringLiteral("收款期限"), ComboBox_SKQX, 3, 0, 2);
    ComboBox_PJLX = combo("ComboBox_PJLX");
    ComboBox_PJLX->addItems(BLL_2::InvoiceKinds());
    addLabeled(QStringLiteral("票据类型"), ComboBox_PJLX, 3, 3);
    Edit_PJHM = place("PJHM", QStringLiteral("票据号码"), 3, 5);

    Edit_ZHJ = place("ZHJ", QStringLiteral("总合计"), 4, 0, 2);
    Edit_TJE = place("TJE", QStringLiteral("调减"), 4, 3);
    Edit_YJS = place("YJS", QStringLiteral("应收"), 4, 5);
    Edit_SK = place("SK", QStringLiteral("收款"), 5, 0, 2);
    Edit_ZL = place("ZL", QStringLiteral("找零"), 5, 3);
    Edit_WJS = place("WJS", QStringLiteral("未结算"), 5, 5);
    for (QLineEdit *e : {Edit_ZHJ, Edit_ZL, Edit_WJS}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    Edit_BZ = place("BZ", QStringLiteral("备注"), 6, 0, 5);

    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    addLabeled(QStringLiteral("药品条码："), Edit_Codebar, 7, 0, 2);
    CheckBox_Price = new QCheckBox(QStringLiteral("使用当前客户最近一次购买价格"), this);
    CheckBox_Price->setObjectName(S("CheckBox_Price"));
    CheckBox_Price->setChecked(m_sale->lastCustomerPrices());
    grid->addWidget(CheckBox_Price, 7, 3, 1, 2);
    CheckBox_Class = new QCheckBox(QStringLiteral("分类打印"), this);
    CheckBox_Class->setObjectName(S("CheckBox_Class"));
    CheckBox_Class->setChecked(m_sale->classPrint());
    grid->addWidget(CheckBox_Class, 6, 7);
    // Connected after setChecked, because toggled, unlike clicked, is also sent for changes made
    // by code and would store the value just read.
    connect(CheckBox_Class, &QCheckBox::toggled, this, [this](bool on) { m_sale->setClassPrint(on); });
    Label_Balances = new QLabel(this);
    Label_Balances->setObjectName(S("Label_Balances"));
    grid->addWidget(Label_Balances, 7, 5, 1, 3);

    // Rights of the window.
    if (DMForm::LacksOtherRight(false, S("HY_SG"))) {
        // Without the right HY_SG the customer code cannot be typed; choosing a customer through
        // the button beside it remains possible.
        Edit_DWBM->setReadOnly(true);
        Edit_DWBM->setBackgroundRole(QPalette::Button);
    }
    if (DMForm::LacksOtherRight(false, S("CanUsePFJ")))
        ComboBox_LX->setEnabled(false);
    CheckBox_Price->setVisible(!DMForm::LacksOtherRight(false, S("SJTZ")));

    // The first item of the window's layout is expected to be the row of tool buttons. If it is
    // not a horizontal layout the cast gives null and the insertion below is skipped.
    auto *toolRow = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout());
    const auto tool = [this](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(caption);
        return b;
    };
    tbXF = tool("tbXF", QStringLiteral("消费[&X]"));
    tbBH = tool("tbBH", QStringLiteral("补货[&H]"));
    tbCL = tool("tbCL", QStringLiteral("拆零[&C]"));
    tbSZBL = tool("tbSZBL", QStringLiteral("表栏[&B]"));
    tbHotKey = tool("tbHotKey", QStringLiteral("热键[&H]"));
    tbExit = tool("tbExit", QStringLiteral("退出[&E]"));
    if (toolRow) {
        // With eight items in the row the stretch is at index 7, so the six buttons take 7 to 12
        // and the stretch moves to 13, still last.
        const int at = toolRow->count() - 1; // before the stretch
        toolRow->insertWidget(at, tbXF);
        toolRow->insertWidget(at + 1, tbBH);
        toolRow->insertWidget(at + 2, tbCL);
        toolRow->insertWidget(at + 3, tbSZBL);
        toolRow->insertWidget(at + 4, tbHotKey);
        toolRow->insertWidget(at + 5, tbExit);
    }

    try {
        DMForm::OpenDepartments(m_departments, false, true);
        // Loads the methods whose QY_FLAG is T. LX is read along with code and name because
        // updateControls needs it to decide about the split button.
        m_methods.load(FormDM->MainConnection.select(S("select BM,MC,LX from BM_JSFS where QY_FLAG=? order by BM"), {S("T")}));
    } catch (const Db::Error &e) {
        // A failed load is reported and the window still opens, with the lists holding whatever
        // was read before the error.
        FormDM->prompter().error(e.message());
    }
    m_filling = true;
    // The name is what the user sees, while the code travels as item data, which setCombo and the
    // change handlers use.
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    // Items are added in row order, so a box index is also a row of m_methods. updateControls
    // depends on that; sorting or filtering the box alone would give it the wrong LX.
    for (int r = 0; r < m_methods.rowCount(); ++r)
        DBLookupComboboxEh_JSFS->addItem(m_methods.value(r, S("MC")).toString(), m_methods.value(r, S("BM")));
    m_filling = false;

    connect(btTS, &QPushButton::clicked, this, &TFormXS_XSD::btTSClick);
    connect(btAssignJE, &QPushButton::clicked, this, &TFormXS_XSD::btAssignJEClick);
    connect(tbXF, &QToolButton::clicked, this, &TFormXS_XSD::tbXFClick);
    connect(tbBH, &QToolButton::clicked, this, &TFormXS_XSD::tbBHClick);
    connect(tbCL, &QToolButton::clicked, this, &TFormXS_XSD::tbCLClick);
    connect(tbSZBL, &QToolButton::clicked, this, &TFormXS_XSD::tbSZBLClick);
    connect(tbHotKey, &QToolButton::clicked, this, &TFormXS_XSD::tbHotKeyClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormXS_XSD::tbExitClick);
    connect(CheckBox_Price, &QCheckBox::clicked, this, &TFormXS_XSD::CheckBox_PriceClick);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormXS_XSD::Edit_CodebarKeyPress);
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormXS_XSD::DBLookupComboboxEh_BMKeyValueChanged);
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, &TFormXS_XSD::DBLookupComboboxEh_JBRKeyValueChanged);
    connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this, &TFormXS_XSD::DBLookupComboboxEh_JSFSKeyValueChanged);
    connect(ComboBox_LX, &QComboBox::activated, this, [this] {
        // The type is stored as the shown text and not as an index or code, and refreshOwnControls
        // finds it again by that text.
        if (!m_filling && model().header().rowCount() > 0 && !model().isAudited())
            model().header().edit(0, S("LX"), ComboBox_LX->currentText());
    });
    connect(ComboBox_SKQX, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // currentTextChanged is also sent while refreshOwnControls sets the text, so the flag must
        // be tested before the header is touched.
        if (m_filling || model().header().rowCount() == 0 || model().isAudited())
            return;
        bool ok = false;
        const int days = text.trimmed().toInt(&ok);
        // Only a whole number reaches the header: " 30 " is stored as 30, while an empty box or a
        // text such as 30x changes nothing.
        if (ok)
            model().header().edit(0, S("SKQX"), days);
    });
    connect(ComboBox_PJLX, &QComboBox::activated, this, [this](int index) { m_sale->setInvoiceKind(index); });
}

void TFormXS_XSD::buildGrid()
{
    const bool prices = !DMForm::LacksOtherRight(false, S("SJTZ"));
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const LineColumn &c : kColumns) {
        const QString field = S(c.field);
        bool editable = c.editable;
        // The brackets make the search match whole names. A bare HS would be found inside DJ_HS,
        // but [HS] is not.
        if (!prices && kPriceEntryColumns.contains(QLatin1Char('[') + field + QLatin1Char(']')))
            editable = false;
        // These three columns are fixed in the table and become editable when ALLOW_FKC is on. The
        // test follows the one for prices, and the two sets of fields do not overlap.
        if (negative && (field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ") || field == QLatin1String("CKBM")))
            editable = true;
        addLineColumn(field, QString::fromUtf8(c.title), c.width, editable,
                      field == QLatin1String("YPBM") || field == QLatin1String("SCPH") || field == QLatin1String("XS")
                          || field == QLatin1String("CKMC"));
    }
    layout.setFooterShown(true);
    // In the order of the table these are NB, YPBM and YPMC, so number, code and name stay in view
    // while the rest scrolls.
    layout.setFrozenCount(3);
    layout.endUpdate();
    applyLineLayout(S("XSD"), QString());

    GridLayout &settlement = settlementGrid()->gridLayout();
    settlement.beginUpdate();
    settlement.clearColumns();
    settlement.addColumn(S("XH"), QStringLiteral("序号"), 40);
    settlement.addColumn(S("MC"), QStringLiteral("结算方式"), 120);
    settlement.addColumn(S("JSJE"), QStringLiteral("结算金额"), 90);
    // The returned index is that of the last column, 3 after the three above. The loop uses it to
    // lock columns 0 to 2, leaving the document number as the one column not made read-only.
    const int number = settlement.addColumn(S("PH"), QStringLiteral("票据号码"), 160);
    for (int i = 0; i < number; ++i)
        settlement.column(i).readOnly = true;
    settlement.column(number).titleColour = TitleColour::Blue;
    settlement.endUpdate();
    SaleDialogs::ColourLinesOfClassH(*this);
    // A title click orders the lines by that column, the next click of the same one the other way.
    connect(lineGrid(), &DataGrid::titleClicked, this, [this](int column) {
        GridLayout &grid = lineGrid()->gridLayout();
        if (column < 0 || column >= grid.columnCount())
            return;
        // Must be read before the markers are cleared. A first click finds no marker and sorts
        // ascending, a second finds Ascending and sorts descending, and a third sorts ascending
        // again.
        const bool descending = grid.column(column).sortMarker == SortMarker::Ascending;
        {
            // The update object lives for this block only, so the marker changes are finished
            // before the lines are sorted below.
            GridLayout::Update update(grid);
            for (int i = 0; i < grid.columnCount(); ++i)
                grid.column(i).sortMarker = SortMarker::None;
            grid.column(column).sortMarker = descending ? SortMarker::Descending : SortMarker::Ascending;
        }
        model().lines().sortBy(grid.column(column).fieldName, descending);
    });
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &TFormXS_XSD::gridButton);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormXS_XSD::DBGridEh1DblClick);
    BillRowSet &lines = model().lines();
    const auto footers = [this] { showFooterTexts(SalesOutbound::FooterTexts(model().lines())); };
    // Loading, adding, deleting and editing lines each send a different signal, so all four are
    // needed to keep the totals in step with the lines.
    connect(&lines, &QAbstractItemModel::modelReset, this, footers);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, footers);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, footers);
    connect(&lines, &QAbstractItemModel::dataChanged, this, footers);
}

// The row serves only to find the field. The calls on m_sale take no row, so they do not receive
// the one that was clicked.
void TFormXS_XSD::gridButton(int column, int row)
{
    if (model().isAudited())
        return;
    const QString field = lineButtonField(column, row);
    if (field == QLatin1String("YPBM"))
        m_sale->pickDrugs();
    else if (field == QLatin1String("SCPH"))
        m_sale->pickBatch();
    else if (field == QLatin1String("XS"))
        m_sale->editTraceCodes();
    else if (field == QLatin1String("CKMC"))
        m_sale->pickWarehouse();
}

void TFormXS_XSD::buildReviewPanel()
{
    // A second call would add another panel and connect everything twice.
    if (Panel_Review)
        return;
    Panel_Review = new QGroupBox(QStringLiteral("当前行药品复核情况："), this);
    Panel_Review->setObjectName(S("Panel_Review"));
    auto *form = new QFormLayout(Panel_Review);
    const auto choice = [this, form](const char *name, const QString &caption) {
        auto *box = new QComboBox(Panel_Review);
        box->setObjectName(S(name));
        box->addItems({QStringLiteral("合格"), QStringLiteral("不合格")});
        // Adding items to an empty box selects the first of them. Without this reset a line nobody
        // has reviewed would start out showing 合格.
        box->setCurrentIndex(-1);
        form->addRow(caption, box);
        return box;
    };
    DBComboBox_BZQK = choice("DBComboBox_BZQK", QStringLiteral("包装情况："));
    DBComboBox_ZLZK = choice("DBComboBox_ZLZK", QStringLiteral("质量状况："));
    DBComboBox_FHJL = choice("DBComboBox_FHJL", QStringLiteral("复核结论："));
    auto *btSign = new QPushButton(QStringLiteral("签字"), Panel_Review);
    btSign->setObjectName(S("btSign"));
    auto *btAllPassed = new QPushButton(QStringLiteral("全部合格"), Panel_Review);
    btAllPassed->setObjectName(S("btAllPassed"));
    form->addRow(btSign);
    form->addRow(btAllPassed);
    Panel_Review->setMaximumWidth(220);

    // Beside the grid.
    auto *top = qobject_cast<QBoxLayout *>(layout());
    // The position is read before the grid is taken out, so the new row with grid and panel lands
    // in the same place. If the grid is not directly in a box layout the index is -1 and nothing
    // is moved.
    const int at = top ? top->indexOf(lineGrid()) : -1;
    if (at >= 0) {
        // This only takes the grid out of the layout; the widget itself lives on and is added to
        // the new row.
        top->removeWidget(lineGrid());
        auto *row = new QHBoxLayout;
        row->addWidget(lineGrid(), 1);
        row->addWidget(Panel_Review);
        top->insertLayout(at, row, 1);
    }

    BillRowSet &lines = model().lines();
    // The box and the field are parameters of this lambda, so the inner one must copy them. lines
    // refers to the model's own row set, which outlives the call, and may be captured by
    // reference.
    const auto bind = [this, &lines](QComboBox *box, const char *field) {
        connect(box, &QComboBox::activated, this, [this, &lines, box, field] {
            const int row = lines.currentRow();
            if (m_filling || row < 0 || model().isAudited())
                return;
            lines.setValue(row, S(field), box->currentText());
            // The conclusion is the one verdict with a follow-up rule, which runs after the value
            // has been stored in the line.
            if (box == DBComboBox_FHJL)
                m_sale->reviewConclusionChanged(row);
        });
    };
    bind(DBComboBox_BZQK, "BZQK");
    bind(DBComboBox_ZLZK, "ZLZK");
    bind(DBComboBox_FHJL, "FHJL");
    connect(btSign, &QPushButton::clicked, this, &TFormXS_XSD::btSignClick);
    connect(btAllPassed, &QPushButton::clicked, this, &TFormXS_XSD::btAllPassedClick);
    // The panel shows a single line, so it has to follow the selection as well as edits and
    // reloads of the lines.
    connect(lineGrid()->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showReviewOfLine(); });
    connect(&lines, &QAbstractItemModel::dataChanged, this, [this] { showReviewOfLine(); });
    connect(&lines, &QAbstractItemModel::modelReset, this, [this] { showReviewOfLine(); });

    letVoucherButtonPrint();
    showReviewOfLine();
}

void TFormXS_XSD::showReviewOfLine()
{
    if (!Panel_Review)
        return;
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    m_filling = true;
    // A verdict that is empty or not in the list gives index -1 from findText, so the box goes
    // blank and does not keep the verdict of the line shown before.
    for (auto [box, field] : {std::pair{DBComboBox_BZQK, "BZQK"}, std::pair{DBComboBox_ZLZK, "ZLZK"}, std::pair{DBComboBox_FHJL, "FHJL"}})
        box->setCurrentIndex(row >= 0 ? box->findText(lines.value(row, S(field)).toString()) : -1);
    m_filling = false;
}

// The sign-off dialog works from the bill's number, so the bill is saved first and a failed save
// ends the action. commitEdits comes before that so that input still in an editor is part of what
// is saved.
void TFormXS_XSD::SignOffDiscountClick()
{
    commitEdits();
    if (!model().save(true))
        return;
    const QString id = model().billId();
    try {
        TFormXS_QDYH dialog(this, id, m_sale->stockDepartment());
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // What was signed is read back; the totals follow without the promotions.
    if (model().openNumber(id))
        m_sale->recalcTotalsOnly();
}

void TFormXS_XSD::btSignClick()
{
    if (model().isOpen() && !model().isAudited())
        m_sale->signReview();
}

void TFormXS_XSD::btAllPassedClick()
{
    if (model().isOpen() && !model().isAudited())
        m_sale->allPassed();
}

// Lists the header fields that can take the focus. Any other name, such as YPBM, is left to the
// shared method to find among the line's fields.
void TFormXS_XSD::focusField(const QString &field)
{
    focusHeaderOrLine(field, {{"DWBM", Edit_DWBM}, {"BMBM", DBLookupComboboxEh_BM}, {"JBRBM", DBLookupComboboxEh_JBR}, {"JSFSBM", DBLookupComboboxEh_JSFS}});
}

void TFormXS_XSD::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    const BillRowSet &h = model().header();
    // Without a header row the boxes are emptied, the sale type shows the one held by m_sale, and
    // the quantity title uses a factor of 1.
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.value(0, S("BMBM")).toString() : QString();
    setCombo(DBLookupComboboxEh_BM, department);
    // The list is requested for the header's department, so a new BMBM, which arrives here through
    // dataChanged, also renews the salesmen on offer.
    DMForm::ShowEmployees(DBLookupComboboxEh_JBR, m_employees, department, QStringLiteral("销售岗"),
                          open ? h.value(0, S("JBRBM")).toString() : QString(), open ? h.value(0, S("JBRMC")).toString() : QString(), false);
    setCombo(DBLookupComboboxEh_JSFS, open ? h.value(0, S("JSFSBM")).toString() : QString());
    ComboBox_LX->setCurrentIndex(ComboBox_LX->findText(open ? h.value(0, S("LX")).toString() : m_sale->saleType()));
    ComboBox_SKQX->setEditText(open && !h.value(0, S("SKQX")).isNull() ? h.value(0, S("SKQX")).toString() : QString());
    // Keeps an unexpected stored kind inside the list: with four kinds, 6 shows index 3 and -1
    // shows index 0.
    ComboBox_PJLX->setCurrentIndex(qBound(0, m_sale->invoiceKind(), ComboBox_PJLX->count() - 1));
    const SalesOutbound::Balances b = m_sale->balances();
    Label_Balances->setText(open ? BalancesText(b.advance, b.receivable, b.payable) : QString());
    SaleDialogs::TitleQuantity(lineGrid()->gridLayout(), open ? h.value(0, S("FS")).toDouble() : 1);
    m_filling = false;
    updateControls();
}

// The own rules are applied after those of the base class, so they have the last word on the
// controls named here.
void TFormXS_XSD::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    for (QWidget *w : std::initializer_list<QWidget *>{btTS, DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR,
                                                       DBLookupComboboxEh_JSFS, ComboBox_SKQX, ComboBox_PJLX,
                                                       Edit_Codebar, CheckBox_Price})
        w->setEnabled(editable);
    // The right is tested again at each run. Enabling by editable alone would undo the lock that
    // buildHeader set for users without CanUsePFJ.
    ComboBox_LX->setEnabled(editable && !DMForm::LacksOtherRight(false, S("CanUsePFJ")));
    tbXF->setEnabled(model().isOpen());
    tbCL->setEnabled(model().isOpen() && !model().isAudited());
    for (QLineEdit *e : {Edit_ZHJ, Edit_ZL, Edit_WJS, Edit_DWMC})
        e->setReadOnly(true);
    // The reduction and the amount due are locked together, because either of them would let the
    // user change what has to be paid.
    if (DMForm::LacksOtherRight(false, S("JETJ")))
        for (QLineEdit *e : {Edit_TJE, Edit_YJS}) {
            e->setReadOnly(true);
            e->setBackgroundRole(QPalette::Button);
        }
    // Stays -1 when no method is selected, so the split button is then off. Otherwise the box
    // index is used as the row of m_methods.
    int kind = -1;
    const int method = DBLookupComboboxEh_JSFS->currentIndex();
    if (method >= 0 && method < m_methods.rowCount())
        kind = m_methods.value(method, S("LX")).toInt();
    btAssignJE->setEnabled(editable && kind == 9);
    // For other kinds of method the button also leaves the Tab path.
    btAssignJE->setFocusPolicy(kind == 9 ? Qt::StrongFocus : Qt::NoFocus);
}

void TFormXS_XSD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text();
    // The text is taken and the box emptied before the code is handled, so the next scan does not
    // get appended to this one.
    Edit_Codebar->clear();
    if (m_sale->barcodeEntered(text) == SalesOutbound::BoxResult::Empty)
        focusNextChild();
}

void TFormXS_XSD::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    if (DMForm::ChoosePartner(code, name, S("KH")))
        m_sale->applyCustomer(code, false);
}

void TFormXS_XSD::btAssignJEClick()
{
    // updateControls has already checked state and method kind; a call that does not come from a
    // click has to respect the same result.
    if (!btAssignJE->isEnabled())
        return;
    try {
        TFormAssignJE2 dialog(this, model());
        // Must be set between construction and exec, since exec does not return until the dialog
        // is closed.
        dialog.split().RemainingPoints = m_sale->memberPoints();
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // After the split the focus goes on to the confirm button, provided it exists and is enabled
    // at that moment.
    if (QPushButton *ok = findChild<QPushButton *>(S("btOK")); ok && ok->isEnabled())
        ok->setFocus();
}

void TFormXS_XSD::tbBHClick()
{
    // The last number shown is kept in the settings under XSD / ID_BHD, so the list reopens where
    // it was left. With no settings object the list starts empty and nothing is stored.
    const QString remembered = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("XSD"), S("ID_BHD"), QString()).trimmed()
                                                  : QString();
    QString shown;
    try {
        TFormXS_BHD list(this, remembered, QString());
        list.exec();
        // Read while the dialog still exists, into a variable that outlives the try block. After
        // an error the method returns early and the remembered number stays as it was.
        shown = list.shownNumber();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(S("XSD"), S("ID_BHD"), shown);
}

// Does two different things by state: for an audited bill it shows the prescription the bill
// refers to, for an open one it lets the user choose a prescription and takes over its lines.
void TFormXS_XSD::tbCFClick()
{
    if (!model().isOpen())
        return;
    const SaleDialogs::PrescriptionDialogs &dialogs = SaleDialogs::Prescriptions();
    try {
        if (model().isAudited()) {
            const QString number = model().header().text(S("ID_CFD")).trimmed();
            // The prescription dialogs are optional callbacks. They are tested before use, so
            // without them the command does nothing.
            if (dialogs.show && !number.isEmpty())
                dialogs.show(this, number);
            return;
        }
        // The department is tested first, so the user learns that it is missing even when no
        // chooser is set.
        if (BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")) || !dialogs.choose)
            return;
        const QString number = dialogs.choose(this, model().header().text(S("DWBM")).trimmed());
        if (!number.isEmpty())
            SaleSourceLines(*m_sale).fromPrescription(number);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormXS_XSD::tbXFClick()
{
    const QString customer = model().header().rowCount() > 0 ? model().header().text(S("DWBM")).trimmed() : QString();
    if (customer.isEmpty()) {
        FormDM->prompter().warn(QStringLiteral("请先填写[客户]！"), QStringLiteral("提示："));
        return;
    }
    try {
        TFormCX_XFJL dialog(this, customer);
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormXS_XSD::tbCLClick()
{
    // The focus moves to the quantity only if the split took place and the user was already
    // working in the grid; otherwise it stays where it is.
    if (SaleDialogs::SplitToRetail(*this, *m_sale) && lineGrid()->view()->hasFocus())
        focusLineField(S("XS"));
}

void TFormXS_XSD::PriceAnalysisClick()
{
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    // With no current line the analysis opens with an empty drug code and just the customer.
    const QString drug = row >= 0 ? lines.value(row, S("YPBM")).toString() : QString();
    TFormXS113 dialog(this, model().header().text(S("DWBM")), drug);
    dialog.exec();
}

void TFormXS_XSD::MemberCardClick()
{
    QString member, card;
    if (DMForm::InputMemberCard(this, member, card))
        m_sale->memberCardEntered(member, card);
}

void TFormXS_XSD::CheckBox_PriceClick() { m_sale->setLastCustomerPrices(CheckBox_Price->isChecked()); }

void TFormXS_XSD::DBLookupComboboxEh_BMKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    const QString code = DBLookupComboboxEh_BM->currentData().toString();
    // An item without a code is skipped, so this box cannot blank the department. The edit
    // triggers a refresh, which brings the matching salesmen.
    if (!code.isEmpty())
        model().header().edit(0, S("BMBM"), code);
}

void TFormXS_XSD::DBLookupComboboxEh_JBRKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    model().header().edit(0, S("JBRBM"), DBLookupComboboxEh_JBR->currentData().toString());
}

void TFormXS_XSD::DBLookupComboboxEh_JSFSKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    model().header().edit(0, S("JSFSBM"), DBLookupComboboxEh_JSFS->currentData().toString());
    // The new method may be of another kind, and the split button depends on that.
    updateControls();
}

void TFormXS_XSD::tbSZBLClick() { editLineColumns(); }

// Hands over the same table that keyPressEvent searches, not a copy of it.
void TFormXS_XSD::tbHotKeyClick() { DMForm::EditHotKeys(S("XSD"), &m_keys); }

void TFormXS_XSD::tbExitClick() { DMForm::CloseForm(this); }

void TFormXS_XSD::DBGridEh1DblClick() { SaleDialogs::ShowLineDrugPicture(*this, *m_sale); }

// Works on a copy of the current value, because the prompt writes into its argument. apply runs
// only after a confirmation, so cancelling changes nothing.
void TFormXS_XSD::askText(const QString &prompt, const QString &caption, const QString &current,
                          const std::function<void(const QString &)> &apply)
{
    QString value = current;
    if (FormDM->prompter().askText(prompt, caption, value))
        apply(value);
}

void TFormXS_XSD::keyPressEvent(QKeyEvent *event)
{
    // The table is searched before Enter is treated as a step to the next control, so a command
    // assigned to Enter wins. The Enter step comes before the review test and therefore works in
    // review mode too.
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    // Enter moves on to the next control, except in the grids and the barcode box (whose Enter
    // enters the code).
    if (command == 0 && enterMovesOn(event))
        return;
    // No hot key works in review mode.
    if (command == 0 || model().reviewMode()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool open = model().isOpen();
    // Commands that only look at the bill require open, those that change it require editable. A
    // new command has to be put under the right one, as the test in its case is what protects an
    // audited bill.
    const bool editable = open && !model().isAudited();
    BillRowSet &h = model().header();
    // A known command counts as handled even when its condition fails, so the key does not reach
    // the base class as ordinary input.
    bool handled = true;
    switch (command) {
    case 101: findChild<QLineEdit *>(S("Edit_ID"))->setFocus(); break;
    case 421: DMForm::EditPrintFormats(S("DJ"), S("XSD"), this); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 404: if (open) DBGridEh1DblClick(); break;
    case 409: if (open) DMForm::SearchDrug(model().lines(), 0); break;
    case 102: if (editable) findChild<QWidget *>(S("DateTimePicker1"))->setFocus(); break;
    case 111: if (editable) DBLookupComboboxEh_BM->setFocus(); break;
    case 121: if (editable) Edit_DWBM->setFocus(); break;
    case 161: if (editable) DBLookupComboboxEh_JBR->setFocus(); break;
    case 171: if (editable) ComboBox_LX->setFocus(); break;
    case 181:
    case 182: if (editable) ComboBox_SKQX->setFocus(); break;
    case 191: if (editable) ComboBox_PJLX->setFocus(); break;
    case 192: if (editable) Edit_PJHM->setFocus(); break;
    case 301: if (editable) Edit_Codebar->setFocus(); break;
    case 311: if (editable) Edit_TJE->setFocus(); break;
    case 312:
    case 322: if (editable) Edit_SK->setFocus(); break;
    case 341: if (editable) DBLookupComboboxEh_JSFS->setFocus(); break;
    case 352: if (editable) Edit_BZ->setFocus(); break;
    case 361: if (editable) focusField(S("YPBM")); break;
    case 401: if (editable) btTSClick(); break;
    case 402: if (editable) m_sale->pickDrugs(); break;
    case 403: if (editable) m_sale->pickBatch(); break;
    case 405: if (editable) m_sale->editTraceCodes(); break;
    case 406:
        // The whole discount changes prices, so it needs the same right SJTZ that opens the price
        // columns in buildGrid.
        if (editable && !DMForm::LacksOtherRight(false, S("SJTZ")))
            askText(QStringLiteral("请输入整单折扣："), QStringLiteral("整单折扣"), h.text(S("ZDZK")),
                    [this](const QString &v) { m_sale->setWholeDiscount(v); });
        break;
    case 407:
        if (editable)
            askText(QStringLiteral("请输入付(副)数："), QStringLiteral("付(副)数"), h.text(S("FS")),
                    [this](const QString &v) { m_sale->setDoses(v); });
        break;
    case 408: if (editable) MemberCardClick(); break;
    case 410:
        // The drug code comes from the current line, so the window opens only when there is one.
        if (editable && model().lines().currentRow() >= 0) {
            TFormKc006 dialog(this, model().lines().value(model().lines().currentRow(), S("YPBM")).toString(), QString());
            dialog.exec();
        }
        break;
    case 430: if (editable) SignOffDiscountClick(); break;
    case 435: if (editable) PriceAnalysisClick(); break;
    // Follows the model's own audit and unaudit flags instead of editable, since unaudit applies
    // to bills that can no longer be edited.
    case 501: if (open && model().controls().audit) btOKClick(); break;
    case 502: if (open && model().controls().unaudit) btNotOKClick(); break;
    case 801: if (editable) m_sale->deleteCurrentLine(); break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

void TFormXS_XSD::closeEvent(QCloseEvent *event)
{
    BillFormBase::closeEvent(event);
    // The base class may refuse the close, so it is asked first; the log entry and the settings
    // are written only for a window that really closes. In review mode the logged title includes
    // the bill number.
    if (!event->isAccepted())
        return;
    DMForm::WriteOperationLog(QStringLiteral("退出[") + windowTitle() + QStringLiteral("]"));
    m_sale->writeSettings();
}

void TFormXS_XSD::addSourceCommands()
{
    connect(addToolButton(S("tbCF"), QStringLiteral("处方[&I]")), &QToolButton::clicked, this, &TFormXS_XSD::tbCFClick);
    auto *reference = addToolButton(S("tbCK"), QStringLiteral("参考[&K]"));
    // The button is the menu's parent, so the menu is deleted with it.
    auto *menu = new QMenu(reference);
    connect(menu->addAction(QStringLiteral("销售订货单(&D)")), &QAction::triggered, this, [this] { PopupMenu1_DHDClick(true); });
    connect(menu->addAction(QStringLiteral("销售出库单(&C)")), &QAction::triggered, this, [this] { PopupMenu1_DHDClick(false); });
    reference->setMenu(menu);
    // A click opens the menu at once; the button has no action of its own.
    reference->setPopupMode(QToolButton::InstantPopup);
    connect(addToolButton(S("tbImport"), QStringLiteral("导入[&I]")), &QToolButton::clicked, this, &TFormXS_XSD::tbImportClick);
}

// Both menu entries end here. The flag selects the table, XDD_ZB for orders or XSD_ZB for sales,
// as well as the copying method, and the two must agree because a number is looked up in its own
// kind of bill.
void TFormXS_XSD::PopupMenu1_DHDClick(bool fromOrder)
{
    if (!model().isOpen() || model().isAudited() || BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
        return;
    const QString id = PickSourceBill(this, m_sale->stockDepartment(), model().header().text(S("DWBM")),
                                      fromOrder ? S("XDD_ZB") : S("XSD_ZB"),
                                      fromOrder ? QStringLiteral("销售订货单") : QStringLiteral("销售出库单"));
    SaleSourceLines lines(*m_sale);
    if (fromOrder)
        lines.copyFromOrder(id);
    else
        lines.copyFromSale(id);
}

void TFormXS_XSD::tbImportClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    // Counted before the import and captured by value, because the count is different once the
    // lines have been added.
    const int before = model().lines().rowCount();
    // Completion starts one line before the old end, so the last line present before the import is
    // included. With five lines it starts at index 4, with none at 0, where qMax prevents -1.
    importLines(S("XSD"), [this, before] { SaleSourceLines(*m_sale).completeImportedLines(qMax(0, before - 1)); });
}
