/*
 * Ties the widgets of the asset card dialog to one AssetCard, which holds the values while the
 * widgets only show them. The constructor registers most editors in m_editors under their field
 * names, so that showCard, setUpMode and takeEditors can find them by name. Edit_CodeExit loads a
 * card, then setUpMode enables what the mode allows and showCard redraws everything. Edits travel
 * back through the change handlers, which stay quiet while m_showing is set. Saving and making a
 * voucher call takeEditors first, so text still pending in an editor reaches the card before it is
 * used.
 */
#include "forms/FA_ChangeForm.h"

#include "DataModule.h"
#include "forms/AccountForms.h"
#include "forms/FA_TypeForm.h"
#include "forms/ZW_JzpzShowForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FixedAssets;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// The accessories' columns: field and title.
const std::pair<const char *, const char *> kAttachmentColumns[] = {
    {"SN", "序号"}, {"Name", "设备名称"}, {"Specs", "型号规格"}, {"Unit", "单位"},
    {"Amount", "数量"}, {"Moneys", "金额"}, {"Remark", "备注"}};

// Amounts are drawn with two decimals, so 1234.5 becomes "1234.50"; other values keep their own
// text. takeEditors uses the same function to tell whether a field still holds what was drawn.
QString Shown(const QVariant &value, bool amount)
{
    // A null stays blank, so an amount not yet given differs on screen from a real 0.00.
    if (value.isNull())
        return {};
    return amount ? QString::number(Amount(value).toDouble(), 'f', 2) : value.toString();
}

} // namespace

// Builds the three pages first, then connects the signals, and only then fills the boxes and draws
// the card. A code passed in is loaded last, by the same path as one typed by the user.
TFormFA_Change::TFormFA_Change(QWidget *owner, const QString &mode, const QString &code)
    : QDialog(owner), m_card(FormDM->MainConnection, mode)
{
    setObjectName(QStringLiteral("FormFA_Change"));
    setWindowTitle(S("固定资产") + mode);
    auto *main = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(S("资产编号："), this));
    Edit_Code = new QLineEdit(this);
    Edit_Code->setObjectName(QStringLiteral("Edit_Code"));
    Edit_Code->setMaxLength(20);
    top->addWidget(Edit_Code);
    top->addStretch();
    main->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Tab goes from the code straight to the asset's name; Ctrl+Tab turns the page.
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    main->addWidget(PageControl1);

    // 基本信息
    auto *basic = new QWidget;
    auto *basicGrid = new QGridLayout(basic);
    int row = 0;
    // A field takes two grid columns, label and editor, so c = 1 lands in columns 2 and 3. The
    // label is kept in m_labels only when a field name is given, for showLabels to retitle or hide
    // it later.
    const auto put = [&](QGridLayout *grid, int r, int c, const QString &label, QWidget *w, const QString &field = {}) {
        auto *l = new QLabel(label, w->parentWidget());
        grid->addWidget(l, r, c * 2);
        grid->addWidget(w, r, c * 2 + 1);
        if (!field.isEmpty())
            m_labels.insert(field, l);
    };
    // Fields are placed in pairs: row moves on with the right-hand one, so both share a grid row.
    put(basicGrid, row, 0, S("资产名称："), lineEdit("Name"));
    put(basicGrid, row++, 1, S("型号规格："), lineEdit("Specs"));
    put(basicGrid, row, 0, S("生产厂家："), lineEdit("Factory"));
    put(basicGrid, row++, 1, S("生产日期："), lineEdit("ProductionDate"));
    put(basicGrid, row, 0, S("单位："), comboBox("Unit", {S("台"), S("辆"), S("间")}, true));
    put(basicGrid, row++, 1, S("用途："), lineEdit("Uses"));
    put(basicGrid, row, 0, S("存放位置："), lineEdit("Locat"));
    auto *typeBox = new QWidget(basic);
    auto *typeLayout = new QHBoxLayout(typeBox);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    // The category box is not in m_editors, because its items carry a code besides the name.
    // showCard selects it by TypeCode in a step of its own.
    cbType = new QComboBox(typeBox);
    cbType->setObjectName(QStringLiteral("cbType"));
    btType = new QToolButton(typeBox);
    btType->setObjectName(QStringLiteral("btType"));
    btType->setText(S("＋"));
    typeLayout->addWidget(cbType, 1);
    typeLayout->addWidget(btType);
    put(basicGrid, row++, 1, S("资产类别："), typeBox);

    // gbEntry and gbCut stand side by side in the same grid row; setUpMode shows one and hides the
    // other.
    gbEntry = new QGroupBox(basic);
    gbEntry->setObjectName(QStringLiteral("gbEntry"));
    auto *entry = new QFormLayout(gbEntry);
    entry->addRow(S("增加方式："), comboBox("AddMode", AddModes(), false));
    dtInDate = new QDateEdit(gbEntry);
    dtInDate->setObjectName(QStringLiteral("dtInDate"));
    dtInDate->setCalendarPopup(true);
    dtInDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    entry->addRow(S("入账日期："), dtInDate);
    basicGrid->addWidget(gbEntry, row, 0, 1, 2);

    gbCut = new QGroupBox(basic);
    gbCut->setObjectName(QStringLiteral("gbCut"));
    auto *cut = new QFormLayout(gbCut);
    dtCutDate = new QDateEdit(gbCut);
    dtCutDate->setObjectName(QStringLiteral("dtCutDate"));
    dtCutDate->setCalendarPopup(true);
    dtCutDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cut->addRow(S("减少日期："), dtCutDate);
    cut->addRow(S("减少方式："), comboBox("CutMode", CutModes(), false));
    auto *inDateCopy = new QLineEdit(gbCut);
    inDateCopy->setObjectName(QStringLiteral("edInDateCopy"));
    inDateCopy->setReadOnly(true);
    // The "#" marks a read-only copy of a field. showCard cuts it off to find the value, and
    // takeEditors skips such keys. Without the mark, a copy of OrgValue and the OrgValue editor of
    // the next page would claim the same key, and the later insert would replace the earlier one.
    m_editors.insert(QStringLiteral("InDate#"), inDateCopy);
    cut->addRow(S("入账日期："), inDateCopy);
    for (const auto &[field, label] : {std::pair{"OrgValue#", "原值："}, std::pair{"AccDepValue#", "累计折旧："},
                                       std::pair{"RemainderValue#", "净值："}}) {
        auto *copy = new QLineEdit(gbCut);
        copy->setReadOnly(true);
        m_editors.insert(QString::fromLatin1(field), copy);
        cut->addRow(S(label), copy);
    }
    basicGrid->addWidget(gbCut, row++, 2, 1, 2);

    auto *accounts = new QGroupBox(S("科目"), basic);
    auto *accountGrid = new QGridLayout(accounts);
    // Code and name are both read-only: the user changes them through the button, which runs
    // chooseAccount and sets the two together.
    const auto accountRow = [&](int r, const QString &label, const char *code, const char *name, QToolButton *&button,
                                const char *buttonName) {
        accountGrid->addWidget(new QLabel(label, accounts), r, 0);
        accountGrid->addWidget(lineEdit(QString::fromLatin1(code), true), r, 1);
        accountGrid->addWidget(lineEdit(QString::fromLatin1(name), true), r, 2);
        button = new QToolButton(accounts);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QStringLiteral("..."));
        accountGrid->addWidget(button, r, 3);
    };
    accountRow(0, S("固定资产科目："), "FaSubCode", "FaSubName", btFaSub, "btFaSub");
    accountRow(1, S("累计折旧科目："), "AccDepSubCode", "AccDepSubName", btAccDepSub, "btAccDepSub");
    accountRow(2, S("折旧费用科目："), "DepExpSubCode", "DepExpSubName", btDepExpSub, "btDepExpSub");
    basicGrid->addWidget(accounts, row++, 0, 1, 4);
    PageControl1->addTab(basic, S("基本信息"));

    // 折旧信息
    auto *dep = new QWidget;
    auto *depGrid = new QGridLayout(dep);
    row = 0;
    dtUseDate = new QDateEdit(dep);
    dtUseDate->setObjectName(QStringLiteral("dtUseDate"));
    dtUseDate->setCalendarPopup(true);
    dtUseDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    put(depGrid, row, 0, S("使用日期："), dtUseDate);
    put(depGrid, row++, 1, S("使用状态："), comboBox("UseState", UseStates(), false));
    put(depGrid, row, 0, S("使用部门："), comboBox("UseDept", TopDepartments(FormDM->MainConnection), false));
    put(depGrid, row++, 1, S("折旧类型："), comboBox("DepMode", DepModes(), false));
    put(depGrid, row, 0, S("原值："), lineEdit("OrgValue"));
    // The labels given a field name here are the ones that depend on the depreciation type chosen
    // in DepMode.
    put(depGrid, row++, 1, S("从入账日期起预计使用期间数："), lineEdit("LifeSpan"), "LifeSpan");
    put(depGrid, row, 0, S("工作量计量单位："), comboBox("WorkUnit", {S("公里")}, true), "WorkUnit");
    put(depGrid, row++, 1, S("入账前已提折旧期间数："), lineEdit("LastDepPerid"), "LastDepPerid");
    put(depGrid, row, 0, S("入账前已计提折旧："), lineEdit("LastDepValue"));
    // This net value is worked out in showCard and is no field of the card, so the box stays out
    // of m_editors and is never read back.
    m_entryNet = new QLineEdit(dep);
    m_entryNet->setObjectName(QStringLiteral("edEntryNet"));
    m_entryNet->setReadOnly(true);
    put(depGrid, row++, 1, S("入账净值："), m_entryNet);
    put(depGrid, row, 0, S("累计折旧期间或工作量："), lineEdit("AccDepPerid", true));
    put(depGrid, row++, 1, S("累计折旧金额："), lineEdit("AccDepValue", true));
    put(depGrid, row, 0, S("净值："), lineEdit("RemainderValue", true));
    put(depGrid, row++, 1, S("净残值："), lineEdit("NetValue"));
    put(depGrid, row, 0, S("净残值率："), lineEdit("NetRate", true));
    put(depGrid, row++, 1, S("每期折旧率："), lineEdit("PerRate", true), "PerRate");
    put(depGrid, row, 0, S("每期折旧额："), lineEdit("PerValue", true), "PerValue");
    put(depGrid, row++, 1, S("备注："), lineEdit("Remark"));
    // row now points past the last field, so this empty row takes the spare height and the fields
    // stay together at the top.
    depGrid->setRowStretch(row, 1);
    PageControl1->addTab(dep, S("折旧信息"));

    // 附属设备
    auto *attach = new QWidget;
    auto *attachLayout = new QVBoxLayout(attach);
    // The columns follow kAttachmentColumns in order. showCard and takeAttachments walk the same
    // array, so a column added there needs no other index changed.
    gridAttachments = new QTableWidget(0, int(std::size(kAttachmentColumns)), attach);
    gridAttachments->setObjectName(QStringLiteral("gridAttachments"));
    QStringList titles;
    for (const auto &c : kAttachmentColumns)
        titles << S(c.second);
    gridAttachments->setHorizontalHeaderLabels(titles);
    gridAttachments->verticalHeader()->hide();
    attachLayout->addWidget(gridAttachments);
    auto *nav = new QHBoxLayout;
    btAttachAdd = new QPushButton(S("增加"), attach);
    btAttachAdd->setObjectName(QStringLiteral("btAttachAdd"));
    btAttachDelete = new QPushButton(S("删除"), attach);
    btAttachDelete->setObjectName(QStringLiteral("btAttachDelete"));
    nav->addWidget(btAttachAdd);
    nav->addWidget(btAttachDelete);
    nav->addStretch();
    attachLayout->addLayout(nav);
    PageControl1->addTab(attach, S("附属设备"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(S(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise Enter in a field could press one of these buttons, when it should just finish
        // the entry.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btVoucher, "btVoucher", "记账凭证[&S]");
    button(btDelete, "btDelete", "删除[&S]");
    button(btSave, "btSave", "保存[&S]");
    button(btExit, "btExit", "退出[&E]");
    main->addLayout(buttons);

    // editingFinished comes on Enter and again when the box loses focus, so Edit_CodeExit has to
    // bear being called twice for one code.
    connect(Edit_Code, &QLineEdit::editingFinished, this, &TFormFA_Change::Edit_CodeExit);
    connect(btVoucher, &QPushButton::clicked, this, &TFormFA_Change::btVoucherClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormFA_Change::btDeleteClick);
    connect(btSave, &QPushButton::clicked, this, &TFormFA_Change::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btType, &QToolButton::clicked, this, &TFormFA_Change::btTypeClick);
    // activated fires only for a choice by the user. The index changes made by loadCategories and
    // showCard therefore never reach setCategory, and no m_showing test is needed.
    connect(cbType, &QComboBox::activated, this, [this] {
        m_card.setCategory(cbType->currentData().toString(), cbType->currentText());
    });
    connect(btFaSub, &QToolButton::clicked, this,
            [this] { chooseAccount("1", S("固定资产"), QStringLiteral("FaSubCode"), QStringLiteral("FaSubName")); });
    connect(btAccDepSub, &QToolButton::clicked, this,
            [this] { chooseAccount("1", S("累计折旧"), QStringLiteral("AccDepSubCode"), QStringLiteral("AccDepSubName")); });
    connect(btDepExpSub, &QToolButton::clicked, this,
            [this] { chooseAccount("5", S("营业费用"), QStringLiteral("DepExpSubCode"), QStringLiteral("DepExpSubName")); });
    connect(btAttachAdd, &QPushButton::clicked, this, [this] {
        if (!m_card.loaded())
            return;
        // The cells go to the card first, because showCard empties the grid and fills it from the
        // card. The cursor then goes to column 1 of the new last row, since column 0 is the locked
        // SN.
        takeAttachments();
        m_card.addAttachment();
        showCard();
        gridAttachments->setCurrentCell(gridAttachments->rowCount() - 1, 1);
    });
    connect(btAttachDelete, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no cell is current. Otherwise grid row r is attachment r, because
        // showCard draws them in order; the erase below relies on that.
        const int r = gridAttachments->currentRow();
        if (!m_card.loaded() || r < 0)
            return;
        takeAttachments();
        m_card.attachments().erase(m_card.attachments().begin() + r);
        showCard();
    });
    connect(gridAttachments, &QTableWidget::cellChanged, this, [this] {
        // Cells being filled by showCard must not be read back while the grid is half built.
        if (!m_showing)
            takeAttachments();
    });

    // A date picked reaches the card at once: redrawing the card (after an account is chosen, a
    // field typed) must not put the loaded date back.
    for (const auto &[picker, field] : {std::pair{dtInDate, "InDate"}, std::pair{dtUseDate, "UseDate"},
                                        std::pair{dtCutDate, "CutDate"}}) {
        // The handler outlives the loop, so it captures a string of its own.
        const QString name = QString::fromLatin1(field);
        connect(picker, &QDateEdit::dateChanged, this, [this, name](QDate date) {
            if (m_showing || !m_card.loaded())
                return;
            // CutDate is accepted only while retiring, the other two only while entering. A date
            // drawn by showCard as a mere default is stopped earlier by m_showing.
            if (name == QLatin1String("CutDate") ? m_card.retiring() : m_card.entering())
                m_card.setValue(name, date);
        });
    }

    // The categories must be in the box before showCard looks for the card's TypeCode there; in an
    // empty box nothing would be selected.
    loadCategories();
    PageControl1->setCurrentIndex(0);
    // In the mode kEdit the set-up waits for Edit_CodeExit, since what may be edited there depends
    // on the card that gets loaded.
    if (mode != kEdit)
        setUpMode();
    showCard();
    resize(820, 560);
    Edit_Code->setFocus();
    if (!code.isEmpty()) {
        Edit_Code->setText(code);
        Edit_CodeExit();
    }
}

// Makes an editor and registers it under its field. A writable one hands its text to the card when
// editing ends, not at each key, because the redraw that follows would disturb typing.
QLineEdit *TFormFA_Change::lineEdit(const QString &field, bool readOnly)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("ed") + field);
    e->setReadOnly(readOnly);
    m_editors.insert(field, e);
    if (!readOnly)
        connect(e, &QLineEdit::editingFinished, this, [this, field, e] {
            if (m_showing || !m_card.loaded())
                return;
            const QString text = e->text().trimmed();
            // Leaving a field whose text equals the card's value writes nothing and redraws
            // nothing.
            if (m_card.value(field).toString() == text)
                return;
            // Cleared text is stored as null, not as an empty string. The full redraw brings along
            // what hangs on the field: a new OrgValue also changes its "#" copy and the entry net
            // value.
            m_card.setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
            showCard();
        });
    return e;
}

// Makes a box that writes to the card at every text change, in an editable box at every key. For
// that reason it does not call showCard; a new DepMode only refreshes the labels.
QComboBox *TFormFA_Change::comboBox(const QString &field, const QStringList &items, bool editable)
{
    auto *c = new QComboBox(this);
    c->setObjectName(QStringLiteral("cb") + field);
    c->setEditable(editable);
    c->addItems(items);
    m_editors.insert(field, c);
    connect(c, &QComboBox::currentTextChanged, this, [this, field](const QString &text) {
        if (m_showing || !m_card.loaded())
            return;
        m_card.setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
        if (field == QLatin1String("DepMode"))
            showLabels();
    });
    return c;
}

// Reads the categories again and restores the selection: the card's TypeCode when a card is
// loaded, otherwise the code selected before. That code must be read before clear() drops it. A
// code no longer in the list leaves the box without a selection.
void TFormFA_Change::loadCategories()
{
    const QString kept = cbType->currentData().toString();
    cbType->clear();
    for (const auto &[code, name] : Categories(FormDM->MainConnection))
        cbType->addItem(name, code);
    const QString current = m_card.loaded() ? m_card.value("TypeCode").toString() : kept;
    cbType->setCurrentIndex(cbType->findData(current));
}

// Fits the dialog to what the card allows. It must run after a load or a removal, because it asks
// the card for its state, not just for the mode given at the start.
void TFormFA_Change::setUpMode()
{
    const bool retiring = m_card.retiring();
    gbEntry->setVisible(!retiring);
    gbCut->setVisible(retiring);
    // CutMode is missing here because it has to stay usable while retiring; the read-only lines
    // need no switching. Disabling also matters for takeEditors, which passes over disabled
    // editors.
    static const QStringList descriptive{"Name",     "Specs",        "Factory",      "ProductionDate", "Unit",
                                         "Uses",     "Locat",        "UseState",     "UseDept",        "DepMode",
                                         "OrgValue", "LifeSpan",     "WorkUnit",     "LastDepPerid",   "LastDepValue",
                                         "NetValue", "Remark",       "AddMode"};
    for (const QString &f : descriptive)
        if (QWidget *w = m_editors.value(f))
            w->setEnabled(!retiring);
    for (QWidget *w : std::initializer_list<QWidget *>{cbType, btType, btFaSub, btAccDepSub, btDepExpSub, dtUseDate})
        w->setEnabled(!retiring);
    gridAttachments->setEditTriggers(retiring ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    // Accessories can be added or deleted on a new card, and also in another mode when the card's
    // edit state is "add".
    const bool navigator = m_card.mode() == kAdd || m_card.editState() == QLatin1String("add");
    btAttachAdd->setVisible(navigator);
    btAttachDelete->setVisible(navigator);
}

// Words the labels for the depreciation type; the list is taken in the order LifeSpan, PerRate,
// PerValue, LastDepPerid. An empty list, as for an unknown type, leaves the labels as they were.
// WorkUnit shows only for kUnitsOfWork.
void TFormFA_Change::showLabels()
{
    const QStringList labels = DepModeLabels(m_card.value("DepMode").toString());
    if (labels.isEmpty())
        return;
    m_labels.value("LifeSpan")->setText(labels[0]);
    m_labels.value("PerRate")->setText(labels[1]);
    m_labels.value("PerValue")->setText(labels[2]);
    m_labels.value("LastDepPerid")->setText(labels[3]);
    const bool units = m_card.value("DepMode").toString() == kUnitsOfWork;
    m_labels.value("WorkUnit")->setVisible(units);
    m_editors.value("WorkUnit")->setVisible(units);
}

// Redraws every widget from the card. m_showing is a plain flag, not a counter, so a return added
// before the end would leave all the change handlers switched off.
void TFormFA_Change::showCard()
{
    m_showing = true;
    const QVariantMap &info = m_card.info();
    const QStringList amounts = AmountColumns();
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
        QString field = it.key();
        const bool copy = field.endsWith('#');
        if (copy)
            field.chop(1);
        const QVariant v = info.value(field);
        if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            e->setText(field == QLatin1String("InDate") ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                        : Shown(v, amounts.contains(field)));
        else if (auto *c = qobject_cast<QComboBox *>(it.value()))
        {
            // An editable box can show text outside its list. A fixed box given an unlisted value,
            // such as a department no longer offered, goes blank, but the card keeps the value:
            // the handler is silent now and takeEditors does not read boxes.
            if (c->isEditable())
                c->setCurrentText(v.toString());
            else
                c->setCurrentIndex(c->findText(v.toString()));
        }
    }
    m_entryNet->setText(m_card.loaded()
                            ? QString::number((Amount(info.value("OrgValue")) - Amount(info.value("AccDepValue"))).toDouble(), 'f', 2)
                            : QString());
    // Pickers cannot be blank, so a missing date is drawn as the work date, or today without one.
    // The card itself stays unset until a date is picked or takeEditors runs.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    dtInDate->setDate(info.value("InDate").toDate().isValid() ? info.value("InDate").toDate() : work);
    dtUseDate->setDate(info.value("UseDate").toDate().isValid() ? info.value("UseDate").toDate() : work);
    dtCutDate->setDate(info.value("CutDate").toDate().isValid() ? info.value("CutDate").toDate() : work);
    cbType->setCurrentIndex(cbType->findData(info.value("TypeCode").toString()));
    gridAttachments->setRowCount(0);
    for (const QVariantMap &a : m_card.attachments()) {
        const int r = gridAttachments->rowCount();
        gridAttachments->insertRow(r);
        int c = 0;
        for (const auto &col : kAttachmentColumns) {
            const QString field = QString::fromLatin1(col.first);
            auto *item = new QTableWidgetItem(
                Shown(a.value(field), field == QLatin1String("Amount") || field == QLatin1String("Moneys")));
            // The number column is locked here, and takeAttachments skips it too.
            if (field == QLatin1String("SN"))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            gridAttachments->setItem(r, c++, item);
        }
    }
    showLabels();
    m_showing = false;
}

// Copies the grid into the card's attachments row by row, stopping at the shorter of the two so
// that neither is overrun. Blank cells become null.
void TFormFA_Change::takeAttachments()
{
    auto &rows = m_card.attachments();
    for (int r = 0; r < gridAttachments->rowCount() && r < int(rows.size()); ++r) {
        int c = 0;
        for (const auto &col : kAttachmentColumns) {
            const QString field = QString::fromLatin1(col.first);
            // c moves on before the test below, so a skipped SN or missing cell does not shift the
            // columns after it.
            const QTableWidgetItem *item = gridAttachments->item(r, c++);
            if (field == QLatin1String("SN") || !item)
                continue;
            const QString text = item->text().trimmed();
            rows[size_t(r)][field] = text.isEmpty() ? QVariant() : QVariant(text);
        }
    }
}

void TFormFA_Change::takeEditors()
{
    if (!m_card.loaded())
        return;
    // Pending text of the focused editor, the pickers and the accessories reach the card.
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
        if (it.key().endsWith('#') || !it.value()->isEnabled())
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(it.value()); e && !e->isReadOnly()) {
            const QString text = e->text().trimmed();
            // Text counts as typed only if it differs from both the stored value and its drawn
            // form. A stored 33.333 is drawn as "33.33"; without the second test, saving an
            // untouched card would cut it to 33.33.
            if (m_card.value(it.key()).toString() != text && Shown(m_card.value(it.key()), AmountColumns().contains(it.key())) != text)
                m_card.setValue(it.key(), text.isEmpty() ? QVariant() : QVariant(text));
        }
    }
    // The pickers are taken as they stand, so a date the user never touched is stored as shown.
    // TypeName follows the box, which may carry a new name after the category dialog.
    if (m_card.entering()) {
        m_card.setValue("InDate", dtInDate->date());
        m_card.setValue("UseDate", dtUseDate->date());
        m_card.setValue("TypeName", cbType->currentText());
    }
    if (m_card.retiring())
        m_card.setValue("CutDate", dtCutDate->date());
    takeAttachments();
}

// Loads the card for the code in the box. A code already loaded is left alone, or a second call
// would read it again over unsaved edits.
void TFormFA_Change::Edit_CodeExit()
{
    const QString code = Edit_Code->text().trimmed();
    if (code == m_card.loadedCode() && m_card.loaded())
        return;
    // A failed load empties the box and puts the focus back, but the steps below still run, so the
    // screen matches whatever the card holds now.
    if (!m_card.load(code)) {
        Edit_Code->clear();
        Edit_Code->setFocus();
    }
    if (m_card.mode() == kEdit && m_card.loaded())
        PageControl1->setCurrentIndex(0);
    setUpMode();
    showCard();
}

// Gathers the pending edits, then saves; false means nothing was loaded or the card refused. On
// refusal the typed values stay and the page reported by save is opened. The Page values must keep
// the order of the tabs, as they serve as tab indexes.
bool TFormFA_Change::SaveAsset(bool quiet)
{
    if (!m_card.loaded())
        return false;
    takeEditors();
    AssetCard::Page page = AssetCard::Page::Basic;
    if (!m_card.save(quiet, &page)) {
        PageControl1->setCurrentIndex(int(page));
        return false;
    }
    showCard();
    return true;
}

void TFormFA_Change::btSaveClick() { SaveAsset(false); }

void TFormFA_Change::btVoucherClick()
{
    if (!m_card.loaded())
        return;
    takeEditors();
    // makeVoucher gets a callback that shows a voucher by its id in a modal window over this
    // dialog. The card is redrawn afterwards in every case.
    m_card.makeVoucher([this](const QString &id) {
        TFormZW_JzpzShow viewer(this, id);
        viewer.exec();
    });
    showCard();
}

void TFormFA_Change::btDeleteClick()
{
    // When remove returns false, the code and the drawn card stay as they are.
    if (m_card.remove()) {
        Edit_Code->clear();
        setUpMode();
        showCard();
    }
}

// The category list is read again however the dialog was closed, and only after it has been
// destroyed.
void TFormFA_Change::btTypeClick()
{
    {
        TFormFA_Type dialog(this);
        dialog.exec();
    }
    loadCategories();
}

void TFormFA_Change::chooseAccount(const QString &tab, const QString &start, const QString &codeField,
                                   const QString &nameField)
{
    if (!m_card.loaded())
        return;
    QString code, name;
    // A cancelled choice leaves both fields alone. Otherwise code and name are set together before
    // one redraw, so they cannot disagree on screen.
    if (!DMForm::ChooseAccountLeaf(tab, start, code, name))
        return;
    m_card.setValue(codeField, code);
    m_card.setValue(nameField, name);
    showCard();
}
