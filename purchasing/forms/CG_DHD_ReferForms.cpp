/*
 * Gathers the inputs for a suggested order, has the suggestion calculated and shows it in a
 * read-only grid to be accepted or dropped. The base constructor builds the shared controls and
 * the fields of the result set; each derived constructor then adds its own inputs to the same
 * panel. Pressing Generate runs filter(), then the derived generate(), which passes the inputs on
 * to OrderSuggestions; the finished rows stay in m_rows for the caller and are copied into
 * m_result for the grid. Nothing is calculated before that press, so an OK straight after opening
 * hands over an empty list.
 */
#include "forms/CG_DHD_ReferForms.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "Rights.h"
#include "forms/DataGrid.h"
#include "forms/PeriodChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Latin-1 only, which suits field, object and ini names. The Chinese titles need QStringLiteral or
// fromUtf8, since here each of their UTF-8 bytes would become a character of its own.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// One field of the result set. A field with an empty title is still created, so tbGenerateClick
// copies its value into the row; only the column stays out of sight.
struct ResultField {
    const char *name;
    const char *title; // empty: not shown
    bool number;
};
// The method's own figures are inserted between this list and kTrailing, which puts them after the
// drug's description and before the suggested quantity and price.
const ResultField kLeading[] = {{"YPBM", "药品编码", false}, {"YPTM", "药品条码", false}, {"YPMC", "药品名称", false},
                                {"YPGG", "规格", false},     {"JXMC", "剂型", false},     {"CDMC", "产地", false},
                                {"SCCJ", "生产厂家", false}, {"PZWH", "批准文号", false}, {"DWBM", "", false},
                                {"DWMC", "", false},         {"YXQX", "", true},          {"JLDW", "单位", false},
                                {"MJSL", "", true}};
const ResultField kTrailing[] = {{"DHSL", "建议订货|数量", true}, {"DHDJ", "建议订货|单价", true}, {"PFJ", "", true},
                                 {"LSJ", "", true},            {"HYJ", "", true},               {"RT", "", true},
                                 {"CB", "", false}};

// The default serves twice: when no ini object exists, and as ReadString's own default for a key
// that was not written yet.
QString iniText(const char *key, const QString &fallback)
{
    return FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("DHD"), S(key), fallback) : fallback;
}
// Without an ini object the value is dropped silently, and the next dialog starts from its
// defaults again.
void writeIni(const char *key, const QString &value)
{
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(S("DHD"), S(key), value);
}

} // namespace

// Runs before the derived part of the object exists, so it must not call generate() or touch a
// method's inputs. It only leaves the panel ready for the derived constructor to extend.
TFormCG_DHD_Refer::TFormCG_DHD_Refer(QWidget *parent, const QString &caption, const QString &department, const QString &supplier,
                                     const QList<QPair<QString, QString>> &methodColumns, bool categories)
    : QDialog(parent), m_supplier(supplier), m_methodColumns(methodColumns)
{
    setWindowTitle(caption);
    // The four derived constructors replace this name with their own.
    setObjectName(S("TFormCG_DHD_Refer"));
    auto *top = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    // Adds the button to the tool row in the order of the calls and returns it, so that each
    // connect below can create its sender in place.
    const auto tool = [this, tools](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(text);
        tools->addWidget(b);
        return b;
    };
    connect(tool("tbGenerate", QStringLiteral("生成[&G]")), &QToolButton::clicked, this, &TFormCG_DHD_Refer::tbGenerateClick);
    connect(tool("tbOK", QStringLiteral("确定[&O]")), &QToolButton::clicked, this, &TFormCG_DHD_Refer::tbOKClick);
    connect(tool("tbExit", QStringLiteral("退出[&E]")), &QToolButton::clicked, this, &TFormCG_DHD_Refer::tbExitClick);
    tools->addStretch(1);
    top->addLayout(tools);

    // Row 0 takes the department and, where wanted, the category. The derived dialogs append below
    // it, starting at rowCount().
    m_inputs = new QGridLayout;
    top->addLayout(m_inputs);
    m_departmentLabel = new QLabel(QStringLiteral("部门"), this);
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    m_inputs->addWidget(m_departmentLabel, 0, 0);
    m_inputs->addWidget(DBLookupComboboxEh_BM, 0, 1);
    // A failed query is reported and the dialog opens all the same. With no department in the box,
    // filter() falls back to "%".
    try {
        DMForm::OpenDepartments(m_departments, true, true, S("ALL"));
        if (categories)
            DMForm::IndentTree(m_categories, S("select * from BM_YPLB where QY_FLAG='T' order by BM"), {}, S("ALL"));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    // findData gives -1 for a department that is not in the list; qMax turns this into 0, so the
    // first entry is chosen instead of none.
    DBLookupComboboxEh_BM->setCurrentIndex(qMax(0, DBLookupComboboxEh_BM->findData(department)));
    if (categories) {
        // Created only for methods that ask for a category. Otherwise the pointer stays null, and
        // filter() tests for that.
        DBLookupComboboxEh_LB = new QComboBox(this);
        DBLookupComboboxEh_LB->setObjectName(S("DBLookupComboboxEh_LB"));
        for (int r = 0; r < m_categories.rowCount(); ++r)
            DBLookupComboboxEh_LB->addItem(m_categories.value(r, S("MC")).toString(), m_categories.value(r, S("BM")));
        DBLookupComboboxEh_LB->setCurrentIndex(qMax(0, DBLookupComboboxEh_LB->findData(S("%"))));
        m_inputs->addWidget(new QLabel(QStringLiteral("药品类别"), this), 0, 2);
        m_inputs->addWidget(DBLookupComboboxEh_LB, 0, 3);
    }

    // The result set: drug columns, the method's figures, the suggestion.
    const bool seeCost = !DMForm::LacksOtherRight(false, S("SEE_CB"));
    // A column shows only if it has a title, and the suggested price DHDJ also needs the SEE_CB
    // right. So RT, with an empty title, is always hidden, while DHDJ, which has one, is hidden
    // from a user without the right. The field itself exists in both cases.
    const auto addField = [this, seeCost](const QString &name, const QString &title, bool number) {
        DataField d;
        d.name = name;
        d.label = title;
        d.visible = !title.isEmpty() && (name != QLatin1String("DHDJ") || seeCost);
        if (number)
            d.kind = FieldKind::Float;
        m_result.addField(d);
    };
    for (const ResultField &f : kLeading)
        addField(S(f.name), QString::fromUtf8(f.title), f.number);
    // These figures are always created as numbers, so a method can't pass a text column this way.
    for (const auto &c : m_methodColumns)
        addField(c.first, c.second, true);
    for (const ResultField &f : kTrailing)
        addField(S(f.name), QString::fromUtf8(f.title), f.number);
    m_result.setClientDataSet(true);
    // The field list has to be complete here: the set is opened once, and each generation
    // afterwards only replaces its rows.
    m_result.open();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(&m_result);
    // The caller reads m_rows, not the grid's set, so anything typed into the grid would be lost
    // on OK.
    DBGridEh1->gridLayout().setReadOnly(true);
    top->addWidget(DBGridEh1, 1);
    resize(900, 560);
}

// Read afresh at each press of Generate, so a changed department or category counts without
// reopening the dialog.
OrderSuggestions::Filter TFormCG_DHD_Refer::filter() const
{
    OrderSuggestions::Filter f;
    const QString department = DBLookupComboboxEh_BM->currentData().toString();
    // An empty code becomes "%", the same value that stands in for the category when there is no
    // category box.
    f.department = department.isEmpty() ? S("%") : department;
    f.category = DBLookupComboboxEh_LB ? DBLookupComboboxEh_LB->currentData().toString() : S("%");
    f.supplier = m_supplier;
    // The supplier's code is passed whether the setting is on or off; what the flag does with it
    // is decided in OrderSuggestions.
    f.limitSupplier = FormDM->GlobalSettings.LIMIT_GHS;
    return f;
}

// Replaces the former result completely. m_rows is emptied before the query, so after a failure
// both the grid and the rows for the caller are empty, and an OK can't hand over the result of an
// earlier press.
void TFormCG_DHD_Refer::tbGenerateClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_rows.clear();
    try {
        Db::Connection &db = FormDM->MainConnection;
        // generate() is the derived dialog's calculation; Complete then turns its suggestions into
        // the row maps kept here.
        m_rows = OrderSuggestions::Complete(db, generate(db, filter()));
    } catch (const Db::Error &e) {
        // Override cursors stack, so the one set above needs one restore on this path as well as
        // at the end. It comes before the message, which would otherwise appear under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        m_result.load({});
        FormDM->prompter().error(e.message());
        return;
    }
    m_result.load({});
    for (const QVariantMap &r : m_rows) {
        const int row = m_result.appendRow();
        // A value whose key has no field in the result set is left out of the grid only; it
        // remains in m_rows for the caller.
        for (auto it = r.constBegin(); it != r.constEnd(); ++it)
            if (m_result.field(it.key()))
                m_result.setValue(row, it.key(), it.value());
    }
    if (m_result.rowCount() > 0)
        m_result.setCurrentRow(0);
    // The layout matters only for the look of the grid. If it can't be read, the rows are already
    // loaded and the dialog stays usable, so the error is ignored.
    try {
        DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), QString(), QString());
    } catch (const Db::Error &) {
    }
    QApplication::restoreOverrideCursor();
}

// Adds a row with a from and a to date, returns the first picker and hands the second back through
// toPicker. That pointer is written without a test and must not be null.
QDateTimeEdit *TFormCG_DHD_Refer::addDates(const QDate &from, const QDate &to, bool periods, QDateTimeEdit **toPicker)
{
    // The next free row: with only row 0 in use, rowCount() is 1 and the dates go to row 1.
    const int row = m_inputs->rowCount();
    // A null QTime beside a valid date counts as midnight. The methods read only date() from the
    // pickers.
    auto *first = new QDateTimeEdit(QDateTime(from, QTime()), this);
    first->setObjectName(S("DateTimePicker1"));
    first->setDisplayFormat(S("yyyy-MM-dd"));
    first->setCalendarPopup(true);
    auto *second = new QDateTimeEdit(QDateTime(to, QTime()), this);
    second->setObjectName(S("DateTimePicker2"));
    second->setDisplayFormat(S("yyyy-MM-dd"));
    second->setCalendarPopup(true);
    m_inputs->addWidget(new QLabel(QStringLiteral("日期"), this), row, 0);
    m_inputs->addWidget(first, row, 1);
    m_inputs->addWidget(new QLabel(QStringLiteral("至"), this), row, 2);
    m_inputs->addWidget(second, row, 3);
    if (periods) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(S("ComboBox_sd"));
        DMForm::FillPeriodNames(combo);
        m_inputs->addWidget(combo, row, 4);
        // activated is sent only for a choice made by the user, so filling the list leaves the
        // preset dates alone until a period is picked.
        connect(combo, &QComboBox::activated, this, [combo, first, second] { DMForm::ApplyPeriod(combo->currentText(), first, second); });
    }
    *toPicker = second;
    return first;
}

// ---- the four methods -----------------------------------------------------------------------

TFormCG_DHD_ReferKC::TFormCG_DHD_ReferKC(QWidget *parent, const QString &department, const QString &supplier)
    : TFormCG_DHD_Refer(parent, QStringLiteral("根据最高与最低库存设置生成订单"), department, supplier,
                        {{S("MAXSL"), QStringLiteral("库存数量|最高")}, {S("MINSL"), QStringLiteral("库存数量|最低")},
                         {S("KCSL"), QStringLiteral("库存数量|当前")}},
                        true)
{
    setObjectName(S("TFormCG_DHD_ReferKC"));
}

// The figures compared here are the stored limits and the stock, so this method has no inputs of
// its own and needs only the shared filter.
OrderSuggestions::Suggestions TFormCG_DHD_ReferKC::generate(Db::Connection &db, const OrderSuggestions::Filter &filter)
{
    return OrderSuggestions::ByStockLimits(db, filter);
}

TFormCG_DHD_ReferMX::TFormCG_DHD_ReferMX(QWidget *parent, const QString &department, const QString &supplier)
    : TFormCG_DHD_Refer(parent, QStringLiteral("根据数学模型生成订单"), department, supplier,
                        {{S("XSDHSL"), QStringLiteral("期间销售订货数量")}, {S("XSCKSL"), QStringLiteral("期间销售出库数量")},
                         {S("SJKCSL"), QStringLiteral("当前实际库存数量")}, {S("CGDHSL"), QStringLiteral("在途采购订货数量")}},
                        true)
{
    setObjectName(S("TFormCG_DHD_ReferMX"));
    // Falls back to the computer's date when no valid work date is set.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // Proposes the month so far: a work date on the 17th gives the 1st to the 17th.
    DateTimePicker1 = addDates(QDate(work.year(), work.month(), 1), work, true, &DateTimePicker2);
    const int row = inputs()->rowCount();
    // Held as text and converted only in generate(), so the user's own spelling is what gets
    // stored again.
    Edit1 = new QLineEdit(iniText("XS", S("0.75")), this);
    Edit1->setObjectName(S("Edit1"));
    inputs()->addWidget(new QLabel(QStringLiteral("系数："), this), row, 0);
    inputs()->addWidget(Edit1, row, 1);
    // By this formula, 100 ordered and 20 delivered in the period, a coefficient of 0.75, 50 in
    // stock and 10 on the way suggest (100 + 20) × 0.75 - 50 - 10 = 30.
    auto *status = new QLabel(
        QStringLiteral("数学模型：建议订货数量=(期间销售订货数量+期间销售出库数量)×系数-当前实际库存数量-在途采购订货数量"), this);
    status->setObjectName(S("StatusBar1"));
    // layout() is the vertical layout of the base constructor, so the formula lands below the grid
    // and not in the input panel.
    layout()->addWidget(status);
}

// Child widgets are deleted later, in the QWidget destructor, so Edit1 is still valid here. The
// value is kept after a cancel too.
TFormCG_DHD_ReferMX::~TFormCG_DHD_ReferMX() { writeIni("XS", Edit1->text()); }

OrderSuggestions::Suggestions TFormCG_DHD_ReferMX::generate(Db::Connection &db, const OrderSuggestions::Filter &filter)
{
    // The number of decimals for quantities is passed along from the global settings, together
    // with the coefficient converted from the box's text.
    return OrderSuggestions::ByModel(db, filter, DateTimePicker1->date(), DateTimePicker2->date(),
                                     OrderSuggestions::CoefficientOf(Edit1->text()), FormDM->GlobalSettings.QuantityDecimals);
}

TFormCG_DHD_ReferXS::TFormCG_DHD_ReferXS(QWidget *parent, const QString &department, const QString &supplier)
    : TFormCG_DHD_Refer(parent, QStringLiteral("根据期间销售数量生成订单"), department, supplier, {}, true)
{
    setObjectName(S("TFormCG_DHD_ReferXS"));
    const int row = inputs()->rowCount();
    Edit_Days = new QLineEdit(iniText("Days2", S("30")), this);
    Edit_Days->setObjectName(S("Edit_Days"));
    // Empty by default, which the placeholder explains as no limit on the stock; the default
    // period beside it is 30 days.
    Edit_KCSL = new QLineEdit(iniText("KCSL", QString()), this);
    Edit_KCSL->setObjectName(S("Edit_KCSL"));
    Edit_KCSL->setPlaceholderText(QStringLiteral("值为空时不限制"));
    inputs()->addWidget(new QLabel(QStringLiteral("根 据 近"), this), row, 0);
    inputs()->addWidget(Edit_Days, row, 1);
    inputs()->addWidget(new QLabel(QStringLiteral("天销售数量生成"), this), row, 2);
    inputs()->addWidget(new QLabel(QStringLiteral("库存数量<"), this), row, 3);
    inputs()->addWidget(Edit_KCSL, row, 4);
}

TFormCG_DHD_ReferXS::~TFormCG_DHD_ReferXS()
{
    writeIni("Days2", Edit_Days->text());
    writeIni("KCSL", Edit_KCSL->text());
}

// Both inputs go on as typed. Their conversion, and the meaning of an empty stock limit, belong to
// BySales.
OrderSuggestions::Suggestions TFormCG_DHD_ReferXS::generate(Db::Connection &db, const OrderSuggestions::Filter &filter)
{
    return OrderSuggestions::BySales(db, filter, Edit_Days->text(), Edit_KCSL->text());
}

TFormCG_DHD_ReferBH::TFormCG_DHD_ReferBH(QWidget *parent, const QString &department, const QString &supplier)
    : TFormCG_DHD_Refer(parent, QStringLiteral("根据补货数量生成订单"), department, supplier, {}, false)
{
    setObjectName(S("TFormCG_DHD_ReferBH"));
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // Both dates start on the work date, and there is no list of periods as in the model dialog.
    DateTimePicker1 = addDates(work, work, false, &DateTimePicker2);
    const int row = inputs()->rowCount();
    // By the captions, two slips of 5 each against a stock of 8 differ like this: the first rule
    // ignores each slip, as 5 is less than 8, while the second adds them up and keeps the drug, as
    // 10 is not less than 8.
    rb1 = new QRadioButton(QStringLiteral("每个补货单中补货数量小于本单补货部门库存数量的药品忽略不计"), this);
    rb1->setObjectName(S("rb1"));
    rb2 = new QRadioButton(QStringLiteral("所有补货单中补货数量合计小于采购部门库存数量的药品忽略不计"), this);
    rb2->setObjectName(S("rb2"));
    inputs()->addWidget(rb1, row, 0, 1, 5);
    inputs()->addWidget(rb2, row + 1, 0, 1, 5);
    connect(rb1, &QRadioButton::clicked, this, &TFormCG_DHD_ReferBH::rb1Click);
    connect(rb2, &QRadioButton::clicked, this, &TFormCG_DHD_ReferBH::rb2Click);
    rb1->setChecked(true);
    // setChecked does not send clicked, so the label has to be set by a direct call the first
    // time.
    rb1Click();
}

// The one department box serves both rules. Only its label changes, to say whether the department
// chosen is the one to be replenished or the one that purchases.
void TFormCG_DHD_ReferBH::rb1Click() { departmentLabel()->setText(QStringLiteral("补货部门：")); }
void TFormCG_DHD_ReferBH::rb2Click() { departmentLabel()->setText(QStringLiteral("采购部门：")); }

OrderSuggestions::Suggestions TFormCG_DHD_ReferBH::generate(Db::Connection &db, const OrderSuggestions::Filter &filter)
{
    // The two radio buttons share a parent and exclude each other, so false here means the rule of
    // rb2.
    return OrderSuggestions::ByReplenishment(db, filter, DateTimePicker1->date(), DateTimePicker2->date(), rb1->isChecked());
}
