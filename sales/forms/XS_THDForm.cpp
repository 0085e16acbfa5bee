/*
 * Builds and runs the sales return window on one bill model: user actions go through the slots
 * either to SalesReturn or straight into the model's header and line row sets. The model's signals
 * lead back to refreshOwnControls, which shows the current values and ends in updateControls,
 * which decides what is enabled. Two flags tie this together: m_built holds back the work on this
 * class's own widgets until the constructor has made them, and m_filling keeps handlers from
 * writing a value back while it is being shown. The acceptance constructor builds the same window
 * first, then switches the model to review mode and opens the given bill.
 */
#include "forms/XS_THDForm.h"

#include "BillGridDataSet.h"
#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "OperationLog.h"
#include "Rights.h"
#include "WholesalePrint.h"
#include "forms/CX_XFJLForm.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/ReportPreview.h"
#include "forms/AssignJE1Form.h"
#include "forms/InputCardForm.h"
#include "forms/SignForm.h"
#include "forms/WholesaleHeader.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Meant for ASCII names such as fields, object names and SQL. Chinese text has to go through
// QStringLiteral or fromUtf8, because fromLatin1 would turn each byte of a UTF-8 character into a
// character of its own.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// The title holds UTF-8 bytes and is decoded with fromUtf8 when the column is added; the field
// name is plain ASCII and goes through S().
struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
};
// The constructor adds the columns in this order. Which of them carry a button is not stated here:
// the constructor picks YPBM, SCPH and XS by name, the three fields gridButton answers to.
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false},        {"YPBM", "药品编码", 90, true},   {"YPMC", "药品名称", 150, false},
    {"YPGG", "规格", 90, false},      {"JXMC", "剂型", 50, false},      {"SCCJ", "生产厂家", 120, false},
    {"SCPH", "生产批号", 80, true},   {"SCRQ", "生产日期", 80, true},   {"YXQZ", "有效期至", 80, true},
    {"JLDW", "单位", 40, false},      {"XS", "数量", 78, true},         {"YJ", "原价", 60, true},
    {"ZK", "折扣(%)", 56, true},      {"DJ", "单价", 60, true},         {"DJ_HS", "含税单价", 66, true},
    {"JE", "金额", 70, true},         {"RT", "税率(%)", 56, true},      {"SE", "税额", 60, true},
    {"HJ", "价税合计", 72, true},     {"XSCB", "销售成本", 70, false},  {"JS", "整件数", 56, true},
    {"SS", "散装数", 56, true},       {"CKBM", "仓库编码", 66, false},  {"CKMC", "仓库名称", 80, false},
    {"HWBH", "货位编号", 70, false},  {"YSJL", "验收结论", 66, false},  {"YSR2", "验收人二", 66, false}};

// Takes the return's bill kind and replaces the two actions that need a window, printing and
// exporting. It is called from the constructor's base initialiser, when the form is not yet
// constructed, so the pointer may only be stored in the lambdas here and not used until they run.
BillKind kindOf(BillFormBase *form)
{
    BillKind k = SalesReturn::Kind();
    k.print = [form](BillModel &m) {
        bool preview = false;
        const Report::Document document = WholesalePrint::Layout(
            m, m.header().value(0, S("YJS")).toDouble(),
            [&m](const QString &name) -> std::optional<QVariant> {
                // The member card number is not part of the bill; it is looked up by the customer
                // code in DWBM at the moment the layout asks for it.
                if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0)
                    return m.connection().scalar(S("select CARD from HY_CARD where KHBM=?"), {m.header().text(S("DWBM"))});
                // A name such as YB#ABC is read as column ABC of the first insurance row. Without
                // a row or such a column the answer is an empty value, which still counts as an
                // answer, unlike the nullopt below.
                if (name.startsWith(QLatin1String("YB#"), Qt::CaseInsensitive)) {
                    const QString column = name.mid(3);
                    BillRowSet &insurance = m.insurance();
                    return insurance.rowCount() > 0 && insurance.hasColumn(column) ? insurance.value(0, column) : QVariant();
                }
                // Tells the layout that this callback does not know the name, as distinct from a
                // known name with no value.
                return std::nullopt;
            },
            &preview);
        // Layout has filled in preview through the pointer, so it must run before this line. The
        // result is true only for a report that was really printed: a preview gives false even
        // when printReport succeeds.
        return Report::printReport(document, preview, form) && !preview;
    };
    k.exportLines = [form](BillModel &m) { ExportLinesOfCustomer(*form, m); };
    return k;
}

} // namespace

// The order of the steps matters: SalesReturn is created before the controls that read its
// settings, the widgets before the signals that refresh them, and m_built is set last.
TFormXS_THD::TFormXS_THD(QWidget *parent) : BillFormBase(kindOf(this), S("TFormXS_THD"), parent)
{
    setWindowTitle(QStringLiteral("销售退货单"));
    SalesReturn::Services services;
    services.chooseDrugMatch = [](const Db::Rows &drugs, const QString &priceColumn) {
        return DMForm::ChooseAmongDrugs(drugs, priceColumn);
    };
    services.choosePartnerMatch = DMForm::ChooseAmongPartners;
    // The password comes back through the reference and the return value tells whether the dialog
    // was confirmed, so a cancelled dialog can be told from an empty password.
    services.askCardPassword = [this](QString &password) {
        bool ok = false;
        password = QInputDialog::getText(this, QStringLiteral("密码验证"), QStringLiteral("请输入会员卡密码："), QLineEdit::Password,
                                         QString(), &ok);
        return ok;
    };
    services.focusBack = [this] { focusLineField(S("YPBM")); };
    services.focusField = [this](const QString &field) {
        // The map is put together at each call, not when the service is stored. At that earlier
        // time m_header is still null, hence the tests. The XJS edit is made in a loop further
        // down and has no member, so it is found by its object name.
        focusHeaderOrLine(field, {{"DWBM", Edit_DWBM},
                                  {"BMBM", m_header ? m_header->department() : nullptr},
                                  {"JBRBM", m_header ? m_header->person() : nullptr},
                                  {"JSFSBM", m_header ? m_header->method() : nullptr},
                                  {"XJS", findChild<QLineEdit *>(S("Edit_XJS"))}});
    };
    m_return = new SalesReturn(model(), services);

    QGridLayout *grid = headerPanel();
    Edit_DWBM = addHeaderEdit(S("DWBM"), QStringLiteral("客户"), S("Edit_DWBM"));
    btTS = new QPushButton(QStringLiteral("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setFixedWidth(28);
    attachBoxButton(Edit_DWBM, btTS);
    QLineEdit *name = addHeaderEdit(S("DWMC"), QStringLiteral("名称"), S("Edit_DWMC"));
    name->setReadOnly(true);
    // Read-only alone would leave the edit a stop on the Tab path; NoFocus takes it out.
    name->setFocusPolicy(Qt::NoFocus);
    m_header = new WholesaleHeader(model(), this, grid, grid->rowCount(), QStringLiteral("业务员"), QStringLiteral("销售岗"), true);
    btAssignJE = new QPushButton(QStringLiteral("结算金额分配(&F)"), this);
    btAssignJE->setObjectName(S("btAssignJE"));
    // After the header block has been added, rowCount() - 1 is the last row in the grid, so the
    // button lands beside it and not on a new row.
    grid->addWidget(btAssignJE, grid->rowCount() - 1, 7);
    // The row is read once and kept. Adding the label raises rowCount(), so asking again for the
    // box would put it one row lower than its label.
    const int termRow = grid->rowCount();
    ComboBox_FKQX = new QComboBox(this);
    ComboBox_FKQX->setObjectName(S("ComboBox_FKQX"));
    ComboBox_FKQX->setEditable(true);
    ComboBox_FKQX->addItems({S("30"), S("50"), S("100"), S("270"), S("360")});
    grid->addWidget(new QLabel(QStringLiteral("付款期限"), this), termRow, 0);
    grid->addWidget(ComboBox_FKQX, termRow, 1);
    for (const auto &[field, label] : {std::pair{"ZHJ", "总合计"}, std::pair{"TJE", "调减"}, std::pair{"YJS", "应付"},
                                       std::pair{"XJS", "本次现付"}, std::pair{"WJS", "未结算"}}) {
        QLineEdit *e = addHeaderEdit(S(field), QString::fromUtf8(label), S("Edit_") + S(field));
        // ZHJ, YJS and WJS are shown but not typed in. XJS stays open for input, and TJE does so
        // only for users who have the right JETJ.
        if (QLatin1String(field) == QLatin1String("ZHJ") || QLatin1String(field) == QLatin1String("YJS")
            || QLatin1String(field) == QLatin1String("WJS")) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        if (QLatin1String(field) == QLatin1String("TJE") && DMForm::LacksOtherRight(false, S("JETJ")))
            e->setReadOnly(true);
    }
    const int invoiceRow = grid->rowCount();
    ComboBox_PJLX = new QComboBox(this);
    ComboBox_PJLX->setObjectName(S("ComboBox_PJLX"));
    ComboBox_PJLX->addItems(BLL_2::InvoiceKinds());
    grid->addWidget(new QLabel(QStringLiteral("票据类型"), this), invoiceRow, 0);
    grid->addWidget(ComboBox_PJLX, invoiceRow, 1);
    // The signal activated is sent for a choice by the user and not for setCurrentIndex, so
    // showing a bill's kind in refreshOwnControls does not come back here as a change.
    connect(ComboBox_PJLX, &QComboBox::activated, this, [this](int index) { m_return->setInvoiceKind(index); });
    addHeaderEdit(S("PJHM"), QStringLiteral("票据号码"), S("Edit_PJHM"));
    addHeaderMemo(S("BZ"), QStringLiteral("备注"));
    const int boxRow = grid->rowCount();
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    grid->addWidget(new QLabel(QStringLiteral("药品条码："), this), boxRow, 0);
    grid->addWidget(Edit_Codebar, boxRow, 1);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormXS_THD::Edit_CodebarKeyPress);
    auto *lastPrices = new QCheckBox(QStringLiteral("使用当前客户最近一次购买价格"), this);
    lastPrices->setObjectName(S("CheckBox_Price"));
    lastPrices->setChecked(m_return->lastCustomerPrices());
    lastPrices->setVisible(!DMForm::LacksOtherRight(false, S("SJTZ")));
    grid->addWidget(lastPrices, boxRow, 2, 1, 3);
    connect(lastPrices, &QCheckBox::clicked, this, [this](bool on) { m_return->setLastCustomerPrices(on); });
    Label_Balances = new QLabel(this);
    Label_Balances->setObjectName(S("Label_Balances"));
    grid->addWidget(Label_Balances, grid->rowCount(), 0, 1, 6);

    // The acceptance panel of the approval centre.
    Panel_YS = new QWidget(this);
    Panel_YS->setObjectName(S("Panel_YS"));
    auto *panel = new QHBoxLayout(Panel_YS);
    panel->addWidget(new QLabel(QStringLiteral("当前行药品验收情况："), Panel_YS));
    // Makes one labelled verdict box. The panel's boxes stand in the order of the calls, and the
    // name passed in becomes the object name.
    const auto verdict = [this, panel](const char *name, const QString &label) {
        auto *box = new QComboBox(Panel_YS);
        box->setObjectName(S(name));
        box->addItems({QStringLiteral("合格"), QStringLiteral("不合格")});
        panel->addWidget(new QLabel(label, Panel_YS));
        panel->addWidget(box);
        return box;
    };
    DBComboBox_BZQK = verdict("DBComboBox_BZQK", QStringLiteral("包装情况："));
    DBComboBox_ZLZK = verdict("DBComboBox_ZLZK", QStringLiteral("质量状况："));
    DBComboBox_YSJL = verdict("DBComboBox_YSJL", QStringLiteral("验收结论："));
    panel->addWidget(new QLabel(QStringLiteral("验收人二："), Panel_YS));
    Label_YSR2 = new QLabel(Panel_YS);
    panel->addWidget(Label_YSR2);
    auto *sign = new QPushButton(QStringLiteral("签字"), Panel_YS);
    sign->setObjectName(S("btSign"));
    auto *all = new QPushButton(QStringLiteral("全部合格"), Panel_YS);
    all->setObjectName(S("btAllPassed"));
    panel->addWidget(sign);
    panel->addWidget(all);
    grid->addWidget(Panel_YS, grid->rowCount(), 0, 1, 8);
    Panel_YS->hide();
    // Connects a verdict box to a field of the current line. The box and the field are captured by
    // value because the inner lambda outlives this call; the field is a string literal, so the
    // pointer stays valid.
    const auto lineVerdict = [this](QComboBox *box, const char *field) {
        connect(box, &QComboBox::activated, this, [this, box, field] {
            const int row = model().lines().currentRow();
            if (m_filling || row < 0 || model().isAudited())
                return;
            model().lines().edit(row, S(field), box->currentText());
            // Only the conclusion has a rule behind it. The value must be in the line before the
            // change is announced, so the edit above comes first.
            if (QLatin1String(field) == QLatin1String("YSJL"))
                DBComboBox_YSJLChange();
        });
    };
    lineVerdict(DBComboBox_BZQK, "BZQK");
    lineVerdict(DBComboBox_ZLZK, "ZLZK");
    lineVerdict(DBComboBox_YSJL, "YSJL");
    connect(sign, &QPushButton::clicked, this, &TFormXS_THD::btSignClick);
    connect(all, &QPushButton::clicked, this, &TFormXS_THD::btAllPassedClick);

    connect(addToolButton(S("tbCK"), QStringLiteral("参考[&K]")), &QToolButton::clicked, this, &TFormXS_THD::tbCKClick);
    connect(addToolButton(S("tbExit"), QStringLiteral("退出[&E]")), &QToolButton::clicked, this, &TFormXS_THD::tbExitClick);
    connect(btTS, &QPushButton::clicked, this, &TFormXS_THD::btTSClick);
    connect(btAssignJE, &QPushButton::clicked, this, &TFormXS_THD::btAssignJEClick);
    connect(ComboBox_FKQX, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        bool ok = false;
        // This signal is also sent when the text is set by code, so m_filling is tested below.
        // Typing 270 writes 2, 27 and 270 in turn; an empty or non-numeric text leaves ok false
        // and the header as it was.
        const int days = text.trimmed().toInt(&ok);
        if (!m_filling && ok && model().isOpen() && !model().isAudited())
            model().header().edit(0, S("FKQX"), days);
    });

    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const LineColumn &c : kColumns) {
        const QString field = S(c.field);
        addLineColumn(field, QString::fromUtf8(c.title), c.width, c.editable,
                      field == QLatin1String("YPBM") || field == QLatin1String("SCPH") || field == QLatin1String("XS"));
    }
    layout.setFooterShown(true);
    layout.endUpdate();
    applyLineLayout(S("XTD"), QString());
    OnLinesChanged(*this, [this] { showFooterTexts(LineFooters(model().lines(), {S("XS")}, {S("JE"), S("SE"), S("HJ"), S("XSCB"), S("JS"), S("SS")})); });
    ShowSettlementColumns(settlementGrid());
    connect(lineGrid(), &DataGrid::editButtonClicked, this,
            [this](int column, int row) { gridButton(lineButtonField(column, row), row); });
    connect(addToolButton(S("tbXF"), QStringLiteral("消费[&X]")), &QToolButton::clicked, this, &TFormXS_THD::tbXFClick);
    try {
        DMForm::OpenHotKeys(S("XTD"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    // Signals that arrived earlier were ignored, so the first fill is called by hand right after
    // the flag is set.
    m_built = true;
    refreshOwnControls();
}

// The delegated constructor has finished, including its log entry with the plain title, before
// this body runs. Review mode is set before the bill is opened so that the refreshes after loading
// already show the acceptance panel.
TFormXS_THD::TFormXS_THD(QWidget *parent, const QString &billId) : TFormXS_THD(parent)
{
    model().setReviewMode(true);
    setWindowTitle(windowTitle() + QStringLiteral("验收 ( 单号: ") + billId + QStringLiteral(" )"));
    model().openNumber(billId);
    letVoucherButtonPrint(QStringLiteral("打印凭证(&D)"));
}

void TFormXS_THD::refreshOwnControls()
{
    if (!m_built || m_filling)
        return;
    // setEditText below sends currentTextChanged, whose handler would otherwise write the shown
    // term into the header. The flag also stops a nested refresh.
    m_filling = true;
    m_header->refresh();
    const BillRowSet &h = model().header();
    // A term that is NULL is shown as an empty box and not as 0.
    ComboBox_FKQX->setEditText(h.rowCount() > 0 && !h.value(0, S("FKQX")).isNull() ? h.value(0, S("FKQX")).toString() : QString());
    // The stored kind is the box's index. It is forced into the range of the list: with four kinds
    // a stored 7 shows index 3, and a text that is no number shows index 0.
    ComboBox_PJLX->setCurrentIndex(qBound(0, h.rowCount() > 0 ? h.text(S("PJLX")).toInt() : 0, ComboBox_PJLX->count() - 1));
    const BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    if (row >= 0 && row < lines.rowCount()) {
        DBComboBox_BZQK->setCurrentText(lines.value(row, S("BZQK")).toString());
        DBComboBox_ZLZK->setCurrentText(lines.value(row, S("ZLZK")).toString());
        DBComboBox_YSJL->setCurrentText(lines.value(row, S("YSJL")).toString());
        Label_YSR2->setText(lines.value(row, S("YSR2")).toString());
    }
    const SalesReturn::Balances b = m_return->balances();
    Label_Balances->setText(model().isOpen() ? BalancesText(b.advance, b.receivable, b.payable) : QString());
    m_filling = false;
    updateControls();
}

// May be reached before the own widgets exist, so the base part runs in any case and the rest
// waits for m_built.
void TFormXS_THD::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    btTS->setEnabled(editable);
    ComboBox_FKQX->setEnabled(editable);
    ComboBox_PJLX->setEnabled(editable);
    Edit_Codebar->setEnabled(editable);
    // Splitting the amount is offered only when the chosen settlement method has kind 9.
    // btAssignJEClick relies on this state and does not test the kind again.
    btAssignJE->setEnabled(editable && m_header->methodKind() == 9);
    // The acceptance panel belongs to the approval centre's acceptance mode.
    Panel_YS->setVisible(model().reviewMode());
    Panel_YS->setEnabled(!model().isAudited());
}

void TFormXS_THD::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    if (DMForm::ChoosePartner(code, name, S("KH")))
        m_return->applyCustomer(code, false);
}

void TFormXS_THD::tbCKClick()
{
    // CheckFilled answers true when the action has to stop, here for a missing department. It
    // stands last, so a closed or audited bill is turned away without that check being made.
    if (!model().isOpen() || model().isAudited() || BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
        return;
    const QString id = PickSourceBill(this, m_return->stockDepartment(), model().header().text(S("DWBM")), S("XSD_ZB"),
                                      QStringLiteral("销售出库单"));
    if (!id.isEmpty())
        m_return->copyFromSale(id);
}

void TFormXS_THD::btAssignJEClick()
{
    // The slot is public and can be called without a click, so the rule kept in the button's
    // enabled state is tested here as well.
    if (!btAssignJE->isEnabled())
        return;
    try {
        TFormAssignJE1 dialog(this, model(), S("XTD"), QString(), true);
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
}

void TFormXS_THD::btAllPassedClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    m_return->allPassed();
    refreshOwnControls();
}

void TFormXS_THD::btSignClick()
{
    const int row = model().lines().currentRow();
    if (!model().isOpen() || model().isAudited() || row < 0)
        return;
    QString code, name;
    // The signature goes into the current line alone, and a sign-off that yields no name is not
    // stored.
    if (BLL_2::SignedBy(m_return->stockDepartment(), QStringLiteral("验收岗"), code, name) && !name.isEmpty())
        model().lines().setValue(row, S("YSR2"), name);
    refreshOwnControls();
}

// Announces a conclusion that is already stored, so that the model can run its rule for the field.
// It writes nothing to the line itself.
void TFormXS_THD::DBComboBox_YSJLChange()
{
    const int row = model().lines().currentRow();
    if (row >= 0)
        model().lineFieldChanged(row, S("YSJL"));
}

void TFormXS_THD::gridButton(const QString &field, int row)
{
    BillRowSet &lines = model().lines();
    // The hot keys pass the model's current row, which is -1 when there is no line, so the range
    // is tested here and not by the callers.
    if (!model().isOpen() || model().isAudited() || row < 0 || row >= lines.rowCount())
        return;
    if (field == QLatin1String("YPBM")) {
        if (BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
            return;
        TChoiceYP_KC rec{m_return->stockDepartment(), QString(), m_return->priceColumn(), S("XTD"), S("0")};
        QStringList codes;
        if (!DMForm::ChooseDrugsWithStock(rec, codes))
            return;
        // The first drug replaces the one on the given line and each further one gets a new line.
        // With three codes chosen on row 2, the first goes to row 2 and two lines are appended;
        // appendLine is not called for the first.
        for (int i = 0; i < codes.size(); ++i)
            m_return->lookupDrug(i == 0 ? row : model().appendLine(), codes[i], true);
    } else if (field == QLatin1String("SCPH") && lines.value(row, S("CB")).toString() == QLatin1String("A")) {
        // The batch list opens only for lines whose CB is A, and it is given the bill's own date.
        // On other lines the button does nothing.
        TChoiceSCPH rec;
        if (DMForm::ChooseBatch(rec, m_return->stockDepartment(), lines.value(row, S("YPBM")).toString(), S("XTD"),
                                Db::toDateTime(model().header().value(0, S("RQ"))).date(), true))
            m_return->batchEntered(row, rec.SCPH);
    } else if (field == QLatin1String("XS") && lines.value(row, S("JG")).toString() == QLatin1String("T")) {
        editLineTraceCodes();
    }
}

void TFormXS_THD::tbXFClick()
{
    // An audited bill is not turned away here: the history needs just an open bill with a
    // customer.
    if (!model().isOpen() || model().header().text(S("DWBM")).isEmpty())
        return;
    TFormCX_XFJL dialog(this, model().header().text(S("DWBM")));
    dialog.exec();
}

void TFormXS_THD::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    // No hot key works in the acceptance mode.
    if (command == 0 || model().reviewMode()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool editable = model().isOpen() && !model().isAudited();
    const int row = model().lines().currentRow();
    // Reaches edits that have no member in this class by their object name; a name that is not
    // found is ignored.
    const auto focus = [this](const char *name) {
        if (QWidget *w = findChild<QWidget *>(S(name)))
            w->setFocus();
    };
    // Stays true for a known command even when the bill cannot be edited, so the key is consumed
    // and not passed on as ordinary input.
    bool handled = true;
    switch (command) {
    case 121: if (editable) Edit_DWBM->setFocus(); break;
    case 181: if (editable) ComboBox_FKQX->setFocus(); break;
    case 311: if (editable) focus("Edit_TJE"); break;
    case 322: if (editable) focus("Edit_XJS"); break;
    case 341: if (editable) m_header->method()->setFocus(); break;
    case 401: if (editable) { Edit_DWBM->setFocus(); btTSClick(); } break;
    case 402: if (editable) gridButton(S("YPBM"), row); break;
    case 403: if (editable) gridButton(S("SCPH"), row); break;
    case 405: if (editable) gridButton(S("XS"), row); break;
    case 191: if (editable) ComboBox_PJLX->setFocus(); break;
    case 192: if (editable) focus("Edit_PJHM"); break;
    case 301: if (editable) Edit_Codebar->setFocus(); break;
    case 407:
        if (editable) {
            QString value = model().header().text(S("FS"));
            // The box starts with the present value, and nothing is applied when it is cancelled.
            if (FormDM->prompter().askText(QStringLiteral("请输入付(副)数："), QStringLiteral("付(副)数"), value))
                m_return->setDoses(value);
        }
        break;
    case 408:
        if (editable) {
            QString member, card;
            if (DMForm::InputMemberCard(this, member, card))
                m_return->memberCardEntered(member, card);
        }
        break;
    case 406:
        if (editable) {
            QString value = model().header().text(S("ZDZK"));
            if (FormDM->prompter().askText(QStringLiteral("请输入整单折扣："), QStringLiteral("整单折扣"), value))
                m_return->setWholeDiscount(value);
        }
        break;
    // Commands not listed above are offered to the shared handler, and its answer decides whether
    // the key goes on to the base class.
    default: handled = SharedBillHotKey(*this, command, m_return->stockDepartment());
    }
    if (!handled) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TFormXS_THD::tbExitClick() { close(); }

void TFormXS_THD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text();
    // The box is emptied before the code is handled, so it is ready for the next scan whatever the
    // result. Enter on an empty box moves to the next control.
    Edit_Codebar->clear();
    if (m_return->barcodeEntered(text) == SalesReturn::BoxResult::Empty)
        focusNextChild();
}

void TFormXS_THD::closeEvent(QCloseEvent *event)
{
    // The acceptance mode keeps what was accepted without asking.
    if (model().reviewMode() && model().isOpen() && !model().isAudited()
        && (model().header().hasPendingChanges() || model().lines().hasPendingChanges()))
        model().save(true);
    // Written before the base class handles the event, so the settings are kept even if the close
    // is then refused.
    m_return->writeSettings();
    BillFormBase::closeEvent(event);
}
