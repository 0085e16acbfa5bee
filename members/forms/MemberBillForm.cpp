/*
 * Edits a top-up or a points redemption as a bill whose data sits in row 0 of the model's header.
 * A choice in a combo goes through chosen() into the header; the header's dataChanged then brings
 * refreshOwnControls(), which copies the row back into the controls and ends in updateControls().
 * m_filling marks the time when code fills the controls, so that those changes are not written
 * back as user input. Controls belonging to the other bill kind stay null, and the shared methods
 * test for that. MemberBillWindows wraps the form in a modal dialog and registers it with the rest
 * of the program.
 */
#include "forms/MemberBillForm.h"
#include "forms/SendSMS_OptionForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "MemberBills.h"
#include "MemberCards.h"
#include "OpenDJForm.h"
#include "OperationLog.h"
#include "Rights.h"
#include "Sms.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/MdiTabs.h"
#include "forms/DrugPickLists.h"
#include "forms/Keyboard.h"
#include "forms/ReportPreview.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Any code other than kTopUp counts as a redemption, here and in topUp(). Show() reuses the name
// for its dialog, for example "TFormJS_CZD_Dialog".
QString formClass(const QString &code)
{
    return code == MemberBills::kTopUp ? S("TFormJS_CZD") : S("TFormHY_DFD");
}

void setCombo(QComboBox *box, const QString &code)
{
    // A code that is not in the list gives index -1, which clears the selection. Setting the index
    // from code does not emit activated, so chosen() is not called.
    if (box && box->findData(code) != box->currentIndex())
        box->setCurrentIndex(box->findData(code));
}

} // namespace

// Builds the controls first and connects the model afterwards. m_built stays false until all of
// them exist, which keeps refreshOwnControls() and updateControls() away from pointers not yet
// set.
TFormMemberBill::TFormMemberBill(const QString &code, QWidget *parent)
    : BillFormBase(MemberBills::KindOf(code), formClass(code), parent), m_code(code)
{
    setWindowTitle(model().kind().caption);
    MemberBills::Services &s = MemberBills::services();
    // The services are shared by all bill forms, so a default goes in only where nothing is set
    // yet. Neither lambda captures the form, because both can be called after it is gone.
    if (!s.printDocument)
        s.printDocument = [](const Report::Document &document, bool preview) {
            return Report::printReport(document, preview, nullptr);
        };
    if (!s.chooseMember)
        s.chooseMember = [](const Db::Rows &members) {
            // -1 means that no member was chosen: the right is lacking or the list was cancelled.
            if (DMForm::LacksOtherRight(false, S("HY_SEE")))
                return -1;
            RowSetModel list;
            list.load(members);
            if (DMForm::ShowPartnerMatches(list))
                return -1;
            // The list's row is turned back into an index into members through its BM code, so the
            // answer does not depend on the order of the list. A negative current row counts as
            // row 0, and a code without a match gives index 0.
            const QString chosen = list.rowCount() > 0 ? list.value(qMax(0, list.currentRow()), S("BM")).toString() : QString();
            for (size_t i = 0; i < members.size(); ++i)
                if (members[i].text(S("BM")) == chosen)
                    return int(i);
            return 0;
        };
    // Both grids are hidden, as the form is edited through its header controls alone; a settlement
    // grid need not exist.
    lineGrid()->setVisible(false);
    if (settlementGrid())
        settlementGrid()->setVisible(false);
    if (auto *dc = findChild<QToolButton *>(S("tbDC")))
        dc->setVisible(false);
    buildHeader();
    try {
        DMForm::OpenHotKeys(m_code, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the dialog still works through its controls.
    }
    // Opening, saving or auditing shows up as a state change and editing as dataChanged; both end
    // in the same refresh, so no handler has to update the other controls itself.
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(S("进入[") + windowTitle() + S("]"));
    // Must come before the refresh below, which returns at once while m_built is false.
    m_built = true;
    refreshOwnControls();
    updateControls();
}

TFormMemberBill::~TFormMemberBill() = default;

bool TFormMemberBill::topUp() const { return m_code == MemberBills::kTopUp; }

// Lays out the controls of the current bill kind, then loads the lookup lists and connects the
// combos last, once they are filled. Each new line starts at grid->rowCount(), read again after
// earlier additions because that count grows with them.
void TFormMemberBill::buildHeader()
{
    QGridLayout *grid = headerPanel();
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(S(name));
        return box;
    };
    // A pair takes two columns: column 0 uses 0 and 1, column 2 uses 2 and 3, so two pairs share a
    // row.
    const auto addLabeled = [this, grid](const QString &label, QWidget *w, int r, int column) {
        grid->addWidget(new QLabel(label, this), r, column);
        grid->addWidget(w, r, column + 1);
    };
    Edit_DWBM = addHeaderEdit(S("DWBM"), S("会员"), S("DBEdit_DW"));
    btTS = new QToolButton(this);
    btTS->setObjectName(S("btTS"));
    btTS->setText(S("..."));
    attachBoxButton(Edit_DWBM, btTS);
    connect(btTS, &QToolButton::clicked, this, &TFormMemberBill::btTSClick);
    addHeaderEdit(S("DWMC"), S("名称"), S("DBEdit_DWMC"))->setReadOnly(true);
    // Members are typed by hand only with HY_SG; otherwise they come from the chooser.
    if (DMForm::LacksOtherRight(false, S("HY_SG"))) {
        Edit_DWBM->setReadOnly(true);
        Edit_DWBM->setStyleSheet(S("background: #d4d0c8"));
        // Tab passes over the box, but a click can still focus it.
        Edit_DWBM->setFocusPolicy(Qt::ClickFocus);
    }
    int row = grid->rowCount();
    DBLookupComboboxEh_BM = combo("DBLookupComboboxEh_BM");
    addLabeled(S("部门"), DBLookupComboboxEh_BM, row, 0);
    DBLookupComboboxEh_JBR = combo("DBLookupComboboxEh_JBR");
    addLabeled(S("经办人"), DBLookupComboboxEh_JBR, row, 2);
    row = grid->rowCount();
    if (topUp()) {
        DBLookupComboboxEh_LX = combo("DBLookupComboboxEh_LX");
        addLabeled(S("充值类型"), DBLookupComboboxEh_LX, row, 0);
        DBLookupComboboxEh_JSFS = combo("DBLookupComboboxEh_JSFS");
        addLabeled(S("结算方式"), DBLookupComboboxEh_JSFS, row, 2);
        Edit_JE = addHeaderEdit(S("JE"), S("充值金额"), S("DBEdit_JE"));
        Edit_ZS = addHeaderEdit(S("ZS"), S("赠送金额"), S("DBEdit_ZS"));
        Edit_HJ = addHeaderEdit(S("HJ"), S("合计金额"), S("DBEdit_HJ"));
    } else {
        stSYJF = new QLabel(this);
        stSYJF->setObjectName(S("stSYJF"));
        stSYJF->setFrameShape(QFrame::Panel);
        stSYJF->setFrameShadow(QFrame::Sunken);
        addLabeled(S("剩余积分："), stSYJF, row, 0);
        Edit_DXJF = addHeaderEdit(S("DXJF"), S("兑现积分"), S("DBEdit_DXJF"));
        ComboBox_DXNR = combo("ComboBox_DXNR");
        ComboBox_DXNR->setEditable(true);
        addLabeled(S("兑现内容"), ComboBox_DXNR, grid->rowCount(), 0);
        // This box takes free text, so it is written when editing ends rather than on activated.
        // At most 100 characters are kept: an entry of 120 loses its last 20.
        connect(ComboBox_DXNR->lineEdit(), &QLineEdit::editingFinished, this, [this] {
            if (!m_filling && model().isOpen() && !model().isAudited())
                model().header().edit(0, S("DXNR"), ComboBox_DXNR->currentText().left(100));
        });
        btHistory = addToolButton(S("btDXLC"), S("兑现历程(&H)"));
        connect(btHistory, &QToolButton::clicked, this, &TFormMemberBill::btHistoryClick);
    }
    Edit_BZ = addHeaderEdit(S("BZ"), S("备注"), S("DBMemo_BZ"));
    tbHotKey = addToolButton(S("tbHotKey"), S("热键[&H]"));
    tbExit = addToolButton(S("tbExit"), S("退出[&E]"));
    connect(tbHotKey, &QToolButton::clicked, this, &TFormMemberBill::tbHotKeyClick);
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    // A failed query is reported and the form still opens, with the lists not yet loaded left
    // empty.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
        if (topUp()) {
            // Only rows with QY_FLAG 'T' are offered, and of the settlement methods only those
            // with LX 0 or 1.
            m_methods.load(model().connection().select(S("select * from BM_JSFS where QY_FLAG='T' and LX in (0,1) order by BM")));
            m_types.load(model().connection().select(S("select * from BM_CZLX where QY_FLAG='T' order by BM")));
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    fillCombo(DBLookupComboboxEh_BM, m_departments);
    // On a redemption this box and the next are null, and fillCombo() returns at once.
    fillCombo(DBLookupComboboxEh_JSFS, m_methods);
    fillCombo(DBLookupComboboxEh_LX, m_types);
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, [this] { chosen(DBLookupComboboxEh_BM, S("BMBM")); });
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this] { chosen(DBLookupComboboxEh_JBR, S("JBRBM")); });
    if (topUp()) {
        connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this, [this] { chosen(DBLookupComboboxEh_JSFS, S("JSFSBM")); });
        connect(DBLookupComboboxEh_LX, &QComboBox::activated, this, [this] { chosen(DBLookupComboboxEh_LX, S("LXBM")); });
    }
}

// Fills a combo with the trimmed name as its text and BM as its data, the value that setCombo()
// searches for and chosen() writes. The name comes from MZ where the rows have that field,
// otherwise from MC.
void TFormMemberBill::fillCombo(QComboBox *box, const RowSetModel &rows)
{
    if (!box)
        return;
    // The previous value is restored rather than set to false, because refreshOwnControls() calls
    // this in the middle of its own filling and still needs the flag afterwards.
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    const bool indented = rows.indexOfField(S("MZ")) >= 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, indented ? S("MZ") : S("MC")).toString().trimmed(), rows.value(r, S("BM")));
    m_filling = filling;
}

// Writes the chosen code into the header. Nothing is written while code fills the boxes, on a
// closed or audited bill, or for an entry without a code.
void TFormMemberBill::chosen(QComboBox *box, const QString &field)
{
    if (m_filling || !model().isOpen() || model().isAudited() || box->currentData().toString().isEmpty())
        return;
    model().header().edit(0, field, box->currentData().toString());
}

// Copies header row 0 into the controls, with empty values when there is no row. m_filling also
// stops re-entry, should a step in here set off another refresh.
void TFormMemberBill::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const auto value = [&](const char *f) { return open ? h.value(0, S(f)).toString() : QString(); };
    const QString department = value("BMBM");
    setCombo(DBLookupComboboxEh_BM, department);
    // The employees and redemption contents depend on the department, so the combo remembers which
    // one they were loaded for. Editing the remark, for instance, refreshes the form without
    // querying them again. The property is set before the load, so a failed load is not repeated
    // until the department changes.
    if (DBLookupComboboxEh_BM->property("department").toString() != department) {
        DBLookupComboboxEh_BM->setProperty("department", department);
        // Emptied first, so that no department, or a failed load, does not leave the previous
        // department's employees on offer.
        m_employees.load({});
        try {
            if (!department.isEmpty())
                DMForm::OpenEmployees(m_employees, department, S("销售岗,结算岗"));
            if (ComboBox_DXNR) {
                ComboBox_DXNR->clear();
                if (!department.isEmpty())
                    ComboBox_DXNR->addItems(MemberBills::RedemptionContents(model().connection(), department));
            }
        } catch (const Db::Error &) {
        }
        fillCombo(DBLookupComboboxEh_JBR, m_employees);
    }
    const QString handler = value("JBRBM");
    // A bill can name a handler who is not in the department's current list. The entry is added
    // from the bill's own code and name; otherwise the box would show blank for a handler that is
    // set.
    if (!handler.isEmpty() && DBLookupComboboxEh_JBR->findData(handler) < 0)
        DBLookupComboboxEh_JBR->addItem(value("JBRMC"), handler);
    setCombo(DBLookupComboboxEh_JBR, handler);
    setCombo(DBLookupComboboxEh_JSFS, value("JSFSBM"));
    setCombo(DBLookupComboboxEh_LX, value("LXBM"));
    if (ComboBox_DXNR)
        ComboBox_DXNR->setEditText(value("DXNR"));
    if (stSYJF) {
        QString left;
        // The points come from the member's record, not from the bill. Without a member, or when
        // the lookup fails, the label is blank rather than showing an old figure.
        try {
            const Db::Row member = open ? MemberBills::MemberOf(model()) : Db::Row();
            if (member.count() > 0)
                left = Decimal::fromVariant(member.value(S("SYJF"))).rounded(2).toString();
        } catch (const Db::Error &) {
        }
        stSYJF->setText(left);
    }
    m_filling = false;
    updateControls();
}

// Applies the model's current rights to the controls this form adds, after the base class has
// dealt with its own. It runs at the end of each full refresh, because the amount's state depends
// on the values just shown.
void TFormMemberBill::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    // The list covers both bill kinds, so some entries are null on either form.
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR, DBLookupComboboxEh_JSFS,
                                                       DBLookupComboboxEh_LX, ComboBox_DXNR, btTS})
        if (w)
            w->setEnabled(editable);
    // The gift and the total follow from the type and the amount: never typed.
    for (QLineEdit *derived : {Edit_ZS, Edit_HJ})
        if (derived) {
            derived->setReadOnly(true);
            derived->setFocusPolicy(Qt::NoFocus);
        }
    if (Edit_JE) {
        // The amount of a type with a gift is the type's own.
        const bool fixed = MemberBills::AmountFixed(model());
        // On an editable bill a fixed amount is read-only, grey and out of the Tab order. On a
        // bill that is not editable, an amount that is not fixed is read-only too, but keeps its
        // normal colour and focus.
        Edit_JE->setReadOnly(!editable || fixed);
        Edit_JE->setStyleSheet(fixed ? S("background: #d4d0c8") : QString());
        Edit_JE->setFocusPolicy(fixed ? Qt::NoFocus : Qt::StrongFocus);
    }
    if (btHistory)
        btHistory->setEnabled(model().isOpen() && !model().header().value(0, S("DWBM")).toString().isEmpty());
}

// Starts a new bill and puts the member in if a code is given. The open test is needed because the
// add may not have left a bill to edit.
void TFormMemberBill::CreateForMember(const QString &memberCode)
{
    tbADDClick();
    if (model().isOpen() && !memberCode.isEmpty()) {
        // "picked" is true only during the edit, so code that the edit runs can tell a member
        // handed over by a chooser or caller from one typed into the box. btTSClick() does the
        // same.
        model().setProperty("picked", true);
        model().header().edit(0, S("DWBM"), memberCode);
        model().setProperty("picked", false);
    }
}

void TFormMemberBill::CreateForBill(const QString &billId) { model().openNumber(billId); }

void TFormMemberBill::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    // A cancelled choice leaves the bill's member as it was.
    if (!DMForm::ChoosePartner(code, name, S("KH")))
        return;
    model().setProperty("picked", true);
    model().header().edit(0, S("DWBM"), code);
    model().setProperty("picked", false);
}

void TFormMemberBill::btHistoryClick()
{
    if (!model().isOpen())
        return;
    try {
        // The history window queries in its constructor, so a database error is raised here,
        // before anything is shown, and the catch below reports it.
        TFormHY_Dxjf history(model().header().value(0, S("DWMC")).toString(), model().header().value(0, S("DWBM")).toString(), this);
        history.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// Hands over the same key table that keyPressEvent() searches.
void TFormMemberBill::tbHotKeyClick() { DMForm::EditHotKeys(m_code, &m_keys); }

// Looks the key up in m_keys and runs the command found. Keys without a command, and commands not
// listed here, go on to the base class.
void TFormMemberBill::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (command == 0) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    // Ignores null controls as well as bills that cannot be edited: command 172 on a redemption,
    // which has no type box, does nothing.
    const auto focus = [editable](QWidget *w) {
        if (editable && w)
            w->setFocus();
    };
    bool handled = true;
    switch (command) {
    case 101: findChild<QLineEdit *>(S("Edit_ID"))->setFocus(); break;
    case 421: DMForm::EditPrintFormats(S("DJ"), m_code, this); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 102: focus(findChild<QWidget *>(S("DateTimePicker1"))); break;
    case 111: focus(DBLookupComboboxEh_BM); break;
    case 121: focus(Edit_DWBM); break;
    case 161: focus(DBLookupComboboxEh_JBR); break;
    case 172: focus(DBLookupComboboxEh_LX); break;
    case 333: focus(topUp() ? Edit_JE : Edit_DXJF); break;
    case 341: focus(DBLookupComboboxEh_JSFS); break;
    case 352: focus(Edit_BZ); break;
    case 401:
        // A command that may not run now still counts as handled: on an audited bill the key is
        // used up here and does not reach the base class.
        if (editable)
            btTSClick();
        break;
    case 501: if (editable && model().controls().audit) btOKClick(); break;
    // Tests open rather than editable, because editable is false on an audited bill and the
    // command could then never run.
    case 502: if (open && model().controls().unaudit) btNotOKClick(); break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

// Loads the whole history while it is being built and lets a Db::Error pass to the caller. The
// grid is for reading only.
TFormHY_Dxjf::TFormHY_Dxjf(const QString &memberName, const QString &memberCode, QWidget *parent) : QDialog(parent)
{
    setObjectName(S("TFormHY_Dxjf"));
    setWindowTitle(S("兑现积分历程 - ") + memberName);
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(S("DBGridEh1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList titles{S("单据日期"), S("单据类型"), S("单据编号"), S("兑现积分"), S("兑现内容"), S("经办人"), S("备注")};
    m_grid->setColumnCount(int(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    const QList<MemberBills::RedemptionRow> rows = MemberBills::RedemptionHistory(FormDM->MainConnection, memberCode);
    m_grid->setRowCount(int(rows.size()));
    // The points show at most two decimals and never a negative count: a setting of 4 gives 2, so
    // 12.5 appears as "12.50", while 1 gives "12.5".
    const int decimals = qMax(0, FormDM->GlobalSettings.PriceDecimals);
    for (int r = 0; r < rows.size(); ++r) {
        const MemberBills::RedemptionRow &row = rows[r];
        const QStringList cells{row.date.isValid() ? row.date.toString(S("yyyy-MM-dd hh:mm:ss")) : QString(), row.kind, row.id,
                                QString::number(row.points.toDouble(), 'f', qMin(decimals, 2)), row.content, row.handler,
                                row.remark};
        for (int c = 0; c < cells.size(); ++c) {
            // setItem() passes ownership of the item to the table.
            auto *item = new QTableWidgetItem(cells[c]);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);
    resize(760, 420);
}

namespace MemberBillWindows {

// Runs one bill in a modal dialog and returns the dialog's result. An empty billId starts a new
// bill for memberCode; otherwise that bill is opened and memberCode is not used.
int Show(QWidget *owner, const QString &code, const QString &memberCode, const QString &billId)
{
    // Callers without a window, such as the bill openers registered below, get the main frame as
    // parent.
    QWidget *parent = owner ? owner : static_cast<QWidget *>(DMForm::MainFrame().Window.data());
    QDialog dialog(parent);
    dialog.setObjectName(formClass(code) + S("_Dialog"));
    dialog.setWindowTitle(code == MemberBills::kTopUp ? S("充值单") : S("兑现积分单"));
    auto *layout = new QVBoxLayout(&dialog);
    // The form is a child of the dialog on the stack, so it is destroyed when this function
    // returns.
    auto *form = new TFormMemberBill(code, &dialog);
    layout->addWidget(form);
    // The form is only a widget inside the dialog, so its closing has to end the dialog as well.
    QObject::connect(form, &BillFormBase::closed, &dialog, &QDialog::accept);
    if (billId.isEmpty())
        form->CreateForMember(memberCode);
    else
        form->CreateForBill(billId);
    return dialog.exec();
}

// Connects these windows to the places that open them through callbacks. It has to run before a
// TFormInputCard is built, since that dialog enables its top-up and redemption buttons only for
// actions already set.
void Register()
{
    MemberBills::RegisterStarterTemplates();
    MemberBills::services().topUpMessage = [](const Db::Row &member, double total) { SMS::BuildTopUpSms(member, total); };
    SMS::accountDialog() = [] {
        TFormSendSMS_Option dialog(qApp->activeWindow());
        dialog.exec();
    };
    MemberActions &actions = MemberActions::instance();
    actions.topUp = [](QWidget *owner, const QString &member) { Show(owner, MemberBills::kTopUp, member, QString()); };
    actions.redeemPoints = [](QWidget *owner, const QString &member) { Show(owner, MemberBills::kRedemption, member, QString()); };
    // The lambda copies code, because it is called long after the loop variable is gone.
    for (const QString &code : {MemberBills::kTopUp, MemberBills::kRedemption})
        OpenDJForm::RegisterBillDialog(code, [code](const QString &billId) { Show(nullptr, code, QString(), billId); });
}

} // namespace MemberBillWindows
