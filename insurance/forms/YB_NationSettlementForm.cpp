/*
 * Runs the settlement dialog: read a person, check entitlement, pre-settle, then confirm. The
 * caller enters through run(), which prepares the buttons for the mode, blocks in exec() and
 * copies the amounts out after acceptance. The module's service does the actual work; the dialog
 * shows its answers and keeps the last pre-settlement in m_output. Button states carry the
 * progress: Button_Check is enabled exactly when a person has been read, and the actions test
 * their own button because function keys reach them without a click.
 */
#include "YB_NationSettlementForm.h"

#include "DataModule.h"
#include "RowSetModel.h"
#include "YB_DyjcForm.h"
#include "forms/DataGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The person's boxes, in the order the dialog shows them.
const char16_t *const kPersonBoxes[] = {u"人员编号", u"证件类型", u"证件号码", u"姓名", u"性别", u"民族", u"出生日期", u"年龄"};

// The pre-settlement amounts: caption and `setlinfo` key.
const char16_t *const kAmounts[][2] = {
    {u"全自费金额", u"fulamt_ownpay_amt"},     {u"超限价自费费用", u"overlmt_selfpay"},
    {u"先行自付金额", u"preselfpay_amt"},       {u"符合政策范围金额", u"inscp_scp_amt"},
    {u"实际支付起付线", u"act_pay_dedc"},       {u"基金支付总额", u"fund_pay_sumamt"},
    {u"基本医疗保险", u"hifp_pay"},             {u"公务员医疗补助", u"cvlserv_pay"},
    {u"企业补充医疗保险", u"hifes_pay"},         {u"居民大病保险", u"hifmi_pay"},
    {u"职工大额医疗补助", u"hifob_pay"},         {u"医疗救助", u"maf_pay"},
    {u"其他支出", u"oth_pay"},                  {u"个人负担总额", u"psn_part_amt"},
    {u"个人账户支出", u"acct_pay"},             {u"个人现金支出", u"psn_cash_pay"},
    {u"个人账户共济支付金额", u"acct_mulaid_pay"}, {u"个人账户余额", u"balc"},
    {u"医疗费总额", u"medfee_sumamt"},
};

// Numbers become text with up to 15 significant digits and no trailing zeros, so 12.50 gives
// "12.5" and rounding noise such as 0.30000000000000004 gives "0.3". Strings pass through; null,
// missing and other kinds become empty.
QString s(const QJsonValue &v) { return v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString(); }

// An invisible field still stores its value, which is how a code can travel with a row without
// being shown.
void addTextField(RowSetModel *m, const char *name, const char16_t *label, bool visible = true)
{
    DataField d;
    d.name = QLatin1String(name);
    d.label = QString::fromUtf16(label);
    d.visible = visible;
    d.displayWidth = 12;
    m->addField(d);
}

// An empty or unreadable box counts as 0, so amounts that were never filled do not stop run().
// Parsing follows the C locale: "12.50" is read, "1,250.00" is not and would give 0.
double number(const QLineEdit *e)
{
    bool ok = false;
    const double v = e->text().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

TFormYB_NationSettlement::TFormYB_NationSettlement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormYB_NationSettlement"));
    setWindowTitle(QStringLiteral("医保结算"));
    auto *layout = new QVBoxLayout(this);

    // voucher kind and read
    auto *top = new QHBoxLayout;
    auto *kind = new QGroupBox(QStringLiteral("就诊凭证类型"), this);
    auto *kindLayout = new QHBoxLayout(kind);
    auto *group = new QButtonGroup(this);
    const char16_t *const kinds[] = {u"电子凭证", u"身份证", u"社保卡"};
    for (int i = 0; i < 3; ++i) {
        // The index is the voucher kind that readPerson passes to the service: 0, 1 or 2 in the
        // order of the captions.
        Radio_Voucher[i] = new QRadioButton(QString::fromUtf16(kinds[i]), kind);
        group->addButton(Radio_Voucher[i], i);
        kindLayout->addWidget(Radio_Voucher[i]);
    }
    // Matches the default kind of 2 in readPerson.
    Radio_Voucher[2]->setChecked(true);
    top->addWidget(kind);
    Button_Read = new QPushButton(QStringLiteral("读取个人基本信息(F1)"), this);
    top->addWidget(Button_Read);
    layout->addLayout(top);

    // The caption doubles as the key in m_edits. readPerson and run look boxes up by the same text
    // and use the pointer at once, so a caption changed here must be changed there too.
    auto makeEdit = [this](const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setObjectName(QStringLiteral("Edit_") + caption);
        m_edits.insert(caption, e);
        return e;
    };
    auto *voucher = new QGridLayout;
    voucher->addWidget(new QLabel(QStringLiteral("就诊凭证编号"), this), 0, 0);
    voucher->addWidget(makeEdit(QStringLiteral("就诊凭证编号")), 0, 1);
    voucher->addWidget(new QLabel(QStringLiteral("卡识别码"), this), 0, 2);
    voucher->addWidget(makeEdit(QStringLiteral("卡识别码")), 0, 3);
    layout->addLayout(voucher);

    auto *base = new QGroupBox(QStringLiteral("基本信息"), this);
    auto *baseLayout = new QGridLayout(base);
    int n = 0;
    for (const char16_t *caption : kPersonBoxes) {
        const QString c = QString::fromUtf16(caption);
        // Four label and box pairs to a row: n = 5 goes to row 1, with the label in column 2 and
        // the box in column 3.
        baseLayout->addWidget(new QLabel(c, base), n / 4, (n % 4) * 2);
        baseLayout->addWidget(makeEdit(c), n / 4, (n % 4) * 2 + 1);
        ++n;
    }
    layout->addWidget(base);

    m_insurance = new RowSetModel(this);
    // Hidden, but needed: selectedInsutype() reads it from the current row to tell the service
    // which insurance to use.
    addTextField(m_insurance, "insutype", u"险种类型编码", false);
    addTextField(m_insurance, "typeName", u"险种类型");
    addTextField(m_insurance, "psnTypeName", u"人员类别");
    addTextField(m_insurance, "civilServant", u"公务员标志");
    addTextField(m_insurance, "employer", u"单位名称");
    addTextField(m_insurance, "insuredSince", u"参保日期");
    addTextField(m_insurance, "pausedSince", u"暂停日期");
    addTextField(m_insurance, "balance", u"余额");
    addTextField(m_insurance, "status", u"参保状态");
    m_insurance->open();
    auto *insurance = new QGroupBox(QStringLiteral("参保信息"), this);
    auto *insuranceLayout = new QVBoxLayout(insurance);
    m_insuranceGrid = new DataGrid(insurance);
    m_insuranceGrid->setDataSet(m_insurance);
    insuranceLayout->addWidget(m_insuranceGrid);
    layout->addWidget(insurance);

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("医疗类别"), this));
    Combo_MedType = new QComboBox(this);
    Combo_MedType->setObjectName(QStringLiteral("Combo_MedType"));
    choices->addWidget(Combo_MedType);
    choices->addWidget(new QLabel(QStringLiteral("病种"), this));
    Combo_Disease = new QComboBox(this);
    Combo_Disease->setObjectName(QStringLiteral("Combo_Disease"));
    choices->addWidget(Combo_Disease);
    Check_Account = new QCheckBox(QStringLiteral("个人账户使用标志"), this);
    Check_Account->setChecked(true);
    choices->addWidget(Check_Account);
    layout->addLayout(choices);

    auto *pre = new QGroupBox(QStringLiteral("预结算信息"), this);
    auto *preLayout = new QGridLayout(pre);
    n = 0;
    // Boxes are keyed by the JSON key, so preSettle fills them without knowing them one by one. A
    // new amount needs just a row in kAmounts; run() looks up four of these keys by name.
    for (const auto &a : kAmounts) {
        auto *e = new QLineEdit(pre);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setObjectName(QStringLiteral("Edit_") + QString::fromUtf16(a[1]));
        m_amounts.insert(QString::fromUtf16(a[1]), e);
        preLayout->addWidget(new QLabel(QString::fromUtf16(a[0]), pre), n / 4, (n % 4) * 2);
        preLayout->addWidget(e, n / 4, (n % 4) * 2 + 1);
        ++n;
    }
    layout->addWidget(pre);

    m_funds = new RowSetModel(this);
    // The field names equal the keys inside setldetail, because preSettle uses one string for
    // both.
    addTextField(m_funds, "fund_pay_type", u"基金支付类型编码", false);
    addTextField(m_funds, "fund_pay_type_name", u"基金支付类型");
    addTextField(m_funds, "fund_payamt", u"基金支付金额");
    addTextField(m_funds, "inscp_scp_amt", u"符合政策范围金额");
    addTextField(m_funds, "crt_payb_lmt_amt", u"本次可支付限额金额");
    addTextField(m_funds, "setl_proc_info", u"结算过程信息");
    m_funds->open();
    auto *funds = new QGroupBox(QStringLiteral("基金分项信息"), this);
    auto *fundsLayout = new QVBoxLayout(funds);
    m_fundGrid = new DataGrid(funds);
    m_fundGrid->setDataSet(m_funds);
    fundsLayout->addWidget(m_fundGrid);
    layout->addWidget(funds);

    auto *buttons = new QHBoxLayout;
    Button_Check = new QPushButton(QStringLiteral("人员待遇享受检查(F2)"), this);
    Button_PreSettle = new QPushButton(QStringLiteral("预结算(F3)"), this);
    Button_Settle = new QPushButton(QStringLiteral("正式结算(F4)"), this);
    Button_Exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    Button_Password = new QPushButton(QStringLiteral("修改密码(F5)"), this);
    for (QPushButton *b : {Button_Check, Button_PreSettle, Button_Settle, Button_Exit, Button_Password}) {
        // A focused button with auto-default would take Enter as a click; switched off, the key
        // reaches keyPressEvent and moves the focus on.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    Button_Read->setAutoDefault(false);
    layout->addLayout(buttons);

    connect(Button_Read, &QPushButton::clicked, this, &TFormYB_NationSettlement::readPerson);
    connect(Button_Check, &QPushButton::clicked, this, &TFormYB_NationSettlement::checkEntitlement);
    connect(Button_PreSettle, &QPushButton::clicked, this, &TFormYB_NationSettlement::preSettle);
    connect(Button_Settle, &QPushButton::clicked, this, &TFormYB_NationSettlement::settle);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Password, &QPushButton::clicked, this, &TFormYB_NationSettlement::changePassword);
    // The function keys act wherever the focus is: a focused drop-down would take F4 as "open
    // the list" before the dialog saw it. keyPressEvent stays for the keys that reach it.
    const std::pair<Qt::Key, void (TFormYB_NationSettlement::*)()> keys[] = {
        {Qt::Key_F1, &TFormYB_NationSettlement::readPerson},  {Qt::Key_F2, &TFormYB_NationSettlement::checkEntitlement},
        {Qt::Key_F3, &TFormYB_NationSettlement::preSettle},   {Qt::Key_F4, &TFormYB_NationSettlement::settle},
        {Qt::Key_F5, &TFormYB_NationSettlement::changePassword}};
    for (const auto &[key, action] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // Covers the dialog and the widgets inside it, but not separate windows it opens, so
        // F-keys pressed in the entitlement window do not start actions here. A key taken by a
        // shortcut does not arrive in keyPressEvent as well, so an action runs once.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }
    // Nobody has been read yet, so everything that needs a person starts disabled.
    setActionsEnabled(false);
    resize(900, 760);
}

// Gives null for a name that makeEdit never registered.
QLineEdit *TFormYB_NationSettlement::edit(const QString &name) const { return m_edits.value(name); }

// Fills the list once and keeps it for later runs, along with the user's selection. If loading
// gave nothing, the count is still 0 and the next prepare() tries again.
void TFormYB_NationSettlement::loadMedicalTypes()
{
    if (Combo_MedType->count() > 0)
        return;
    try {
        for (const Db::Row &r : FormDM->MainConnection.select(QStringLiteral("select * from BM_YLLB where QY_FLAG='T' order by BM")))
            Combo_MedType->addItem(r.text(QStringLiteral("BM")) + QStringLiteral(" ") + r.text(QStringLiteral("MC")), r.text(QStringLiteral("BM")));
    } catch (const Db::Error &) {
        // an account set without the code table offers no category; F2 and F3 then say so
    }
    const QString preset = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(QStringLiteral("YB"), QStringLiteral("MedicalType")) : QString();
    // findData gives -1 when the stored code is empty or no longer in the list; nothing is then
    // selected and choice() sends an empty category.
    Combo_MedType->setCurrentIndex(Combo_MedType->findData(preset));
}

// Keeps the person and amounts of an earlier run as long as the bill is unchanged, so the dialog
// can be reopened and confirmed. The module is stored as a bare pointer and must live as long as
// the dialog may use it. The mode is set first because clearAll() reaches setActionsEnabled(),
// which reads it.
void TFormYB_NationSettlement::prepare(TYB_Nation &module, TYB_Nation::Mode mode)
{
    m_module = &module;
    m_mode = mode;
    loadMedicalTypes();
    // Amounts belong to one bill; without this, m_output of the former bill would enable the
    // settle button for the new one.
    if (module.Service().BillChanged)
        clearAll();
    // In a plain person read F4 confirms the person read; in a pre-settlement only a successful
    // pre-settlement allows it.
    if (mode == TYB_Nation::Mode::GetPersonInfo)
        Button_Settle->setEnabled(Button_Check->isEnabled());
    else
        Button_Settle->setEnabled(!m_output.isEmpty() && Button_Check->isEnabled());
}

// Returns false and leaves result untouched when the dialog is cancelled. The boxes keep their
// text after exec() ends, so the amounts are read back from what the user saw. When a person was
// read without any pre-settlement, they are 0 and preSettlement is empty.
bool TFormYB_NationSettlement::run(TYB_Nation &module, TYB_Nation::Mode mode, NationDialogResult &result)
{
    prepare(module, mode);
    if (exec() != QDialog::Accepted)
        return false;
    result.certNo = edit(QStringLiteral("证件号码"))->text();
    result.total = number(amountBox(QStringLiteral("medfee_sumamt")));
    result.fund = number(amountBox(QStringLiteral("fund_pay_sumamt")));
    result.account = number(amountBox(QStringLiteral("acct_pay")));
    result.cash = number(amountBox(QStringLiteral("psn_cash_pay")));
    result.preSettlement = m_output;
    return true;
}

// Forgets the person and everything worked out for that person, including m_output. The medical
// category, the account flag and the voucher kind are the user's choices and stay.
void TFormYB_NationSettlement::clearAll()
{
    for (QLineEdit *e : m_edits)
        e->clear();
    for (QLineEdit *e : m_amounts)
        e->clear();
    m_insurance->clearRows();
    m_funds->clearRows();
    Combo_Disease->clear();
    m_output = {};
    setActionsEnabled(false);
}

void TFormYB_NationSettlement::setActionsEnabled(bool afterRead)
{
    Button_Check->setEnabled(afterRead);
    Button_PreSettle->setEnabled(afterRead);
    Button_Password->setEnabled(afterRead);
    // After a read, F4 is open at once in a plain person read. In a pre-settlement it stays closed
    // until preSettle() succeeds, so reading another person also takes back an earlier permission.
    Button_Settle->setEnabled(afterRead && m_mode == TYB_Nation::Mode::GetPersonInfo);
}

// Asks the service for the person behind the chosen voucher and spreads the answer over the boxes,
// the insurance grid and the disease list.
void TFormYB_NationSettlement::readPerson()
{
    if (!m_module)
        return;
    int kind = 2;
    for (int i = 0; i < 3; ++i)
        if (Radio_Voucher[i]->isChecked())
            kind = i;
    const auto view = m_module->Service().ReadPerson(kind);
    // Cleared before the result is tested, so a failed read leaves an empty form instead of the
    // previous person's data with active buttons.
    clearAll();
    if (!view)
        return;
    edit(QStringLiteral("就诊凭证编号"))->setText(view->voucherNo);
    edit(QStringLiteral("卡识别码"))->setText(view->cardSn);
    edit(QStringLiteral("人员编号"))->setText(view->psnNo);
    edit(QStringLiteral("姓名"))->setText(view->name);
    edit(QStringLiteral("证件类型"))->setText(view->certTypeName);
    edit(QStringLiteral("证件号码"))->setText(view->certNo);
    edit(QStringLiteral("性别"))->setText(view->sex);
    edit(QStringLiteral("民族"))->setText(view->nation);
    edit(QStringLiteral("出生日期"))->setText(view->birthDate);
    edit(QStringLiteral("年龄"))->setText(view->age);
    for (const NationInsuranceRow &r : view->insurance) {
        const int i = m_insurance->appendRow();
        m_insurance->setValue(i, QStringLiteral("insutype"), r.insutype);
        m_insurance->setValue(i, QStringLiteral("typeName"), r.typeName);
        m_insurance->setValue(i, QStringLiteral("psnTypeName"), r.psnTypeName);
        m_insurance->setValue(i, QStringLiteral("civilServant"), r.civilServant);
        m_insurance->setValue(i, QStringLiteral("employer"), r.employer);
        m_insurance->setValue(i, QStringLiteral("insuredSince"), r.insuredSince);
        m_insurance->setValue(i, QStringLiteral("pausedSince"), r.pausedSince);
        m_insurance->setValue(i, QStringLiteral("balance"), r.balance);
        m_insurance->setValue(i, QStringLiteral("status"), r.status);
    }
    // Selects the first insurance so that selectedInsutype() has an answer without a click in the
    // grid.
    if (m_insurance->rowCount() > 0)
        m_insurance->setCurrentRow(0);
    // The blank entry comes first and so becomes the current one: no disease is sent unless the
    // user picks one.
    Combo_Disease->addItem(QString(), QString());
    for (const auto &[code, name] : view->diseases)
        Combo_Disease->addItem(name, code);
    setActionsEnabled(true);
}

// With no insurance rows there is no current row, and the type is empty.
QString TFormYB_NationSettlement::selectedInsutype() const
{
    const int row = m_insurance->currentRow();
    return row < 0 ? QString() : m_insurance->value(row, QStringLiteral("insutype")).toString();
}

// Takes a snapshot of the current selections. An unselected combo box has no data and yields an
// empty code.
NationChoice TFormYB_NationSettlement::choice() const
{
    NationChoice c;
    c.insutype = selectedInsutype();
    c.medType = Combo_MedType->currentData().toString();
    c.diseCode = Combo_Disease->currentData().toString();
    c.diseName = Combo_Disease->currentText();
    c.accountUsed = Check_Account->isChecked();
    return c;
}

void TFormYB_NationSettlement::checkEntitlement()
{
    if (!m_module || !Button_Check->isEnabled())
        return;
    const NationChoice c = choice();
    const auto rows = m_module->Service().CheckEntitlement(c.insutype, c.medType);
    // No answer and an empty answer are treated alike: no window opens.
    if (!rows || rows->isEmpty())
        return;
    TFormYB_Dyjc window(*rows, this);
    window.exec();
}

// Sends the current choice and shows the amounts and fund rows that come back. A failed call
// returns before anything is changed here, so boxes, m_output and button states stay as they were.
void TFormYB_NationSettlement::preSettle()
{
    if (!m_module || !Button_PreSettle->isEnabled())
        return;
    const auto out = m_module->Service().PreSettleBill(choice());
    if (!out)
        return;
    m_output = *out;
    const QJsonObject info = out->value(QStringLiteral("setlinfo")).toObject();
    // Walks over the boxes rather than the answer, so a box whose key is absent from setlinfo is
    // overwritten too and does not keep an old amount.
    for (auto it = m_amounts.cbegin(); it != m_amounts.cend(); ++it)
        it.value()->setText(TYB_NationService::amountText(info.value(it.key())));
    m_funds->clearRows();
    for (const QJsonValue &e : out->value(QStringLiteral("setldetail")).toArray()) {
        const QJsonObject o = e.toObject();
        const int i = m_funds->appendRow();
        for (const char *k : {"fund_pay_type", "fund_pay_type_name", "fund_payamt", "inscp_scp_amt", "crt_payb_lmt_amt", "setl_proc_info"})
            m_funds->setValue(i, QLatin1String(k), s(o.value(QLatin1String(k))));
    }
    // In the other mode the button already follows from the person read.
    if (m_mode == TYB_Nation::Mode::PreSettlement)
        Button_Settle->setEnabled(true);
}

// Calls no service: it closes the dialog as accepted and run() hands the figures to its caller.
// The test keeps F4 from confirming while the button is disabled.
void TFormYB_NationSettlement::settle()
{
    if (Button_Settle->isEnabled())
        accept();
}

void TFormYB_NationSettlement::changePassword()
{
    if (m_module && Button_Password->isEnabled())
        m_module->Service().ChangePassword();
}

// Empties both grids and stores the chosen category, which loadMedicalTypes() reads back as its
// preset. An empty choice is not written, so the last real one survives. The boxes and m_output
// are not touched.
void TFormYB_NationSettlement::closeDatasets()
{
    const QString medType = Combo_MedType->currentData().toString();
    m_insurance->clearRows();
    m_funds->clearRows();
    if (!medType.isEmpty() && FormDM && FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(QStringLiteral("YB"), QStringLiteral("MedicalType"), medType);
}

// Handled keys return without reaching QDialog, which keeps Enter from looking for a default
// button.
void TFormYB_NationSettlement::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        readPerson();
        return;
    case Qt::Key_F2:
        checkEntitlement();
        return;
    case Qt::Key_F3:
        preSettle();
        return;
    case Qt::Key_F4:
        settle();
        return;
    case Qt::Key_F5:
        changePassword();
        return;
    case Qt::Key_Escape:
        // Leaves by the same route as the exit button, so run() returns false.
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
