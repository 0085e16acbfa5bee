/*
 * Runs the counter sale window: it builds the header, line grid and buttons around a RetailSale
 * and passes the cashier's scans, clicks and hot keys to it. RetailSale calls back into the window
 * through the service lambdas set in the constructor, for payment and for moving the focus.
 * Changes come back the other way as model signals, which refreshOwnControls turns into combo,
 * balance and label contents before updateControls sets what is enabled. Two flags order this
 * traffic: m_built holds refreshes back until construction is done, and m_filling marks changes
 * made by the window itself. Settings are written when a close is accepted.
 */
#include "forms/XS_XSD_POSForm.h"
#include "forms/CodeLookupWidgets.h"

#include "BillGridDataSet.h"
#include "Startup.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "AmountSound.h"
#include "DataModule.h"
#include "GridRules.h"
#include "NumberFormat.h"
#include "OperationLog.h"
#include "Prescription.h"
#include "Rights.h"
#include "Rounding.h"
#include "forms/CodePickLists.h"
#include "forms/CounterKeys.h"
#include "forms/CounterScreen.h"
#include "forms/WholesaleHeader.h"
#include "forms/DataGrid.h"
#include "forms/PrescriptionWindows.h"
#include "forms/SaleDialogs.h"
#include "forms/AssignJE2Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QScreen>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Latin-1 conversion, so it suits ASCII names of fields, rights and objects only. Chinese text
// goes through QStringLiteral, and the column titles through fromUtf8.
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormXS_XSD_POS");
// Key for what belongs to the counter and not to the window class: the hot key table, the saved
// line layout, the sale services and the print right.
const QString kCounter = QStringLiteral("XSD_POS");
// Each name is bracketed so that a search matches a whole field: "[DJ]" is found in its own entry
// and not inside "[DJ_HS]". Look names up with the brackets on.
const QString kPriceColumns = QStringLiteral("[YJ][YJ_HS][ZK][DJ][DJ_HS][JE][RT][SE][HJ][DZ]");

// One line column before rights and settings are applied; buildGrid may rename it, leave it out or
// change its editable flag.
struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
};
// The order here is the order on screen. buildGrid freezes the first three columns, so NB, YPBM
// and YPMC stay in view while the rest scroll; moving entries at the top changes what is frozen.
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false},       {"YPBM", "药品编码", 90, true},  {"YPMC", "药品名称", 160, false},
    {"YPGG", "规格", 90, false},     {"JXMC", "剂型", 50, false},     {"SCCJ", "生产厂家", 120, false},
    {"SCPH", "生产批号", 80, true},  {"SCRQ", "生产日期", 80, false}, {"YXQZ", "有效期至", 80, false},
    {"JLDW", "单位", 40, false},
    {"XS", "数量", 60, true},        {"DJ_LSJ", "零售价", 60, false}, {"ZK", "折扣(%)", 56, true},
    {"DJ", "单价", 60, true},        {"JE", "金额", 70, false},       {"ZKJE", "折扣额", 60, false},
    {"KCSL", "库存数量", 66, false}, {"ZP", "赠品", 36, true},        {"JF", "积分", 36, true},
    {"HWBH", "货位编号", 70, false}, {"CKBM", "仓库编码", 66, false}, {"CKMC", "仓库名称", 80, false}};

// findData gives -1 for a code that is not in the list, which leaves the combo with nothing
// selected instead of the previous entry.
void setCombo(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }
// An exact 0 becomes an empty text, so unused balances and amounts show as blank boxes; anything
// else is formatted with two decimals and trimmed.
QString amountText(double v) { return v == 0 ? QString() : DMForm::FormatNumber(12, 2, false, v).trimmed(); }

} // namespace

// The order matters: RetailSale first, because buildHeader reads its settings; then the controls,
// the hot keys and the signals; the bill is opened last, so its first changes already reach the
// finished window.
TFormXS_XSD_POS::TFormXS_XSD_POS(QWidget *parent, const QString &billId) : BillFormBase(RetailSale::Kind(), kForm, parent)
{
    DMForm::WriteOperationLog(QStringLiteral("进入[前台销售]"));
    setWindowTitle(DMForm::ProductTitle() + QLatin1Char(' ') + kSoftVersion + QStringLiteral(" － ") + FormDM->GlobalSettings.DWMC
                   + QStringLiteral("专用"));
    const bool seeStock = !DMForm::LacksOtherRight(false, S("POS_SEE_KCSL"));
    SalesOutbound::Services sale = SaleDialogs::Services(*this, kCounter, seeStock);
    // These replace or complete the services that SaleDialogs supplies, so that focus requests
    // from the sale land on this window's own controls.
    sale.focusField = [this](const QString &field) { focusField(field); };
    sale.focusBack = [this] { focusField(S("YPBM")); };
    RetailSale::Services counter;
    counter.takePayment = [this](RetailSale &r) { return payment(r); };
    counter.focusScanBox = [this] {
        // The lambda is handed over before buildHeader has created the scan box, hence the null
        // test. A disabled box, as on a bill that cannot be edited, is left alone.
        if (Edit_Codebar && Edit_Codebar->isEnabled())
            Edit_Codebar->setFocus();
    };
    m_retail = new RetailSale(model(), std::move(sale), std::move(counter));
    buildHeader();
    buildGrid();
    m_counterKeys = std::make_unique<CounterKeys>(*this);
    m_counterKeys->addToolButtons();
    // The counter prints its receipt with 打印(&P); the frame's bill print would take Alt+P too.
    for (const char *name : {"btOK", "btNotOK", "btJSLC", "btJZPZ", "tbPrint"})
        if (QWidget *w = findChild<QWidget *>(S(name)))
            w->hide();
    try {
        DMForm::OpenHotKeys(kCounter, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the counter still works through its buttons.
    }
    // Needs both the key table loaded above and the label made in buildHeader.
    showCashKey();
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    // Header changes of any field arrive here, so the total is sent to the customer display only
    // when it differs from the last one sent. If YJS goes from 0 to 25.5 the display is updated
    // once; a later edit of the customer leaves 25.5 and sends nothing. With no open bill the
    // amount counts as 0.
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] {
        const double due = model().isOpen() ? model().header().value(0, S("YJS")).toDouble() : 0;
        if (due != m_shownDue) {
            m_shownDue = due;
            ShowOnCustomerDisplay(CustomerDisplay::Total, due);
        }
    });
    // Opened before the bill, so that a total which changes while the bill loads has a display to
    // go to.
    OpenCustomerDisplay();
    // From here on refreshOwnControls and updateControls do their work; before this they return
    // early because controls and bill are not complete.
    m_built = true;
    if (billId.isEmpty())
        m_retail->newBill();
    else
        model().openNumber(billId);
    refreshOwnControls();
    updateControls();
}

// Defaulted in this file, where CounterKeys is a complete type, which destroying a std::unique_ptr
// to it requires.
TFormXS_XSD_POS::~TFormXS_XSD_POS() = default;

void TFormXS_XSD_POS::OpenCustomerDisplay() { m_display.open(); }

void TFormXS_XSD_POS::ShowOnCustomerDisplay(int kind, double value) { m_display.show(kind, value); }

void TFormXS_XSD_POS::exec()
{
    ShowModal(*this, true, Edit_Codebar);
}

// Called by RetailSale through the takePayment service. True means the payment dialog was
// accepted; cancelling gives false, and so does a database error, after its message has been
// shown.
bool TFormXS_XSD_POS::payment(RetailSale &sale)
{
    try {
        BillRowSet &h = sale.model().header();
        const bool sound = m_retail->settings().sound;
        if (sound)
            PlayAmountSound(QStringLiteral("总计"), h.value(0, S("YJS")).toDouble());
        // The dialog works on the same bill model and gets a callback to the customer display, so
        // it can show amounts while it is still open.
        TFormAssignJE2 dialog(this, sale.model(), LoadVoucherOptions(sale.model().connection()),
                              [this](int kind, double value) { ShowOnCustomerDisplay(kind, value); });
        PaymentSplit &split = dialog.split();
        split.IsMember = sale.sale().member();
        // Sums JE over the lines whose DZ is not "T"; an empty DZ counts as not discountable too.
        // With lines of 30 (DZ "T"), 20 and 5.5 the result is 25.5. It is reset to 0 first because
        // the loop only adds.
        split.NonDiscountAmount = 0;
        for (int row = 0; row < sale.model().lines().rowCount(); ++row)
            if (sale.model().lines().value(row, S("DZ")).toString() != QLatin1String("T"))
                split.NonDiscountAmount += sale.model().lines().value(row, S("JE")).toDouble();
        // Without a member there are no points to pay with, so 0 is passed and memberPoints is not
        // asked.
        split.RemainingPoints = sale.sale().member() ? sale.sale().memberPoints() : 0;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The received amount and the change are read from the header only after acceptance; a
        // cancelled dialog has returned above and announces neither.
        ShowOnCustomerDisplay(CustomerDisplay::Change, h.value(0, S("ZL")).toDouble());
        if (sound) {
            PlayAmountSound(QStringLiteral("收款"), h.value(0, S("SK")).toDouble());
            PlayAmountSound(QStringLiteral("找零"), h.value(0, S("ZL")).toDouble());
        }
        return true;
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return false;
    }
}

// Runs once, after m_retail exists and before buildGrid. Widgets are placed and given their
// starting values first and the signals are connected at the end, so filling the controls triggers
// none of the slots.
void TFormXS_XSD_POS::buildHeader()
{
    QGridLayout *grid = headerPanel();
    // The field name also makes the object name: "TJE" gives a box called Edit_TJE.
    const auto place = [this](const char *field, const QString &label, int row, int column, int span = 1) {
        return placeHeaderEdit(S(field), label, row, column, span, S("Edit_") + S(field));
    };
    const auto labeled = [this](const QString &label, QWidget *w, int row, int column, int span = 1) {
        placeHeaderWidget(label, w, row, column, span);
    };
    // For boxes tied to no field of the bill: refreshOwnControls writes their text. They take no
    // focus, so Tab passes them by.
    const auto readOnlyBox = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        return e;
    };

    lbTitle = new QLabel(this);
    lbTitle->setObjectName(S("lbTitle"));
    // The row returned for the title also carries the MSG text used for the message box below.
    const Db::Row options = CounterScreen::ShowTitle(lbTitle);
    // The account set's message to the cashiers, beside the header; a narrow screen has no room.
    Memo_Message = new QPlainTextEdit(this);
    Memo_Message->setObjectName(S("Memo_Message"));
    Memo_Message->setReadOnly(true);
    Memo_Message->setFocusPolicy(Qt::NoFocus);
    Memo_Message->setPlainText(options.has(S("MSG")) ? options.text(S("MSG")) : QString());
    // A width of exactly 1024 still shows the message, and so does a system that reports no
    // primary screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->size().width() < 1024)
        Memo_Message->hide();
    // Beside the number and the date the frame puts on the first row.
    grid->addWidget(lbTitle, 0, 4, 1, 4);
    Memo_Message->setMaximumWidth(220);
    grid->addWidget(Memo_Message, 1, 8, 4, 1);

    Edit_DWBM = place("DWBM", QStringLiteral("客户"), 1, 0);
    btTS = new QPushButton(QStringLiteral("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setFixedWidth(28);
    // Clicking the button does not take the focus from the field the cashier is in.
    btTS->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(btTS, 1, 2);
    Edit_DWMC = place("DWMC", QStringLiteral("名称"), 1, 3);
    Edit_DWMC->setReadOnly(true);
    Edit_DWMC->setFocusPolicy(Qt::NoFocus);
    ComboBox_LX = new QComboBox(this);
    ComboBox_LX->setObjectName(S("ComboBox_LX"));
    ComboBox_LX->addItems({QStringLiteral("零售"), QStringLiteral("批发")});
    labeled(QStringLiteral("销售类型"), ComboBox_LX, 1, 5);

    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    labeled(QStringLiteral("部门"), DBLookupComboboxEh_BM, 2, 0, 2);
    DBLookupComboboxEh_JBR = new QComboBox(this);
    DBLookupComboboxEh_JBR->setObjectName(S("DBLookupComboboxEh_JBR"));
    labeled(QStringLiteral("营业员"), DBLookupComboboxEh_JBR, 2, 3);
    // The customer's balances and points, each blank when zero.
    auto *balances = new QHBoxLayout;
    // Adds a caption and a named, empty label to the row; refreshOwnControls fills it later.
    const auto balance = [this, balances](const char *name, const QString &caption) {
        balances->addWidget(new QLabel(caption, this));
        auto *box = new QLabel(this);
        box->setObjectName(S(name));
        box->setMinimumWidth(60);
        balances->addWidget(box);
        return box;
    };
    stYUSYE = balance("stYUSYE", QStringLiteral("预收余额"));
    stYINSYE = balance("stYINSYE", QStringLiteral("应收余额"));
    stYINFYE = balance("stYINFYE", QStringLiteral("应付余额"));
    stLJJF = balance("stLJJF", QStringLiteral("累计积分"));
    stSYJF = balance("stSYJF", QStringLiteral("剩余积分"));
    grid->addLayout(balances, 2, 5, 1, 3);

    Edit_ZHJ = place("ZHJ", QStringLiteral("合计"), 3, 0, 2);
    Edit_ZHJ->setReadOnly(true);
    Edit_ZHJ->setFocusPolicy(Qt::NoFocus);
    Edit_TJE = place("TJE", QStringLiteral("调减"), 3, 3);
    Edit_YJS = place("YJS", QStringLiteral("应收"), 3, 5);
    // Reached by mouse only: tabbing through the header skips the two amounts, so they are not
    // changed in passing.
    for (QLineEdit *e : {Edit_TJE, Edit_YJS})
        e->setFocusPolicy(Qt::ClickFocus);

    Edit_YS = readOnlyBox("Edit_YS");
    labeled(QStringLiteral("前单应收"), Edit_YS, 4, 0, 2);
    Edit_SK = readOnlyBox("Edit_SK");
    labeled(QStringLiteral("前单收款"), Edit_SK, 4, 3);
    Edit_ZL = readOnlyBox("Edit_ZL");
    labeled(QStringLiteral("前单找零"), Edit_ZL, 4, 5);

    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    labeled(QStringLiteral("药品条码："), Edit_Codebar, 5, 0, 2);
    CheckBox_Price = new QCheckBox(QStringLiteral("使用当前客户最近一次购买价格"), this);
    CheckBox_Price->setObjectName(S("CheckBox_Price"));
    CheckBox_Sound = new QCheckBox(QStringLiteral("语音报价"), this);
    CheckBox_Sound->setObjectName(S("CheckBox_Sound"));
    CheckBox_SearchFast = new QCheckBox(QStringLiteral("检索加速"), this);
    CheckBox_SearchFast->setObjectName(S("CheckBox_SearchFast"));
    for (QCheckBox *b : {CheckBox_Price, CheckBox_Sound, CheckBox_SearchFast})
        b->setFocusPolicy(Qt::NoFocus);
    // The boxes start from the sale's own state. They are connected below to clicked, which
    // setChecked does not emit, so this does not write the values back.
    CheckBox_Price->setChecked(m_retail->sale().lastCustomerPrices());
    CheckBox_Sound->setChecked(m_retail->settings().sound);
    CheckBox_SearchFast->setChecked(m_retail->settings().searchFast);
    grid->addWidget(CheckBox_Price, 5, 3, 1, 2);
    grid->addWidget(CheckBox_Sound, 5, 5);
    grid->addWidget(CheckBox_SearchFast, 5, 6);
    stYPMC = new QLabel(this);
    stYPMC->setObjectName(S("stYPMC"));
    QFont big = stYPMC->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    stYPMC->setFont(big);
    grid->addWidget(stYPMC, 6, 0, 1, 8);

    // The bill's buttons, below the grid.
    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(S(name));
        buttons->addWidget(b);
        return b;
    };
    // Exact cash has no button of its own: its key is shown beside the bill's buttons.
    stCashKey = new QLabel(this);
    stCashKey->setObjectName(S("stCashKey"));
    buttons->addWidget(stCashKey);
    buttons->addStretch();
    btLD = button("btLD", QStringLiteral("落单(&L)"));
    btGD = button("btGD", QStringLiteral("挂单(&G)"));
    btDY = button("btDY", QStringLiteral("打印(&P)"));
    btJS = button("btJS", QStringLiteral("结算(&J)"));
    btExit = button("btExit", QStringLiteral("退出"));
    // Lets Enter press this button while it has the focus. Edit_CodebarKeyPress relies on that:
    // Enter in an empty scan box moves here, and a second Enter commits the bill.
    btLD->setAutoDefault(true);
    if (auto *top = qobject_cast<QVBoxLayout *>(layout()))
        top->addLayout(buttons);

    // Rights of the counter.
    if (DMForm::LacksOtherRight(false, S("HY_SG"))) {
        // Without this right a customer code cannot be typed; the btTS button still lets the
        // cashier choose one from the list.
        Edit_DWBM->setReadOnly(true);
        Edit_DWBM->setFocusPolicy(Qt::NoFocus);
        Edit_DWBM->setBackgroundRole(QPalette::Button);
    }
    // The same right also decides whether the price columns can be edited and whether the
    // whole-bill discount key works.
    CheckBox_Price->setVisible(!DMForm::LacksOtherRight(false, S("SJTZ")));

    // If the departments cannot be read the error is shown and the window still opens, with an
    // empty list.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    m_filling = true;
    // The name is displayed and the code BM is kept as item data; setCombo searches by that code
    // and the change slot writes it to the bill.
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    m_filling = false;

    connect(btTS, &QPushButton::clicked, this, &TFormXS_XSD_POS::btTSClick);
    connect(btLD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btLDClick);
    connect(btGD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btGDClick);
    connect(btDY, &QPushButton::clicked, this, &TFormXS_XSD_POS::btDYClick);
    connect(btJS, &QPushButton::clicked, this, &TFormXS_XSD_POS::btJSClick);
    // Goes through close, so leaving by this button passes the same checks in closeEvent as
    // Escape.
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
    tbCL = addToolButton(S("tbCL"), QStringLiteral("拆零[&C]"));
    connect(tbCL, &QToolButton::clicked, this, [this] {
        // The quantity is offered for typing only if the split took place and the cashier was in
        // the grid; otherwise the focus stays put.
        if (SaleDialogs::SplitToRetail(*this, m_retail->sale()) && lineGrid()->view()->hasFocus())
            focusField(S("XS"));
    });
    tbCF = addToolButton(S("tbCF"), QStringLiteral("处方[&I]"));
    connect(tbCF, &QToolButton::clicked, this, &TFormXS_XSD_POS::tbCFClick);
    SaleDialogs::ColourLinesOfClassH(*this);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this,
            [this] { SaleDialogs::ShowLineDrugPicture(*this, m_retail->sale()); });
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormXS_XSD_POS::Edit_CodebarKeyPress);
    // activated is emitted for the user's choice and not for setCurrentIndex, so refreshes of the
    // combos do not edit the bill.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormXS_XSD_POS::DBLookupComboboxEh_BMKeyValueChanged);
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, &TFormXS_XSD_POS::DBLookupComboboxEh_JBRKeyValueChanged);
    connect(ComboBox_LX, &QComboBox::activated, this, [this] {
        if (!m_filling && model().isOpen())
            model().header().edit(0, S("LX"), ComboBox_LX->currentText());
    });
    connect(CheckBox_Price, &QCheckBox::clicked, this, [this](bool on) { m_retail->sale().setLastCustomerPrices(on); });
    connect(CheckBox_Sound, &QCheckBox::clicked, this, [this](bool on) { m_retail->settings().sound = on; });
    // The choice is kept twice: in the settings, which are saved on closing, and in the running
    // sale. The counter mode is read, changed in one member and set back, so its other members
    // keep their values.
    connect(CheckBox_SearchFast, &QCheckBox::clicked, this, [this](bool on) {
        m_retail->settings().searchFast = on;
        SalesOutbound::CounterMode mode = m_retail->sale().counterMode();
        mode.fastSearch = on;
        m_retail->sale().setCounterMode(mode);
    });
}

// Turns kColumns into the grid's columns according to rights and global settings. These are read
// once here, so a change of rights shows in the columns only when the window is opened again.
void TFormXS_XSD_POS::buildGrid()
{
    const bool prices = !DMForm::LacksOtherRight(false, S("SJTZ"));
    const bool giftsAndPoints = !DMForm::LacksOtherRight(false, S("YPTZ"));
    const bool seeStock = !DMForm::LacksOtherRight(false, S("POS_SEE_KCSL"));
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const LineColumn &c : kColumns) {
        QString field = S(c.field);
        QString title = QString::fromUtf8(c.title);
        // The price or amount column may be shown by another field. The title follows: DJ_HS
        // becomes the unit price with tax, any other replacement the total with tax.
        if (const QString shown = CounterScreen::ShownPriceField(field); shown != field) {
            field = shown;
            title = field == QLatin1String("DJ_HS") ? QStringLiteral("含税单价") : QStringLiteral("价税合计");
        }
        if (field == QLatin1String("KCSL") && !seeStock)
            continue;
        bool editable = c.editable;
        // Tested after the replacement above, with the field really shown; that is why
        // kPriceColumns lists both DJ and DJ_HS.
        if (!prices && kPriceColumns.contains(QLatin1Char('[') + field + QLatin1Char(']')))
            editable = false;
        if (!giftsAndPoints && (field == QLatin1String("ZP") || field == QLatin1String("JF")))
            editable = false;
        // With negative stock allowed the batch's dates and the warehouse are typed too.
        const bool negativeStock = FormDM->GlobalSettings.ALLOW_FKC;
        // Comes after the rights checks and can only switch editing on, for three fields that
        // those checks do not touch.
        if (negativeStock && (field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ") || field == QLatin1String("CKBM")))
            editable = true;
        // The last argument gives the cell its button. Keep these fields in step with gridButton,
        // which ignores buttons of any others; CKBM has one only when negative stock is allowed.
        addLineColumn(field, title, c.width, editable,
                      field == QLatin1String("YPBM") || field == QLatin1String("SCPH")
                          || (negativeStock && field == QLatin1String("CKBM")));
    }
    layout.setFooterShown(true);
    layout.setFrozenCount(3);
    layout.endUpdate();
    applyLineLayout(kCounter, QString());
    // The frame may have no settlement grid. Where there is one it is for display only: all its
    // columns are made read-only after they are added.
    if (DataGrid *payments = settlementGrid()) {
        GridLayout &settlement = payments->gridLayout();
        settlement.beginUpdate();
        settlement.clearColumns();
        settlement.addColumn(S("XH"), QStringLiteral("序号"), 40);
        settlement.addColumn(S("MC"), QStringLiteral("结算方式"), 120);
        settlement.addColumn(S("SK"), QStringLiteral("收款"), 90);
        settlement.addColumn(S("ZL"), QStringLiteral("找零"), 90);
        settlement.addColumn(S("JSJE"), QStringLiteral("结算金额"), 90);
        for (int i = 0; i < settlement.columnCount(); ++i)
            settlement.column(i).readOnly = true;
        settlement.endUpdate();
    }
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &TFormXS_XSD_POS::gridButton);
    BillRowSet &lines = model().lines();
    // The footer is worked out afresh from all lines on each reset, insertion, removal or edit, so
    // no running total has to be kept.
    const auto footers = [this] { showFooterTexts(SalesOutbound::FooterTexts(model().lines())); };
    connect(&lines, &QAbstractItemModel::modelReset, this, footers);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, footers);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, footers);
    connect(&lines, &QAbstractItemModel::dataChanged, this, footers);
}

void TFormXS_XSD_POS::showCashKey()
{
    // With no key assigned the label stays empty. If the key text is F9, for example, it reads
    // 现金结账[F9].
    const QString key = m_keys.keyText(600);
    stCashKey->setText(key.isEmpty() ? QString() : QStringLiteral("现金结账[") + key + QLatin1Char(']'));
}

void TFormXS_XSD_POS::gridButton(int column, int row)
{
    // An audited bill still shows its buttons, so the click is refused here.
    if (model().isAudited())
        return;
    const QString field = lineButtonField(column, row);
    if (field == QLatin1String("YPBM"))
        m_retail->sale().pickDrugs();
    else if (field == QLatin1String("SCPH"))
        m_retail->sale().pickBatch();
    else if (field == QLatin1String("CKBM"))
        m_retail->sale().pickWarehouse();
}

void TFormXS_XSD_POS::focusField(const QString &field)
{
    // The three listed fields lead to this window's header controls; other names, such as YPBM or
    // XS, are left to the frame's lookup.
    focusHeaderOrLine(field, {{"DWBM", Edit_DWBM}, {"BMBM", DBLookupComboboxEh_BM}, {"JBRBM", DBLookupComboboxEh_JBR}});
}

// Copies the bill into the controls that are not bound to it. Setting them can raise signals that
// lead back here, and m_filling cuts that loop; it must be false again on leaving or no later
// refresh would run.
void TFormXS_XSD_POS::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.value(0, S("BMBM")).toString() : QString();
    setCombo(DBLookupComboboxEh_BM, department);
    // The list of employees depends on the department, so both come from the same header row and
    // are refreshed together. The bill's own code and name are passed along with it.
    DMForm::ShowEmployees(DBLookupComboboxEh_JBR, m_employees, department, QStringLiteral("销售岗"),
                          open ? h.value(0, S("JBRBM")).toString() : QString(),
                          open ? h.value(0, S("JBRMC")).toString() : QString(), false);
    // With no bill open the combo shows the type held by the sale.
    ComboBox_LX->setCurrentIndex(ComboBox_LX->findText(open ? h.value(0, S("LX")).toString() : m_retail->sale().saleType()));
    const SalesOutbound::Balances b = m_retail->sale().balances();
    stYUSYE->setText(open ? amountText(b.advance) : QString());
    stYINSYE->setText(open ? amountText(b.receivable) : QString());
    stYINFYE->setText(open ? amountText(b.payable) : QString());
    const QString customer = open ? h.value(0, S("DWBM")).toString() : QString();
    // This method runs on each header and line change, so the points are queried only when the
    // customer differs from the one last shown. The code is remembered before the query: if that
    // fails both labels are blank and it is not repeated with each keystroke.
    if (customer != m_pointsOf) {
        m_pointsOf = customer;
        Db::Row points;
        try {
            if (!customer.isEmpty())
                points = model().connection().first(S("select LJJF,SYJF from BM_WLDW where BM=?"), {customer});
        } catch (const Db::Error &) {
        }
        stLJJF->setText(points.count() > 0 ? amountText(points.number(S("LJJF"))) : QString());
        stSYJF->setText(points.count() > 0 ? amountText(points.number(S("SYJF"))) : QString());
    }
    // The quantity column names the doses when they are not 1.
    SaleDialogs::TitleQuantity(lineGrid()->gridLayout(), open ? h.value(0, S("FS")).toDouble() : 1);
    const BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    // Shows the current line's name and price, and nothing when there is no current line or no
    // drug on it yet. With two price decimals a price of 12.5 is shown as ￥12.50.
    stYPMC->setText(row >= 0 && row < lines.rowCount() && !lines.value(row, S("YPMC")).toString().isEmpty()
                        ? lines.value(row, S("YPMC")).toString() + QStringLiteral("  ￥")
                              + QString::number(lines.value(row, CounterScreen::ShownPriceField(S("DJ"))).toDouble(), 'f',
                                                 FormDM->GlobalSettings.PriceDecimals)
                        : QString());
    // Amounts of the bill before this one, so the cashier can still see the change due after the
    // next bill has begun.
    const RetailSale::Previous p = m_retail->previous();
    Edit_YS->setText(amountText(p.due));
    Edit_SK->setText(amountText(p.received));
    Edit_ZL->setText(amountText(p.change));
    m_filling = false;
    updateControls();
}

// One button with two uses: on an audited bill it opens the prescription already recorded, if
// there is one; on an open bill it lets the cashier choose one and take it over.
void TFormXS_XSD_POS::tbCFClick()
{
    if (!model().isOpen())
        return;
    BillRowSet &h = model().header();
    RowSetModel incompatibilities;
    try {
        Prescription::LoadIncompatibilities(model().connection(), incompatibilities);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    if (model().isAudited()) {
        const QString number = h.text(S("ID_CFD")).trimmed();
        if (!number.isEmpty())
            PrescriptionWindows::OpenPrescription(this, &incompatibilities, h.text(S("DWBM")), number, 0);
        return;
    }
    // A prescription is not chosen until the bill has its department.
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return;
    const PrescriptionPickResult picked = PrescriptionWindows::ChoosePrescription(this, &incompatibilities, h.text(S("DWBM")).trimmed());
    // An empty id means nothing was chosen, and the bill is left as it was.
    if (picked.id.isEmpty())
        return;
    RetailSale::PrescriptionChoice choice;
    choice.number = picked.id;
    choice.patient = picked.name;
    choice.address = picked.address;
    choice.telephone = picked.phone;
    choice.identityCard = picked.idNumber;
    choice.doctor = picked.doctor;
    choice.pharmacist = picked.pharmacist;
    choice.markup = Decimal::fromDouble(picked.ratio);
    m_retail->takeOverPrescription(choice);
    refreshOwnControls();
}

void TFormXS_XSD_POS::updateControls()
{
    // The frame sets its own controls first; the lines after it then adjust the counter's controls
    // and have the last word.
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool open = model().isOpen();
    const bool editable = model().controls().editable;
    for (QWidget *w : std::initializer_list<QWidget *>{btTS, DBLookupComboboxEh_BM, Edit_Codebar, btLD, btGD})
        w->setEnabled(editable);
    // Stays available on an audited bill because tbCFClick then opens the recorded prescription.
    tbCF->setEnabled(open && (editable || model().isAudited()));
    tbCL->setEnabled(editable);
    DBLookupComboboxEh_JBR->setEnabled(editable && !DMForm::LacksOtherRight(false, S("POS_ChangeYYY")));
    ComboBox_LX->setEnabled(editable && !DMForm::LacksOtherRight(false, S("CanUsePFJ")));
    // Settlement is for audited bills, the same condition that btJSClick tests.
    btJS->setEnabled(open && model().isAudited());
    btDY->setEnabled(open);
    Edit_DWMC->setReadOnly(true);
    // This only locks the two amounts, after the frame's pass, and never unlocks them; with the
    // right they keep the state the frame gave them.
    if (DMForm::LacksOtherRight(false, S("JETJ")))
        for (QLineEdit *e : {Edit_TJE, Edit_YJS}) {
            e->setReadOnly(true);
            e->setBackgroundRole(QPalette::Button);
        }
}

void TFormXS_XSD_POS::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text();
    // Cleared before the code is handled, so the box is ready for the next scan whatever the
    // result.
    Edit_Codebar->clear();
    if (m_retail->sale().barcodeEntered(text) != SalesOutbound::BoxResult::Empty)
        return;
    // Enter on an empty box means the scanning is finished: the focus goes to the clerk if one is
    // chosen for each bill, otherwise straight to the commit button.
    if (m_retail->settings().clerkEachBill)
        DBLookupComboboxEh_JBR->setFocus();
    else
        btLD->setFocus();
}

void TFormXS_XSD_POS::btLDClick()
{
    // A commit that does not succeed leaves the customer display and the controls as they are, so
    // the cashier can carry on with the same bill.
    if (m_retail->commit()) {
        ShowOnCustomerDisplay(CustomerDisplay::Clear, 0);
        m_pointsOf.clear(); // the customer's points have moved
        refreshOwnControls();
    }
}

void TFormXS_XSD_POS::btGDClick() { m_retail->hold(); }

void TFormXS_XSD_POS::btDYClick()
{
    if (!model().isOpen())
        return;
    try {
        if (DMForm::LacksBillRight(kCounter, S("Print")))
            return;
        // A bill not yet audited needs an extra right and must be saved before it is printed. The
        // right is tested first, so a cashier without it does not cause a save.
        if (!model().isAudited() && (DMForm::LacksOtherRight(true, S("POS_PrePrint")) || !model().save(true)))
            return;
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    if (m_retail->printReceipt())
        FormDM->prompter().inform(QStringLiteral("打印完成！"), BLL_2::kCheckCaption);
}

void TFormXS_XSD_POS::btJSClick()
{
    if (model().isOpen() && model().isAudited())
        m_retail->takePayment();
}

void TFormXS_XSD_POS::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    if (DMForm::ChoosePartner(code, name, S("KH")))
        m_retail->sale().applyCustomer(code, false);
}

void TFormXS_XSD_POS::DBLookupComboboxEh_BMKeyValueChanged()
{
    // m_filling marks values set by a refresh, and an audited bill is not changed, so the edit is
    // made only for the user's choice on an open bill.
    if (m_filling || !model().isOpen() || model().isAudited())
        return;
    model().header().edit(0, S("BMBM"), DBLookupComboboxEh_BM->currentData());
}

void TFormXS_XSD_POS::DBLookupComboboxEh_JBRKeyValueChanged()
{
    if (m_filling || !model().isOpen() || model().isAudited())
        return;
    model().header().edit(0, S("JBRBM"), DBLookupComboboxEh_JBR->currentData());
    // Next step of the keyboard path from the scan box: once the clerk is chosen, Enter commits.
    if (m_retail->settings().clerkEachBill)
        btLD->setFocus();
}

void TFormXS_XSD_POS::askText(const QString &prompt, const QString &caption, const QString &current,
                              const std::function<void(const QString &)> &apply)
{
    // The prompt edits a copy, and apply runs only if it is confirmed; cancelling changes nothing.
    QString value = current;
    if (FormDM->prompter().askText(prompt, caption, value))
        apply(value);
}

// Keys are tried in order: Escape, the shared counter keys, the commands below, then the frame. A
// key accepted at one stage does not reach the next.
void TFormXS_XSD_POS::keyPressEvent(QKeyEvent *event)
{
    const bool editable = model().isOpen() && !model().isAudited();
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    // Command 0 stands for no match. The cases below are reached only by commands that
    // m_counterKeys did not take.
    if (command != 0 && m_counterKeys->run(command)) {
        event->accept();
        return;
    }
    BillRowSet &h = model().header();
    // Stays true for a listed command even when the bill cannot be edited, so the key is swallowed
    // and does not fall through to the frame with another meaning.
    bool handled = true;
    switch (command) {
    case 301: if (editable) Edit_Codebar->setFocus(); break;
    case 401: if (editable) btTSClick(); break;
    case 402: if (editable) m_retail->sale().pickDrugs(); break;
    case 403: if (editable) m_retail->sale().pickBatch(); break;
    case 405: if (editable) m_retail->sale().editTraceCodes(); break;
    case 406:
        if (editable && !DMForm::LacksOtherRight(false, S("SJTZ")))
            askText(QStringLiteral("请输入整单折扣："), QStringLiteral("整单折扣"), h.text(S("ZDZK")),
                    [this](const QString &v) { m_retail->sale().setWholeDiscount(v); });
        break;
    case 407:
        if (editable)
            askText(QStringLiteral("请输入付(副)数："), QStringLiteral("付(副)数"), h.text(S("FS")),
                    [this](const QString &v) { m_retail->sale().setDoses(v); });
        break;
    case 501: if (editable) btLDClick(); break;
    case 801:
        if (editable) {
            const int row = model().lines().currentRow();
            const bool holdsDrug = row >= 0 && !model().lines().value(row, S("YPBM")).toString().isEmpty();
            // The delete right is asked for only when the line holds a drug; an empty line can be
            // removed without it.
            if (!holdsDrug || !DMForm::LacksOtherRight(true, S("POS_DeleteYP")))
                m_retail->sale().deleteCurrentLine(); // its gifts go with it
        }
        break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

void TFormXS_XSD_POS::closeEvent(QCloseEvent *event)
{
    BillFormBase::closeEvent(event);
    // The frame may refuse the close. Then the sale goes on, so the display stays open and nothing
    // is logged or saved.
    if (!event->isAccepted())
        return;
    DMForm::WriteOperationLog(QStringLiteral("退出[前台销售]"));
    m_display.close();
    // The sound and fast search choices have lived only in memory until now.
    m_retail->writeSettings();
}
