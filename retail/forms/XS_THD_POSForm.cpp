/*
 * Runs the counter's return screen on top of the shared bill form. The constructor hands a
 * RetailReturn the base form's model plus callbacks for whatever needs a dialog or a focus change,
 * then builds the header and grid and loads a bill. User actions go to that object or straight
 * into the header rows; model signals come back to refreshOwnControls, which copies the bill into
 * the widgets and ends in updateControls. Two flags keep this loop stable: m_built holds refreshes
 * back until the widgets exist, and m_filling stops a refresh from being taken for user input.
 */
#include "forms/XS_THD_POSForm.h"

#include "BillGridDataSet.h"
#include "Startup.h"
#include "BusinessHelpers.h"
#include "CashDrawer.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "InsuranceSwitchboard.h"
#include "NumberFormat.h"
#include "OperationLog.h"
#include "Rounding.h"
#include "Rights.h"
#include "WholesalePrint.h"
#include "forms/CX_XFJLForm.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/CounterScreen.h"
#include "forms/SaleDialogs.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/Keyboard.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/AssignJE1Form.h"
#include "forms/InputCardForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"
#include "forms/WholesaleHeader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Converts as Latin-1, so it suits field, object and right names only. Chinese text has to go
// through QStringLiteral or fromUtf8, or it would come out garbled.
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormXS_THD_POS");
// Key under which this screen's hot keys, line layout, print formats, settlement and batch choice
// are addressed. Changing it would point all of these at a different set.
const QString kCounter = QStringLiteral("XTD_POS");
const QString kCostColumns = QStringLiteral("[CBJJ][XSCB][XSML]");
// Read-only without the right to change prices; with returns only from a sale, the sale's
// drug, batch and prices stand.
const QString kPriceColumns = QStringLiteral("[YJ][YJ_HS][ZK][DJ][DJ_HS][JE][RT][SE][HJ][DZ]");
// Holds all of kPriceColumns plus drug, batch and expiry date. XS is in neither list, so the
// quantity to take back stays editable under both restrictions.
const QString kSaleColumns = QStringLiteral("[YPBM][SCPH][YXQZ][YJ][YJ_HS][ZK][DJ][DJ_HS][JE][RT][SE][HJ][DZ]");

// One row of the grid's column table. The two flags are starting values: buildGrid may turn
// editable off but never on, and may override shown for the price and amount pairs.
struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable, shown;
};
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false, true},          {"YPBM", "药品编码", 90, true, true},    {"YPTM", "条码", 100, false, false},
    {"YPMC", "药品名称", 150, false, true},   {"YPGG", "规格", 90, false, true},       {"JXMC", "剂型", 50, false, true},
    {"CDMC", "产地", 70, false, true},        {"SCCJ", "生产厂家", 120, false, true},  {"PZWH", "批准文号", 100, false, false},
    {"SCPH", "生产批号", 80, true, true},     {"SCRQ", "生产日期", 80, true, false},   {"YXQZ", "有效期至", 80, true, true},
    {"JLDW", "单位", 40, false, true},        {"XS", "数量", 60, true, true},          {"YJ", "原价", 60, true, true},
    {"YJ_HS", "含税原价", 66, true, false},   {"ZK", "折扣(%)", 56, true, true},       {"DJ", "单价", 60, true, true},
    {"DJ_HS", "含税单价", 66, true, false},   {"JE", "金额", 70, true, true},          {"RT", "税率(%)", 56, true, false},
    {"SE", "税额", 60, true, false},          {"HJ", "价税合计", 72, true, false},     {"ZP", "赠品", 36, false, false},
    {"DZ", "打折", 36, true, false},          {"JF", "积分", 36, true, false},         {"ZKJE", "折扣额", 60, false, false},
    {"CBJJ", "成本单价", 66, false, false},   {"XSCB", "销售成本", 70, false, false},  {"XSML", "销售毛利", 70, false, false},
    {"JS", "整件数", 56, true, false},        {"SS", "散装数", 56, true, false},       {"CKBM", "仓库编码", 66, true, false},
    {"CKMC", "仓库名称", 80, false, false},   {"HWBH", "货位编号", 70, false, true}};

// An unknown code gives index -1, which clears the selection, so the box shows blank rather than
// keeping the previous bill's choice.
void setCombo(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }
// Zero becomes an empty text so that unused amounts stay blank. The comparison is exact: 0.001 is
// not zero and still goes through the two-decimal formatting.
QString amountText(double v) { return v == 0 ? QString() : DMForm::FormatNumber(12, 2, false, v).trimmed(); }
// The brackets make this a whole-name match: DJ is searched as [DJ], which the entry [DJ_HS] does
// not contain. A list entry written without brackets would never be found.
bool listed(const QString &list, const QString &field) { return list.contains(QLatin1Char('[') + field + QLatin1Char(']')); }

// Called from the constructor's base initializer, when no part of the form has been constructed
// yet. It may therefore only store the pointer; the lambda uses it later, as the parent for
// printing.
BillKind kindOf(TFormXS_THD_POS *form)
{
    BillKind k = RetailReturn::Kind();
    k.print = [form](BillModel &m) {
        bool preview = false;
        // Layout is given the payable amount and a resolver for names. The resolver distinguishes
        // two kinds of nothing: nullopt means the name is not one it handles, while an empty
        // QVariant means it is handled but has no value. A YB# name gets the latter when there is
        // no insurance row or no such column.
        const Report::Document document = WholesalePrint::Layout(
            m, m.header().value(0, S("YJS")).toDouble(),
            [&m](const QString &name) -> std::optional<QVariant> {
                if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0) {
                    RetailReturn *r = RetailReturn::of(m);
                    // A card entered for this return takes precedence. Otherwise the customer's
                    // cards are read from the database, ordered by CARD so the choice does not
                    // vary between prints.
                    if (r && !r->returns().memberCard().isEmpty())
                        return r->returns().memberCard();
                    return m.connection().scalar(S("select CARD from HY_CARD where KHBM=? order by CARD"), {m.header().text(S("DWBM"))});
                }
                if (name.startsWith(QLatin1String("YB#"), Qt::CaseInsensitive)) {
                    // Drops the three characters of the prefix: YB#ABC asks the insurance rows for
                    // column ABC.
                    const QString column = name.mid(3);
                    BillRowSet &insurance = m.insurance();
                    return insurance.rowCount() > 0 && insurance.hasColumn(column) ? QVariant(insurance.value(0, column).toString())
                                                                                    : QVariant();
                }
                return std::nullopt;
            },
            &preview);
        // The report runs in either case, but a preview yields false, so the model is told of a
        // print only when printReport succeeded without previewing.
        return Report::printReport(document, preview, form) && !preview;
    };
    return k;
}

} // namespace

// The order matters. RetailReturn needs the base form's model, and buildHeader reads its settings,
// so it is created between the two. The callbacks look up m_return and the widgets when they run,
// not when they are stored, which is why they can be written before either exists.
TFormXS_THD_POS::TFormXS_THD_POS(QWidget *parent, const QString &billId) : BillFormBase(kindOf(this), kForm, parent)
{
    DMForm::WriteOperationLog(QStringLiteral("进入[前台退货]"));
    setWindowTitle(DMForm::ProductTitle() + QLatin1Char(' ') + kSoftVersion + QStringLiteral(" － ") + FormDM->GlobalSettings.DWMC
                   + QStringLiteral("专用"));
    SalesReturn::Services returns;
    returns.chooseDrugMatch = [](const Db::Rows &drugs, const QString &priceColumn) { return DMForm::ChooseAmongDrugs(drugs, priceColumn); };
    returns.choosePartnerMatch = DMForm::ChooseAmongPartners;
    returns.askCardPassword = [](QString &password) {
        return DMForm::InputText(QStringLiteral("密码验证"), QStringLiteral("请输入会员卡密码："), 1, password);
    };
    returns.focusBack = [this] { focusLineField(S("YPBM")); };
    RetailReturn::Services counter;
    // Passes false for readOnly, so RetailReturn hears true exactly when the settlement dialog was
    // accepted.
    counter.assignSettlement = [this](RetailReturn &r) { return assignSettlement(r, false); };
    // updateControls disables the box while the bill cannot be edited; focus then stays where it
    // is.
    counter.focusScanBox = [this] {
        if (Edit_Codebar && Edit_Codebar->isEnabled())
            Edit_Codebar->setFocus();
    };
    counter.focusField = [this](const QString &field) { focusField(field); };
    counter.chooseWarehouse = [this](QString &code, QString &name) {
        return DMForm::ChooseWarehouse(code, name, m_return->returns().stockDepartment());
    };
    m_return = new RetailReturn(model(), std::move(returns), std::move(counter));
    buildHeader();
    buildGrid();
    try {
        DMForm::OpenHotKeys(kCounter, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the screen still works through its buttons.
    }
    // Header, line and state changes all lead to the same full refresh, so a value set by a
    // callback, a grid edit or a widget reaches the other controls the same way.
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    // Must be set after the widgets are built and before the bill is loaded: refreshes triggered
    // by newBill or openNumber would otherwise be dropped.
    m_built = true;
    if (billId.isEmpty())
        m_return->newBill();
    else
        model().openNumber(billId);
    refreshOwnControls();
}

TFormXS_THD_POS::~TFormXS_THD_POS() = default;

void TFormXS_THD_POS::exec()
{
    ShowModal(*this, true, Edit_Codebar);
}

// The readOnly flag does not reach the dialog; it only forces the answer to false, so a look at an
// audited bill can never count as a new settlement. A database error is shown to the user and also
// answers false, the same as a cancelled dialog.
bool TFormXS_THD_POS::assignSettlement(RetailReturn &r, bool readOnly)
{
    try {
        TFormAssignJE1 dialog(this, r.model(), kCounter, r.referencedSale(), true);
        const bool ok = dialog.exec() == QDialog::Accepted;
        return ok && !readOnly;
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return false;
    }
}

// Fills the frame's header grid in rows 0 to 3, then builds a separate barcode and totals panel
// and a button row for below the line grid. Rights and stored settings are applied once the
// widgets exist, and the signals are connected last. Needs m_return to be set already.
void TFormXS_THD_POS::buildHeader()
{
    QGridLayout *grid = headerPanel();
    const auto place = [this](const char *field, const QString &label, int row, int column, int span, const char *name) {
        return placeHeaderEdit(S(field), label, row, column, span, S(name));
    };
    const auto labeled = [this](const QString &label, QWidget *w, int row, int column, int span = 1) {
        placeHeaderWidget(label, w, row, column, span);
    };
    // Without a focus policy these boxes are also skipped by Tab and by the Enter handling in
    // keyPressEvent, which moves with focusNextChild.
    const auto readOnly = [](QLineEdit *e) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    };

    lbTitle = new QLabel(this);
    lbTitle->setObjectName(S("lbTitle"));
    // The title row may lack the colour or message column, so each is tested with has() before it
    // is read. A colour name Qt cannot parse leaves the label's style alone.
    const Db::Row o = CounterScreen::ShowTitle(lbTitle);
    if (o.has(S("Adv_FontColor")) && !o.text(S("Adv_FontColor")).trimmed().isEmpty()) {
        const QColor colour(o.text(S("Adv_FontColor")).trimmed());
        if (colour.isValid())
            lbTitle->setStyleSheet(S("color: ") + colour.name());
    }
    const QString message = o.has(S("MSG")) ? o.text(S("MSG")) : QString();
    grid->addWidget(lbTitle, 0, 4, 1, 4);

    DBComboBox_LX = new QComboBox(this);
    DBComboBox_LX->setObjectName(S("DBComboBox_LX"));
    // These captions are also the stored values: the handler below writes the current text into
    // LX, and refreshOwnControls finds the item by that text. Rewording one would change what is
    // saved and leave existing bills with a blank box.
    DBComboBox_LX->addItems({QStringLiteral("批发"), QStringLiteral("零售")});
    labeled(QStringLiteral("销售类型"), DBComboBox_LX, 1, 0);
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    labeled(QStringLiteral("部门"), DBLookupComboboxEh_BM, 1, 2);
    DBEdit_BMMC = place("BMMC", QString(), 1, 4, 1, "DBEdit_BMMC");
    readOnly(DBEdit_BMMC);

    DBEdit_DW = place("DWBM", QStringLiteral("客户"), 2, 0, 1, "DBEdit_DW");
    btTS = new QPushButton(QStringLiteral("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setFixedWidth(28);
    // Clicking the button leaves the focus in the field the user was in.
    btTS->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(btTS, 2, 2);
    DBEdit_DWMC = place("DWMC", QString(), 2, 3, 1, "DBEdit_DWMC");
    readOnly(DBEdit_DWMC);
    auto *balances = new QHBoxLayout;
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
    grid->addLayout(balances, 2, 5, 1, 3);

    DBEdit_BZ = place("BZ", QStringLiteral("备注"), 3, 0, 4, "DBEdit_BZ");
    Label_Message = new QLabel(QStringLiteral("信息"), this);
    Memo_Message = new QPlainTextEdit(message, this);
    Memo_Message->setObjectName(S("Memo_Message"));
    Memo_Message->setReadOnly(true);
    Memo_Message->setFocusPolicy(Qt::NoFocus);
    Memo_Message->setMaximumHeight(48);
    grid->addWidget(Label_Message, 3, 5);
    grid->addWidget(Memo_Message, 3, 6, 1, 2);
    // The message area is dropped below a width of 1024; exactly 1024 still shows it. Qt reports
    // the width after display scaling, so a 1920 pixel screen scaled to 200 percent counts as 960
    // and hides it.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() < 1024) {
        Label_Message->hide();
        Memo_Message->hide();
    }

    // The bottom panel, below the grid.
    auto *bottom = new QGridLayout;
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    bottom->addWidget(new QLabel(QStringLiteral("药品条码"), this), 0, 0);
    bottom->addWidget(Edit_Codebar, 0, 1, 1, 2);
    stYPMC = new QLabel(this);
    stYPMC->setObjectName(S("stYPMC"));
    QFont big = stYPMC->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    stYPMC->setFont(big);
    bottom->addWidget(stYPMC, 0, 3, 1, 4);
    DBLookupComboboxEh_JBR = new QComboBox(this);
    DBLookupComboboxEh_JBR->setObjectName(S("DBLookupComboboxEh_JBR"));
    bottom->addWidget(new QLabel(QStringLiteral("营业员"), this), 1, 0);
    bottom->addWidget(DBLookupComboboxEh_JBR, 1, 1);
    // A caption and its box take two neighbouring cells, hence the column arguments 2, 4 and 6.
    const auto amount = [this, bottom](const char *field, const QString &caption, int column, const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(name));
        e->setAlignment(Qt::AlignRight);
        bottom->addWidget(new QLabel(caption, this), 1, column);
        bottom->addWidget(e, 1, column + 1);
        e->setProperty("field", S(field));
        return e;
    };
    Edit_ZHJ = amount("ZHJ", QStringLiteral("总计"), 2, "Edit_ZHJ");
    Edit_TJE = amount("TJE", QStringLiteral("调减"), 4, "Edit_TJE");
    Edit_YJS = amount("YJS", QStringLiteral("应付"), 6, "Edit_YJS");
    readOnly(Edit_ZHJ);
    readOnly(Edit_YJS);
    // Fires on Enter and when focus leaves, so the handler itself has to rule out a refresh in
    // progress, a closed or audited bill and a user who may only read the box. An emptied box is
    // stored as a null value, not as an empty text.
    connect(Edit_TJE, &QLineEdit::editingFinished, this, [this] {
        if (!m_filling && model().isOpen() && !model().isAudited() && !Edit_TJE->isReadOnly())
            model().header().edit(0, S("TJE"), Edit_TJE->text().trimmed().isEmpty() ? QVariant() : QVariant(Edit_TJE->text().trimmed()));
    });
    auto *buttons = new QHBoxLayout;
    CheckBox_Print = new QCheckBox(QStringLiteral("审核通过后打印单据"), this);
    CheckBox_Print->setObjectName(S("CheckBox_Print"));
    CheckBox_Price = new QCheckBox(QStringLiteral("使用当前客户最近一次购买价格"), this);
    CheckBox_Price->setObjectName(S("CheckBox_Price"));
    for (QCheckBox *b : {CheckBox_Print, CheckBox_Price}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    // The frame's audit button is the commit here.
    btOK = findChild<QPushButton *>(S("btOK"));
    if (btOK) {
        // Removes all receivers of the frame's click signal, so that one click does not run both
        // the frame's handler and the commit connected further down. The connection to btOKClick
        // must therefore come after this line.
        disconnect(btOK, &QPushButton::clicked, nullptr, nullptr);
        btOK->setParent(this);
        buttons->addWidget(btOK);
    }
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(S(name));
        buttons->addWidget(b);
        return b;
    };
    btAssignJE = button("btAssignJE", QStringLiteral("结算(&J)"));
    btPrint = button("btPrint", QStringLiteral("打印(&P)"));
    btExit = button("btExit", QStringLiteral("退出[&E]"));
    // The return prints with 打印(&P); the frame's own print button would take Alt+P too.
    for (const char *name : {"btNotOK", "btJSLC", "btJZPZ", "tbPrint"})
        if (QWidget *w = findChild<QWidget *>(S(name)))
            w->hide();
    // Adding the panels in this order puts the barcode and totals above the buttons, and both
    // below what the frame has already placed.
    if (auto *top = qobject_cast<QVBoxLayout *>(layout())) {
        top->addLayout(bottom);
        top->addLayout(buttons);
    }

    // Rights and settings.
    if (DMForm::LacksOtherRight(false, S("HY_SG"))) {
        // This stops typing only: btTS and hot key 401 still open the partner list, and 401 checks
        // isReadOnly to decide whether to focus the box first.
        DBEdit_DW->setReadOnly(true);
        DBEdit_DW->setBackgroundRole(QPalette::Button);
    }
    CheckBox_Price->setVisible(!DMForm::LacksOtherRight(false, S("SJTZ")));
    CheckBox_Price->setChecked(m_return->returns().lastCustomerPrices());
    CheckBox_Print->setChecked(m_return->settings().printAfterAudit);
    if (DMForm::LacksOtherRight(false, S("JETJ")))
        Edit_TJE->setReadOnly(true);

    // A failed load is reported, but the form still opens, with an empty department list.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    m_filling = true;
    // The user sees the name, while the code travels as item data. setCombo and the handler for a
    // new choice both work on that code.
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    m_filling = false;

    if (btOK)
        connect(btOK, &QPushButton::clicked, this, &TFormXS_THD_POS::btOKClick);
    connect(btTS, &QPushButton::clicked, this, &TFormXS_THD_POS::btTSClick);
    connect(btAssignJE, &QPushButton::clicked, this, &TFormXS_THD_POS::btAssignJEClick);
    connect(btPrint, &QPushButton::clicked, this, &TFormXS_THD_POS::btPrintClick);
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(addToolButton(S("tbSZBL"), QStringLiteral("表栏[&B]")), &QToolButton::clicked, this, &TFormXS_THD_POS::tbSZBLClick);
    connect(addToolButton(S("tbHotKey"), QStringLiteral("热键[&H]")), &QToolButton::clicked, this, &TFormXS_THD_POS::tbHotKeyClick);
    connect(addToolButton(S("tbXF"), QStringLiteral("消费[&X]")), &QToolButton::clicked, this, &TFormXS_THD_POS::tbXFClick);
    connect(addToolButton(S("tbCK"), QStringLiteral("参考[&K]")), &QToolButton::clicked, this, &TFormXS_THD_POS::tbCKClick);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormXS_THD_POS::Edit_CodebarKeyPress);
    // Qt emits activated for a choice by the user only, so setting the index during a refresh does
    // not write the department back into the bill.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, [this] {
        if (!m_filling && model().isOpen() && !model().isAudited())
            model().header().edit(0, S("BMBM"), DBLookupComboboxEh_BM->currentData());
    });
    // With clerkEachBill set, this is the middle step of a keyboard path: Enter on an empty
    // barcode box leads here, choosing the clerk moves on to btOK, and Enter there commits.
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this] {
        if (m_filling || !model().isOpen() || model().isAudited())
            return;
        model().header().edit(0, S("JBRBM"), DBLookupComboboxEh_JBR->currentData());
        if (m_return->settings().clerkEachBill && btOK)
            btOK->setFocus();
    });
    // The type goes to the return object even without an open bill, because refreshOwnControls
    // shows that value when there is no header row. It is set before applyCustomer so that the new
    // pricing works with the new type.
    connect(DBComboBox_LX, &QComboBox::activated, this, [this] {
        if (m_filling)
            return;
        // The screen's sale type; a loaded customer's lines are priced again.
        m_return->returns().setSaleType(DBComboBox_LX->currentText());
        if (model().isOpen() && !model().isAudited()) {
            model().header().setValue(0, S("LX"), DBComboBox_LX->currentText());
            if (!model().header().text(S("DWBM")).isEmpty())
                m_return->returns().applyCustomer(model().header().text(S("DWBM")), false);
        }
    });
    // clicked reports user clicks but not setChecked, so initialising the boxes above does not
    // come back as a change. Both choices live in m_return, whose settings are written when the
    // form closes.
    connect(CheckBox_Price, &QCheckBox::clicked, this, [this](bool on) { m_return->returns().setLastCustomerPrices(on); });
    connect(CheckBox_Print, &QCheckBox::clicked, this, [this](bool on) { m_return->settings().printAfterAudit = on; });
}

// Rebuilds the line grid from kColumns, narrowing it by the user's price right and by the setting
// that ties returns to a sale. Updates are bracketed so the grid takes the new columns as one
// change, and the layout for this counter is applied once they exist.
void TFormXS_THD_POS::buildGrid()
{
    const bool prices = !DMForm::LacksOtherRight(false, S("SJTZ"));
    const bool fromSaleOnly = FormDM->GlobalSettings.Limit_XSD;
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const LineColumn &c : kColumns) {
        const QString field = S(c.field);
        bool editable = c.editable;
        // The two restrictions are independent. Without the price right DJ is locked but SCPH can
        // still be typed; with Limit_XSD both are locked, whatever the user's rights.
        if ((!prices && listed(kPriceColumns, field)) || (fromSaleOnly && listed(kSaleColumns, field)))
            editable = false;
        // These are the fields gridButton has a branch for. A button on any other column would do
        // nothing there, so the two places have to be changed together.
        const bool button = field == QLatin1String("XS") || field == QLatin1String("CKBM")
                            || (!fromSaleOnly && (field == QLatin1String("YPBM") || field == QLatin1String("SCPH")));
        // Of the price and amount pairs the grid shows the one the shelf prices are kept in.
        bool shown = c.shown;
        // Overrides the table's defaults for DJ and JE. If ShownPriceField answers DJ_HS for DJ,
        // the DJ column starts hidden and DJ_HS visible; if it answers DJ, DJ is shown and DJ_HS
        // keeps its default of hidden.
        for (const char *pair : {"DJ", "JE"}) {
            const QString plain = S(pair), basis = CounterScreen::ShownPriceField(plain);
            if (field == plain || field == basis)
                shown = field == basis;
        }
        addLineColumn(field, QString::fromUtf8(c.title), c.width, editable, button).visible = shown;
    }
    layout.setFooterShown(true);
    // Counts the table's first four entries: NB, YPBM, YPTM and YPMC. YPTM is hidden by default
    // but still takes a place, so reordering kColumns changes which columns stay in view.
    layout.setFrozenCount(4);
    layout.endUpdate();
    applyLineLayout(kCounter, kCostColumns);
    ShowSettlementColumns(settlementGrid());
    // Insert adds nothing; Down on the last line does, unless the lines come from the sale alone.
    lineGrid()->setRowAppender([this] { return !FormDM->GlobalSettings.Limit_XSD && appendBlankLine(); }, false);
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &TFormXS_THD_POS::gridButton);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, [this] {
        const int row = model().lines().currentRow();
        if (model().isOpen() && row >= 0)
            DMForm::ShowDrugPicture(model().lines().value(row, S("YPBM")).toString().trimmed(), m_return->returns().stockDepartment());
    });
    OnLinesChanged(*this, [this] {
        showFooterTexts(LineFooters(model().lines(), {S("XS")}, {S("JE"), S("SE"), S("HJ"), S("ZKJE"), S("XSCB"), S("XSML"), S("JS"), S("SS")}));
    });
}

// Serves the grid's edit buttons as well as hot keys 402, 403 and 405. Since a button can be
// pressed on a bill that is closed or audited, the state and the row are checked here before
// anything is changed.
void TFormXS_THD_POS::gridButton(int column, int row)
{
    BillRowSet &lines = model().lines();
    const QString field = lineButtonField(column, row);
    if (!model().isOpen() || model().isAudited() || row < 0 || row >= lines.rowCount())
        return;
    SalesReturn &r = m_return->returns();
    if (field == QLatin1String("YPBM")) {
        // CheckFilled answers true when the value is missing, so true means stop here and in the
        // SCPH branch, and the XS branch negates it.
        if (BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
            return;
        QStringList codes;
        if (!DMForm::ChooseDrugs(codes))
            return;
        // The first drug replaces the one on the clicked row and each further drug gets a new
        // line. With three codes chosen on row 2, the first goes to row 2 and the other two to
        // appended lines.
        for (int i = 0; i < codes.size(); ++i)
            r.lookupDrug(i == 0 ? row : model().appendLine(), codes[i], true);
    } else if (field == QLatin1String("SCPH")) {
        // A batch can be picked only once the line has a drug and its CB is A. For other lines the
        // button does nothing.
        if (BLL_2::CheckFilled(lines.value(row, S("YPBM")).toString(), QStringLiteral("药品编码"))
            || lines.value(row, S("CB")).toString() != QLatin1String("A"))
            return;
        TChoiceSCPH rec;
        if (DMForm::ChooseBatch(rec, r.stockDepartment(), lines.value(row, S("YPBM")).toString(), kCounter, FormDM->WorkDate,
                                !DMForm::LacksOtherRight(false, S("POS_SEE_KCSL"))))
            r.batchEntered(row, rec.SCPH);
    } else if (field == QLatin1String("XS")) {
        // Trace codes are entered only for lines whose JG is T. That test comes first so that the
        // button on other lines does not run the check for a missing drug code.
        if (lines.value(row, S("JG")).toString() == QLatin1String("T")
            && !BLL_2::CheckFilled(lines.value(row, S("YPBM")).toString(), QStringLiteral("药品编码")))
            editLineTraceCodes();
    } else if (field == QLatin1String("CKBM")) {
        m_return->warehouseEntered(row, QString(), true);
    }
}

// Maps the three header fields that have their own widgets here and leaves other names to
// focusHeaderOrLine. RetailReturn reaches it through its focusField service.
void TFormXS_THD_POS::focusField(const QString &field)
{
    focusHeaderOrLine(field, {{"DWBM", DBEdit_DW}, {"BMBM", DBLookupComboboxEh_BM}, {"JBRBM", DBLookupComboboxEh_JBR}});
}

// Copies header, balances and current line into the widgets. m_filling is raised for the duration,
// so a nested call returns at once and handlers that test it ignore the changes; it is lowered
// again before updateControls sets what is enabled.
void TFormXS_THD_POS::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.text(S("BMBM")) : QString();
    setCombo(DBLookupComboboxEh_BM, department);
    DMForm::ShowEmployees(DBLookupComboboxEh_JBR, m_employees, department, QStringLiteral("销售岗"),
                          open ? h.text(S("JBRBM")) : QString(),
                          open ? h.text(S("JBRMC")) : QString(), false);
    // Without a bill the box shows the type that the return object holds. A stored LX that matches
    // neither caption gives -1 and a blank box.
    DBComboBox_LX->setCurrentIndex(DBComboBox_LX->findText(open ? h.text(S("LX")) : m_return->returns().saleType()));
    const SalesReturn::Balances b = m_return->returns().balances();
    stYUSYE->setText(open ? amountText(b.advance) : QString());
    stYINSYE->setText(open ? amountText(b.receivable) : QString());
    stYINFYE->setText(open ? amountText(b.payable) : QString());
    Edit_ZHJ->setText(open ? amountText(h.value(0, S("ZHJ")).toDouble()) : QString());
    // The box is left alone while the user is in it: a refresh caused by another change would
    // otherwise overwrite a half-typed amount. The edit reaches the header through
    // editingFinished.
    if (!Edit_TJE->hasFocus())
        Edit_TJE->setText(open ? amountText(h.value(0, S("TJE")).toDouble()) : QString());
    Edit_YJS->setText(open ? amountText(h.value(0, S("YJS")).toDouble()) : QString());
    SaleDialogs::TitleQuantity(lineGrid()->gridLayout(), open ? h.value(0, S("FS")).toDouble() : 1);
    const BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    // Both bounds are tested because there may be no current line, or an index beyond the rows
    // that are left; the drug name is then blank.
    stYPMC->setText(row >= 0 && row < lines.rowCount() ? lines.value(row, S("YPMC")).toString() : QString());
    m_filling = false;
    updateControls();
}

// The base form goes first, so the states set here have the last word on shared widgets such as
// btOK. Before m_built is set, only the base part runs, as this form's own widgets may not exist
// yet. Entry controls follow the model's editable flag, settlement needs an audited bill, and
// printing needs just an open one.
void TFormXS_THD_POS::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool open = model().isOpen();
    const bool editable = model().controls().editable;
    for (QWidget *w : std::initializer_list<QWidget *>{btTS, DBEdit_DW, DBLookupComboboxEh_BM, Edit_TJE, DBLookupComboboxEh_JBR,
                                                       Edit_Codebar})
        w->setEnabled(editable);
    if (btOK)
        btOK->setEnabled(editable);
    // Changing the sale type takes a right of its own on top of an editable bill.
    DBComboBox_LX->setEnabled(editable && !DMForm::LacksOtherRight(false, S("CanUsePFJ")));
    btAssignJE->setEnabled(open && model().isAudited());
    btPrint->setEnabled(open);
    if (QWidget *w = findChild<QWidget *>(S("tbCK")))
        w->setEnabled(editable);
}

// The box is cleared before the code is processed, so the next scan never gets appended to the
// last one. A result of Empty ends scanning and moves the focus to the clerk or the commit button;
// after any other result this method leaves the focus alone.
void TFormXS_THD_POS::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text();
    Edit_Codebar->clear();
    if (m_return->returns().barcodeEntered(text) != SalesReturn::BoxResult::Empty)
        return;
    if (m_return->settings().clerkEachBill)
        DBLookupComboboxEh_JBR->setFocus();
    else if (btOK)
        btOK->setFocus();
}

void TFormXS_THD_POS::btOKClick()
{
    // Brings a value still being typed in an editor into the bill, so the commit does not run on
    // the old one. btPrintClick does the same before printing.
    commitEdits();
    if (m_return->commit())
        refreshOwnControls();
}

void TFormXS_THD_POS::btAssignJEClick()
{
    // Settlement during a commit comes through the assignSettlement service; this path is for a
    // bill that is already audited, so it passes true and ignores the answer.
    if (model().isOpen() && model().isAudited())
        assignSettlement(*m_return, true);
}

void TFormXS_THD_POS::btPrintClick()
{
    commitEdits();
    model().print();
}

void TFormXS_THD_POS::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    if (DMForm::ChoosePartner(code, name, S("KH")))
        m_return->returns().applyCustomer(code, false);
}

// Finds the sale that the return refers to and hands it to referenceSale. The department has to be
// filled first. Finding no sale leaves the bill as it was, while cancelling the receipt prompt
// ends the method at once.
void TFormXS_THD_POS::tbCKClick()
{
    BillRowSet &h = model().header();
    if (!model().isOpen() || model().isAudited() || BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return;
    QString sale;
    // For this one insurance interface type the sale is looked up from a receipt number. All other
    // types use the list of source bills, called with the stock department and the customer
    // already in the header.
    if (FormDM->GlobalSettings.YBInterfaceType.trimmed() == QStringLiteral("哈工大")) {
        if (!DMForm::IsInsuranceConfigured())
            return;
        QString member, card;
        DMForm::ReadInsuredPerson(member, card, 0);
        QString receipt;
        if (!DMForm::InputText(QStringLiteral("退费收据验证"), QStringLiteral("请输入收据号："), 2, receipt))
            return;
        sale = m_return->saleOfReceipt(receipt);
    } else {
        sale = PickSourceBill(this, m_return->returns().stockDepartment(), h.text(S("DWBM")), S("XSD_ZB"),
                              QStringLiteral("销售出库单"), 2);
    }
    if (!sale.isEmpty())
        m_return->referenceSale(sale);
    refreshOwnControls();
}

void TFormXS_THD_POS::tbSZBLClick() { editLineColumns(); }

// The editor gets the address of m_keys, the same table keyPressEvent searches.
void TFormXS_THD_POS::tbHotKeyClick() { DMForm::EditHotKeys(kCounter, &m_keys); }

void TFormXS_THD_POS::tbXFClick()
{
    if (DMForm::LacksOtherRight(true, S("POS_SEE_XFJL")))
        return;
    // Trimmed, so a customer code of blanks counts as none and no dialog opens.
    const QString customer = model().isOpen() ? model().header().text(S("DWBM")).trimmed() : QString();
    if (customer.isEmpty())
        return;
    TFormCX_XFJL dialog(this, customer);
    dialog.exec();
}

// Offers the current value for editing and calls apply only if the prompt is confirmed. A
// confirmed empty text is passed on too, so the receiver has to cope with it. apply runs before
// this method returns, which is why callers may capture local references.
void TFormXS_THD_POS::ask(const QString &prompt, const QString &caption, const QString &current, bool password,
                          const std::function<void(const QString &)> &apply)
{
    QString value = current;
    if (FormDM->prompter().askText(prompt, caption, value, password ? TextMode::Password : TextMode::Plain))
        apply(value);
}

// Tries Escape, then Enter, then the hot key table, and leaves the rest to the base form. Commands
// arrive as numbers from that table, so the user can assign other keys without any change to the
// switch; 0 means the key has no command.
void TFormXS_THD_POS::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Going through close() lets closeEvent refuse, and makes sure the settings are written
        // when it does not.
        close();
        event->accept();
        return;
    }
    // Enter moves on, except in the grid and the barcode box (and on a button, which it presses).
    QWidget *focused = focusWidget();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier && focused
        && focused != Edit_Codebar && !lineGrid()->isAncestorOf(focused) && !qobject_cast<QPushButton *>(focused)) {
        focusNextChild();
        event->accept();
        return;
    }
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    BillRowSet &h = model().header();
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    SalesReturn &r = m_return->returns();
    // Stays true even when a command's own condition fails. A hot key pressed on an audited bill
    // is thus swallowed rather than passed to the base form with another meaning.
    bool handled = true;
    switch (command) {
    case 0: handled = false; break;
    case 101: if (QWidget *w = findChild<QWidget *>(S("Edit_ID"))) w->setFocus(); break;
    case 421:
        DMForm::EditPrintFormats(S("DJ"), kCounter, this);
        break;
    case 491: DMForm::OpenCashDrawer(); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 404:
        if (open && row >= 0)
            DMForm::ShowDrugPicture(lines.value(row, S("YPBM")).toString().trimmed(), r.stockDepartment());
        break;
    case 409: if (open) DMForm::SearchDrug(lines, 0); break;
    case 111: if (editable) DBLookupComboboxEh_BM->setFocus(); break;
    case 121: if (editable) DBEdit_DW->setFocus(); break;
    case 162: if (editable) DBLookupComboboxEh_JBR->setFocus(); break;
    case 171: if (editable) DBComboBox_LX->setFocus(); break;
    case 301: if (editable) Edit_Codebar->setFocus(); break;
    case 311: if (editable) Edit_TJE->setFocus(); break;
    case 352: if (editable) DBEdit_BZ->setFocus(); break;
    case 361: if (editable) focusLineField(S("YPBM")); break;
    case 401:
        if (editable) {
            if (!DBEdit_DW->isReadOnly())
                DBEdit_DW->setFocus();
            btTSClick();
        }
        break;
    case 402:
    case 403:
    case 405:
        if (editable && row >= 0) {
            const QString field = command == 402 ? S("YPBM") : command == 403 ? S("SCPH") : S("XS");
            focusLineField(field);
            // The position is looked up because columns can be arranged differently from kColumns,
            // and -1 means the field is absent. With Limit_XSD, buildGrid gives YPBM and SCPH no
            // button, so 402 and 403 then only move the focus.
            const int column = lineGrid()->gridLayout().indexOfField(field);
            if (column >= 0 && lineGrid()->gridLayout().column(column).editButton)
                gridButton(column, row);
        }
        break;
    case 406:
        // A discount on the whole bill changes prices, so it needs the same SJTZ right as the
        // price columns in the grid.
        if (editable && !DMForm::LacksOtherRight(false, S("SJTZ")))
            ask(QStringLiteral("请输入整单折扣："), QStringLiteral("整单折扣"), h.text(S("ZDZK")), false,
                [&r](const QString &v) { r.setWholeDiscount(v); });
        break;
    case 407:
        if (editable)
            ask(QStringLiteral("请输入付(副)数："), QStringLiteral("付(副)数"), h.text(S("FS")), false,
                [&r](const QString &v) { r.setDoses(v); });
        break;
    case 408:
        if (editable) {
            QString member, card;
            if (DMForm::InputMemberCard(this, member, card))
                r.memberCardEntered(member, card);
        }
        break;
    case 801:
        if (editable && row >= 0) {
            // A line without a drug can be removed by anyone. The right is asked for only when the
            // line holds one, because the first condition ends the test early for a blank line.
            const bool holdsDrug = !lines.value(row, S("YPBM")).toString().isEmpty();
            if (!holdsDrug || !DMForm::LacksOtherRight(true, S("POS_DeleteYP"))) {
                model().removeLine(row);
                // The totals were built with the removed line, so they are worked out again here.
                r.recalcTotals();
            }
        }
        break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        // Runs after each handled command, including those whose change raised no model signal.
        refreshOwnControls();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

// The base form decides first whether the window may close. If it refuses, the screen stays in
// use, so neither the exit record nor the settings are written.
void TFormXS_THD_POS::closeEvent(QCloseEvent *event)
{
    BillFormBase::closeEvent(event);
    if (!event->isAccepted())
        return;
    DMForm::WriteOperationLog(QStringLiteral("退出[前台退货]"));
    m_return->writeSettings();
}
